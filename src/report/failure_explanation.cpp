#include "report/failure_explanation.h"

#include <new>

#include "data/dbf_errors.h"
#include "data/errors.h"
#include "data/inout_codes.h"

namespace tarvel {

namespace {

using enum ErrorClass;

constexpr std::string_view kFieldMark = "{поле}";

// An error that only a fault of the program itself raises: in no table.
Explanation Internal(ErrorClass errorClass, int code, std::string_view message)
{
    return {errorClass, code, message, "", "", "", "Внутренняя ошибка программы", "",
            "Сообщите о ней вместе с текстом выше.", false};
}

// Most specific first: an entry with a message before the one of its code alone.
const std::vector<Explanation> kExplanations = {
    {InOut, kInvalidHandle, "", "I/O error 6.",
     "An IMAGE or backup field (marked with a red \"*\") is empty.", "Fill it in.",
     "Не указан файл",
     "Поле IMAGE-файла или копии (с красной «*») пусто.",
     "Впишите имя файла{поле} или выберите его кнопкой с папкой: все поля группы с красной «*» нужны.", true,
     true},
    {Database, kAnyCode, "Missing TableName property", "Missing TableName property.",
     "The field for `other.dbf` is empty.", "Fill it in.",
     "Не указана таблица Other.dbf",
     "Поле для `other.dbf` пусто.",
     "Выберите файл other.dbf{поле} кнопкой с папкой.", true, true},
    {InOut, kFileNotFound, "", "File not found.",
     "An input file (IMAGE, backup, old STRUCT) is not there under that name.",
     "Check the name; pick the file with the folder button.",
     "Файл не найден",
     "Входного файла (IMAGE, копии, старого STRUCT) с таким именем нет.",
     "Проверьте имя{поле} или выберите файл кнопкой с папкой."},
    {InOut, kInvalidName, "", "Invalid filename.",
     "A folder in the name does not exist, or no file can have that name.", "Check the path.",
     "Нет такой папки, или такого имени у файла быть не может",
     "Папки из имени не существует, или имя недопустимо.",
     "Проверьте путь{поле}."},
    {InOut, kNotAFileCode, kNotAFileMessage, kNotAFileMessage,
     "The name leads to a folder, a pipe or a device, not to a file; nothing was read.",
     "Name the file itself.",
     "Это не файл, а папка или устройство",
     "Имя ведёт к папке, каналу или устройству, а не к файлу; ничего не прочитано.",
     "Укажите{поле} сам файл."},
    {InOut, kAccessDenied, "", "File access denied.",
     "You may not read an input or write the result: the folder or an old result file is read-only, or "
     "another program holds the earlier result open (it then stays as it was), or something other than a file "
     "stands at the result's name (a folder, a device, a link that leads nowhere).",
     "Copy the files to a folder of your own, or close the other program.",
     "Нет доступа к файлу",
     "Файл нельзя прочитать или результат нельзя записать: папка или прежний файл результата только для "
     "чтения, или другая программа держит прежний результат открытым (он тогда остаётся как был), или под "
     "именем результата стоит не файл (папка, устройство, ссылка в никуда).",
     "Скопируйте файлы в свою папку (например, в «Документы») или закройте другую программу и повторите."},
    {InOut, kSharingViolation, "The old STRUCT file is the output file itself: *",
     "The old STRUCT file is the output file itself: ….",
     "The old STRUCT file named is `struct.new`, the very file the rebuild writes.",
     "Rename the old file (`struct.old`, say) and name that.",
     "Старый STRUCT-файл — это и есть результат struct.new, который перестройка пишет заново",
     "Старый STRUCT-файл — это сам `struct.new`, который пишет перестройка.",
     "Переименуйте старый файл (например, в struct.old) и укажите его{поле}."},
    {InOut, kSharingViolation, "", "I/O error 32.",
     "A file is in use: another program holds an input open for writing, or you named a result as an input, "
     "such as `image.001.new` as the backup, or the result is an input under another name.",
     "Close the other program, or pick the real input.",
     "Файл занят: его держит другая программа, или результат совпал бы с входным файлом",
     "Файл занят: другая программа держит входной файл открытым для записи, или вы указали результат как "
     "входной файл (например, `image.001.new` как копию), или результат — это входной файл под другим "
     "именем.",
     "Закройте другую программу (например, Тарвел) или выберите{поле} настоящий входной файл, не результат."},
    {InOut, kTooManyOpenFiles, "", "Too many open files.",
     "The system has no file handle left for the program.", "Close other programs and try again.",
     "Открыто слишком много файлов",
     "У системы не осталось описателей файлов для программы.",
     "Закройте другие программы и повторите."},
    {InOut, kLineTooLongCode, "", "Line … of the file is longer than 16777216 bytes.",
     "A line of the file is far longer than any line of an IMAGE or STRUCT file: the file is none (a disk "
     "image, a dump, another program's data).",
     "Check that the field names the right file.",
     "Строка файла длиннее любой строки IMAGE- или STRUCT-файла — это не такой файл",
     "Строка файла намного длиннее любой строки IMAGE- или STRUCT-файла: это другой файл (образ диска, "
     "данные другой программы).",
     "Проверьте, что{поле} выбран нужный файл."},
    {InOut, kChangedWhileReadCode, "", "The file changed while it was read (…).",
     "Another program wrote, replaced or removed an input while the repair read it; no result was put in "
     "place, and an earlier one stays.",
     "Wait until the other program has saved its files, then try again.",
     "Файл изменился, пока программа его читала; результат не записан",
     "Другая программа записала, заменила или удалила входной файл, пока ремонт его читал; результат не "
     "поставлен на место, прежний остался.",
     "Дождитесь, пока другая программа (например, Тарвел) сохранит свои файлы, и повторите."},
    {InOut, kNoSpaceOnDisk, "", "I/O error 112.",
     "The disk (or your quota on it) is full; no result was put in place.",
     "Make room on the disk, or copy the files to another one.",
     "Диск заполнен, результат не записан",
     "Диск (или ваша квота на нём) заполнен; результат не поставлен на место.",
     "Освободите место на диске или скопируйте файлы на другой диск и повторите."},
    {InOut, kDiskFull, "", "Disk full.",
     "The disk is full; no result was put in place.",
     "Make room on the disk, or copy the files to another one.",
     "Диск заполнен, результат не записан",
     "Диск заполнен; результат не поставлен на место.",
     "Освободите место на диске или скопируйте файлы на другой диск и повторите.", false},
    {InOut, 19, "", "I/O error 19.",
     "The disk is write-protected.", "Copy the files to a disk you may write to.",
     "Диск защищён от записи",
     "Диск защищён от записи.",
     "Скопируйте файлы на диск, на который можно писать, и повторите."},
    {InOut, 21, "", "I/O error 21.",
     "The drive is not ready: no disk in it, or a removed USB stick.", "Put the disk back and try again.",
     "Диск не готов",
     "Диск не готов: в дисководе нет диска, или флешку вынули.",
     "Вставьте диск и повторите."},
    {InOut, 33, "", "I/O error 33.",
     "Another program has locked a part of the file.", "Close the other program and try again.",
     "Часть файла заблокирована другой программой",
     "Другая программа заблокировала часть файла.",
     "Закройте другую программу (например, Тарвел) и повторите."},
    {InOut, kReadBeyondEnd, "", "Read beyond end of file.",
     "A file ended where the program did not expect it.", "Try again; copy the file anew if it recurs.",
     "Файл кончился раньше, чем ожидалось",
     "Файл кончился там, где программа этого не ждала.",
     "Повторите; если ошибка повторится, скопируйте файл заново.", false},
    {Convert, kAnyCode, "'*' is not a valid integer value", "'x' is not a valid integer value.",
     "STRUCT: a line of the IMAGE file does not start with a record type number; `x` is what stands there.",
     "The file is not an IMAGE file, or that line is damaged; mend the line.",
     "Строка файла не начинается с номера типа записи — это не IMAGE-файл, или строка повреждена",
     "STRUCT: строка IMAGE-файла не начинается с номера типа записи; `x` — то, что там стоит.",
     "Проверьте, что{поле} выбран IMAGE-файл, или исправьте эту строку."},
    {Database, kAnyCode, "Index does not exist. Index: *", "Index does not exist. Index: UNO.",
     "The table's index is missing: `other.mdx` is not beside `other.dbf`, or it has no UNO tag.",
     "Copy `other.mdx` together with `other.dbf`.",
     "У таблицы нет индекса UNO",
     "Нет индекса таблицы: `other.mdx` не лежит рядом с `other.dbf` или в нём нет тега UNO.",
     "Скопируйте other.mdx вместе с other.dbf из программы Тарвел."},
    {Database, kAnyCode, "*: Field '*' not found", "OtherTable: Field 'GROUP' not found.",
     "The chosen file is not the attribute table (it lacks a field GROUP; the same for UNO, NAME, TEXT).",
     "Pick the inventory program's `other.dbf`.",
     "В файле нет нужного поля — это не таблица Other.dbf",
     "Выбранный файл — не таблица дополнительных данных (в нём нет поля GROUP; то же для UNO, NAME, TEXT).",
     "Выберите{поле} other.dbf программы Тарвел."},
    {Database, kAnyCode, "No record of the table carries the attribute '*",
     "No record of the table carries the attribute 'Model'; the closest attribute of the field list is aModel.",
     "Command line only: no record of the table has the attribute given with `--attribute`; the repair would "
     "change nothing, so no result is written.",
     "Name an attribute of the list, such as the one the message names (`--attribute aModel`).",
     "Ни одна запись таблицы не содержит этого атрибута",
     "Только в командной строке: ни одна запись таблицы не содержит поля с именем, указанным в "
     "`--attribute`; ремонт ничего бы не изменил, и результат не пишется.",
     "Укажите имя из списка, например то, что названо в сообщении."},
    {Database, kAnyCode, "Cannot use array of Field values with Expression Indices",
     "Cannot use array of Field values with Expression Indices.",
     "The table's UNO index is built on an expression, not on the field UNO.",
     "Copy `other.dbf` and `other.mdx` together from the inventory program.",
     "Индекс UNO построен по выражению, а не по полю UNO",
     "Индекс UNO таблицы построен по выражению, а не по полю UNO.",
     "Скопируйте other.dbf и other.mdx вместе из программы Тарвел."},
    {Engine, dbf::kNoSuchTable, "Index file does not exist.*", "Index file does not exist.",
     "`other.mdx`, the table's index, is not beside `other.dbf`.", "Copy `other.mdx` together with `other.dbf`.",
     "Рядом с таблицей нет её индекса other.mdx",
     "`other.mdx`, индекс таблицы, не лежит рядом с `other.dbf`.",
     "Скопируйте other.mdx вместе с other.dbf из программы Тарвел."},
    {Engine, dbf::kNoSuchTable, "", "Table does not exist.",
     "The table named is not there.", "Check the name.",
     "Таблица не найдена",
     "Указанной таблицы нет.",
     "Проверьте имя{поле} или выберите файл кнопкой с папкой."},
    {Engine, dbf::kCannotOpen, "Cannot open the file: it is a folder, a pipe or a device.*", "",
     "", "", "Это не файл, а папка или устройство", "", "Укажите{поле} сам файл таблицы.", false},
    {Engine, dbf::kCannotOpen, "", "Cannot open the file: ….",
     "The system refused to open the table or its index.",
     "Check that you may read the files; copy them to a folder of your own.",
     "Система не дала открыть файл таблицы",
     "Система не дала открыть таблицу или её индекс.",
     "Проверьте, что файлы можно читать, или скопируйте их в свою папку."},
    {Engine, dbf::kTableLocked, "", "The file is locked by another program.",
     "Another program holds the table or its index locked.", "Close it, or let it finish, and try again.",
     "Таблицу заблокировала другая программа",
     "Другая программа заблокировала таблицу или её индекс.",
     "Закройте её (или дождитесь конца её работы) и повторите."},
    {Engine, dbf::kCannotRead, "", "Cannot read the file: ….",
     "A read of the table or its index failed, or another program shortened it meanwhile.",
     "Try again; copy the table anew if it recurs.",
     "Файл таблицы не читается",
     "Чтение таблицы или её индекса не удалось, или другая программа тем временем укоротила файл.",
     "Повторите; если ошибка повторится, скопируйте таблицу заново."},
    {Engine, dbf::kDamagedTable, "", "Table is damaged: the file ends within its header.",
     "The file chosen as the table is not a dBASE table (such as an IMAGE file), or it was cut short.",
     "Pick `other.dbf`; copy it again from the inventory program.",
     "Это не таблица dBASE, или файл обрезан",
     "Файл, выбранный как таблица, — не таблица dBASE (например, IMAGE-файл), или он обрезан.",
     "Выберите{поле} other.dbf; если нужно, скопируйте его заново из программы Тарвел."},
    {Engine, dbf::kDamagedIndex, "Index file is damaged: tag * gives the key*",
     "Index file is damaged: tag UNO gives the key \"…\" to record …, whose UNO is \"…\".",
     "`other.mdx` does not belong to this `other.dbf`: it is the index of another table, or the table was "
     "changed without it. Searched, it would lead to other items' records.",
     "Copy `other.dbf` and `other.mdx` together from the inventory program.",
     "Индекс other.mdx не от этой таблицы",
     "`other.mdx` не от этого `other.dbf`: это индекс другой таблицы, или таблицу меняли без него.",
     "Скопируйте other.dbf и other.mdx вместе из программы Тарвел."},
    {Engine, dbf::kDamagedIndex, "", "Index file is damaged: ….",
     "`other.mdx` is damaged or cut short.",
     "Copy `other.dbf` and `other.mdx` together from the inventory program.",
     "Индекс other.mdx повреждён",
     "`other.mdx` повреждён или обрезан.",
     "Скопируйте other.dbf и other.mdx вместе из программы Тарвел."},
    {Engine, dbf::kNoConversion, "", "The table's code page … cannot be converted.",
     "The table is in a code page the program cannot convert.",
     "Save the table again in the inventory program.",
     "Кодировку таблицы программа перевести не может",
     "Таблица в кодировке, которую программа перевести не может.",
     "Сохраните таблицу в программе Тарвел заново."},
    {Memory, kAnyCode, "", "Out of memory.",
     "An input is far too large.", "Check that the field names the right file.",
     "Не хватило памяти",
     "Входной файл слишком велик.",
     "Закройте другие программы и повторите; проверьте, что выбран нужный файл."},
    // Only a fault of the program itself raises these.
    Internal(InOut, kNeverBound, ""),
    Internal(InOut, kNotOpen, ""),
    Internal(InOut, kNotOpenForReading, ""),
    Internal(InOut, kOpenForReading, ""),
    Internal(InOut, kInvalidNumericInput, ""),
    Internal(Database, kAnyCode, "Cannot perform this operation on *"),
    Internal(Database, kAnyCode, "No index currently active"),
    // The general line, for any other message.
    {Other, kAnyCode, "*", "Any other message",
     "An error the program has no explanation of its own for.",
     "Check the group's files and try again; if it recurs, report it with the message.",
     "Ошибка без объяснения в программе",
     "Ошибка, которую программа не объясняет.",
     "Проверьте файлы группы и повторите; если ошибка повторится, сообщите о ней вместе с текстом выше."},
};

bool Matches(const Explanation& entry, const ErrorKey& key)
{
    if (entry.errorClass != key.errorClass) return false;
    if (entry.code != kAnyCode && entry.code != key.code) return false;
    return entry.message.empty() || MatchesPattern(key.message, entry.message);
}

// What the report calls a file of each part.
std::string_view PartRu(FilePart part)
{
    switch (part) {
    case FilePart::Image: return "IMAGE-файл";
    case FilePart::Backup: return "копия IMAGE-файла";
    case FilePart::Table: return "таблица";
    case FilePart::OldStruct: return "старый STRUCT-файл";
    case FilePart::Result: return "результат";
    }
    return "файл";
}

// No byte of a name may steer the box that shows it.
std::string Shown(std::string name)
{
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
    return name;
}

std::string WithField(std::string_view remedy, const std::string& field)
{
    std::string text(remedy);
    const size_t mark = text.find(kFieldMark);
    if (mark != std::string::npos)
        text.replace(mark, kFieldMark.size(), field.empty() ? std::string() : " в поле «" + field + "»");
    return text;
}

}  // namespace

ErrorKey KeyOf(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error)) return {Memory, 0, ""};
    const auto* own = dynamic_cast<const Exception*>(&error);
    if (!own) return {Other, 0, error.what()};
    if (const auto* engine = dynamic_cast<const EDBEngineError*>(own))
        return {Engine, engine->Codes().empty() ? 0 : engine->Codes().front(), own->Message()};
    if (dynamic_cast<const EDatabaseError*>(own)) return {Database, 0, own->Message()};
    if (const auto* io = dynamic_cast<const EInOutError*>(own)) return {InOut, io->ErrorCode(), own->Message()};
    if (dynamic_cast<const EConvertError*>(own)) return {Convert, 0, own->Message()};
    return {Other, 0, own->Message()};
}

bool MatchesPattern(std::string_view message, std::string_view pattern)
{
    // '*' stands for any text; the last '*' met is where a mismatch goes back to.
    size_t m = 0, p = 0, starAt = std::string_view::npos, starMatch = 0;
    while (m < message.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starMatch = m;
        } else if (p < pattern.size() && pattern[p] == message[m]) {
            ++p;
            ++m;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            m = ++starMatch;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

const std::vector<Explanation>& Explanations() { return kExplanations; }

const Explanation& ExplanationOf(const ErrorKey& key)
{
    for (const Explanation& entry : kExplanations)
        if (Matches(entry, key)) return entry;
    return kExplanations.back();
}

bool IsExplained(const ErrorKey& key) { return &ExplanationOf(key) != &kExplanations.back(); }

std::string FailureExplanation(const ErrorKey& key, const FailureContext& context)
{
    const Explanation& entry = ExplanationOf(key);
    std::string text(entry.headlineRu);
    std::string field;
    if (!context.fileConcerned.empty()) {
        std::string_view part = "файл";
        for (const GroupFile& file : context.files) {
            if (file.name != context.fileConcerned) continue;
            part = PartRu(file.part);
            field = file.field;
            break;
        }
        text += ": ";
        text += part;
        text += " «" + Shown(context.fileConcerned) + "»";
    } else if (entry.fromEmptyField) {
        for (const GroupFile& file : context.files) {
            if (!file.name.empty() || file.field.empty()) continue;
            field = file.field;
            text += ": пусто поле «" + field + "»";
            break;
        }
    }
    text += ". " + WithField(entry.remedyRu, field);
    if (context.startStaysGreyed)
        text += "\nКнопка «Пуск!» этой группы останется серой: чтобы запустить её снова, закройте программу "
                "кнопкой «Выход» и запустите её ещё раз.";
    return text;
}

}  // namespace tarvel
