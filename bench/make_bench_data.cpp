// Writes realistic inputs for the repair benchmarks into a folder: the current
// IMAGE file (image.txt) with lost UNOs, its backup (backup.txt), an old
// STRUCT file (struct.old) and the description of an attribute table
// (table.desc, for tests/fixtures/dbf/mkdbf.pas: 8 records per item).
// Text is Windows-1251 with "№" inventory numbers; the table description is
// Windows-1251 too and converted to CP866 by run.sh.
//
// With "short", one item in 50 is named by a short everyday word ("ПК",
// "ТВ", "АТС") that the old STRUCT lacks.
//
// With "records=N", N records per item instead of 8 (the inventory number
// and the first N - 1 attributes), so that a table of many items stays under
// the dBASE size limit of 2 GiB.
//
// Usage: bench_make_bench_data LINES FOLDER [SEED [short]] [records=N]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

// UTF-8 Cyrillic (and "№") to Windows-1251.
std::string To1251(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            if (code >= 0x410 && code <= 0x44F) out += static_cast<char>(0xC0 + (code - 0x410));
            else if (code == 0x401) out += '\xA8';
            else if (code == 0x451) out += '\xB8';
            else out += '?';
        } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            const unsigned code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                                  (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            i += 2;
            out += code == 0x2116 ? '\xB9' : '?';
        }
    }
    return out;
}

std::vector<std::string> Encoded(std::initializer_list<const char*> words)
{
    std::vector<std::string> out;
    for (const char* w : words) out.push_back(To1251(w));
    return out;
}

struct Item {
    int type;
    std::string uno;
    std::string name;
    std::string inventory;  // empty: no number
    int level;
};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::vector<Item> Tree(size_t lines)
    {
        std::vector<Item> items;
        items.reserve(lines);
        while (items.size() < lines) {
            const size_t left = lines - items.size();
            if (items.empty() || Below(400) == 0) {
                items.push_back(Make(1, Pick(departments_) + " " + std::to_string(Below(90) + 1), false, 0));
                if (Below(3) == 0 && items.size() < lines)  // a sub-department
                    items.push_back(Make(1, Pick(departments_) + " " + std::to_string(Below(90) + 1), false, 1));
            } else if (Below(15) == 0 || left < 2) {
                items.push_back(Make(2, Pick(rooms_) + " " + std::to_string(100 + Below(400)), false, 1));
            } else {
                items.push_back(Make(3, Thing(), true, 2));
                const size_t parts = Below(4) == 0 ? Below(3) + 1 : 0;
                for (size_t p = 0; p < parts && items.size() < lines; ++p)
                    items.push_back(Make(4, Pick(parts_) + " " + Pick(brands_), Below(2) == 0, 3));
            }
        }
        items.resize(lines);
        return items;
    }

    size_t Below(size_t n) { return static_cast<size_t>(random_() % n); }

private:
    Item Make(int type, std::string name, bool numbered, int level)
    {
        Item item{type, Uno(), std::move(name), "", level};
        if (numbered) item.inventory = std::to_string(10000 + nextNumber_++);
        return item;
    }

    std::string Uno()
    {
        char text[16];
        std::snprintf(text, sizeof text, "%012llu", static_cast<unsigned long long>(100000 + nextUno_));
        nextUno_ += 1 + Below(3);
        return text;
    }

    std::string Thing()
    {
        std::string name = Pick(things_) + " " + Pick(brands_);
        name += " " + std::string(1, static_cast<char>('A' + Below(26))) + std::to_string(Below(2000));
        return name;
    }

    const std::string& Pick(const std::vector<std::string>& words) { return words[Below(words.size())]; }

    std::mt19937 random_;
    unsigned long long nextUno_ = 0;
    unsigned nextNumber_ = 0;
    std::vector<std::string> departments_ = Encoded({"Бухгалтерия", "Отдел кадров", "Склад", "Цех", "Администрация", "Лаборатория"});
    std::vector<std::string> rooms_ = Encoded({"Кабинет", "Комната", "Помещение", "Зал"});
    std::vector<std::string> things_ = Encoded({"Монитор", "Принтер", "Системный блок", "Клавиатура", "Мышь", "Стол письменный",
                                                "Стул офисный", "Шкаф", "Телефон", "Сканер", "Ноутбук", "ИБП", "Коммутатор", "Проектор"});
    std::vector<std::string> parts_ = Encoded({"Жёсткий диск", "Память", "Блок питания", "Видеокарта", "Привод"});
    std::vector<std::string> brands_ = {"Samsung", "HP", "Dell", "Lenovo", "Acer", "Canon", "Logitech", "Epson", "Kyocera"};
};

std::string ImageLine(const Item& item, const std::string& uno)
{
    std::string line = std::to_string(item.type) + " ; " + uno + " ; " + item.name;
    if (!item.inventory.empty()) line += " \xB9" + item.inventory;
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    size_t records = 8;
    if (argc > 3 && std::string(argv[argc - 1]).rfind("records=", 0) == 0)
        records = std::strtoul(argv[--argc] + 8, nullptr, 10);
    if (argc < 3 || records < 1 || records > 8) {
        std::cerr << "usage: " << argv[0] << " LINES FOLDER [SEED [short]] [records=1..8]\n";
        return 2;
    }
    const size_t lines = std::strtoul(argv[1], nullptr, 10);
    const std::string folder = argv[2];
    Generator generator(argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1);
    std::vector<Item> items = generator.Tree(lines);
    const bool shortNames = argc > 4 && std::string(argv[4]) == "short";
    const std::vector<std::string> shortWords = Encoded({"ПК", "ТВ", "АТС"});
    std::vector<bool> absentFromOutline(items.size(), false);
    if (shortNames)
        for (size_t i = 0; i < items.size(); i += 50)
            if (items[i].type == 3) {
                items[i].name = shortWords[i / 50 % shortWords.size()];
                items[i].inventory.clear();
                absentFromOutline[i] = true;
            }

    std::ofstream image(folder + "/image.txt", std::ios::binary);
    std::ofstream backup(folder + "/backup.txt", std::ios::binary);
    std::ofstream outline(folder + "/struct.old", std::ios::binary);
    std::ofstream table(folder + "/table.desc", std::ios::binary);
    table << "codepage CP866\nlang $26\nfield UNO 12\nfield GROUP 10\nfield NAME 20\nfield TEXT 40\ntag UNO UNO\n";
    static const char* const attributes[] = {"aModel", "aZavNum", "aD1", "aPrice", "aRoom", "aRabM", "aPhone"};
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // A third of the lines lost their UNO; the backup still has it.
        const bool lost = generator.Below(3) == 0;
        image << ImageLine(item, lost ? "000000000000" : item.uno) << "\r\n";
        if (generator.Below(50) != 0) backup << ImageLine(item, item.uno) << "\r\n";
        if (generator.Below(20) != 0 && !absentFromOutline[i]) outline << std::string(static_cast<size_t>(item.level), '\t') << item.name
                                              << (item.inventory.empty() ? "" : " \xB9" + item.inventory) << "\r\n";
        // Eight attribute records per item (or records); the inventory number among them.
        table << "rec " << item.uno << "|Main|aInumber|" << (item.inventory.empty() ? "-" : item.inventory) << '\n';
        for (size_t a = 0; a + 1 < records; ++a)
            table << "rec " << item.uno << "|" << (generator.Below(10) == 0 ? "Extra" : "Main") << "|" << attributes[a]
                  << "|" << item.name.substr(0, 30) << '\n';
    }
    return 0;
}
