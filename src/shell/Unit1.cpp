#include "Unit1.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>

#include "dialogs.h"
#include "repairs/field_list.h"
#include "textcodes.h"

namespace tarvel {

namespace {

// Sizes below are those of a window font whose text is 13 pixels high.
constexpr int kDesignTextHeight = 13;

const QString kImageFilter = QStringLiteral("Файлы IMAGE|image.*|Все файлы (*.*)|*.*");
const QString kImageTitle = QStringLiteral("Текущий Image-файл");
const QString kImageCaption = QStringLiteral("Текущий исправный Image-файл");
const QString kStart = QStringLiteral("Пуск!");

QStringList FieldListItems()
{
    QStringList items;
    for (const std::string_view item : kFieldListItems)
        items << QString::fromUtf8(item.data(), qsizetype(item.size()));
    return items;
}

// "MS Sans Serif" where it exists, else the platform's sans font.
QFont SansFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"), pointSize);
    if (!QFontInfo(font).exactMatch()) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(pointSize);
    }
    font.setBold(bold);
    return font;
}

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

bool OpenOtherTable(TTable& table, const std::string& tableName)
{
    table.SetTableName(tableName);
    table.Open();
    return table.Active();
}

// Builds the controls at the positions of the design, scaled.
class Builder {
public:
    Builder(double scale, const QFont& markFont) : scale_(scale), markFont_(markFont) {}

    int Px(int design) const { return qRound(design * scale_); }
    QRect Rect(int left, int top, int width, int height) const
    {
        return QRect(Px(left), Px(top), Px(width), Px(height));
    }

    TLabel* Label(QWidget* parent, const QString& text, int left, int top) const
    {
        auto* label = new TLabel(text, true, parent);
        label->move(Px(left), Px(top));
        return label;
    }
    TLabel* BlackLabel(QWidget* parent, const QString& text, int left, int top) const
    {
        TLabel* label = Label(parent, text, left, top);
        SetTextColour(label, Qt::black);
        return label;
    }
    // The red "*" beside a field a repair needs.
    TLabel* RequiredMark(QWidget* parent, int left, int top) const
    {
        auto* mark = new TLabel(QString(), true, parent);
        mark->setFont(markFont_);
        SetTextColour(mark, Qt::red);
        mark->SetCaption(QStringLiteral("*"));
        mark->move(Px(left), Px(top));
        return mark;
    }
    TGroupBox* Group(QWidget* parent, const QString& caption, QRect rect) const
    {
        auto* group = new TGroupBox(caption, parent);
        group->setGeometry(rect);
        SetTextColour(group, Qt::blue);
        return group;
    }
    TFilenameEdit* Field(QWidget* parent, const QString& title, const QString& filter, QRect rect) const
    {
        auto* field = new TFilenameEdit(title, filter, parent);
        field->setGeometry(rect);
        SetTextColour(field, Qt::black);
        return field;
    }
    TBitBtn* Button(QWidget* parent, TBitBtnKind kind, const QString& caption, QRect rect, bool black) const
    {
        auto* button = new TBitBtn(kind, caption, Px(16), parent);
        button->setGeometry(rect);
        if (black)
            SetTextColour(button, Qt::black);
        return button;
    }

private:
    double scale_;
    QFont markFont_;
};

}  // namespace

TForm1::TForm1()
{
    setWindowTitle(QStringLiteral("Ремонт данных Тарвела v2.1"));
    const QFont windowFont = SansFont(8, false);
    setFont(windowFont);
    const double scale = static_cast<double>(QFontMetrics(windowFont).height()) / kDesignTextHeight;
    const QSize client(qRound(555 * scale), qRound(523 * scale));
    SetDialogFrame(client);
    move(265, 133);

    CreateControls(scale);
    SetTabOrder();

    BitBtn1->OnClick = [this](QObject* sender) { BitBtn1Click(sender); };
    BitBtn2->OnClick = [this](QObject* sender) { BitBtn2Click(sender); };
    BitBtn3->OnClick = [this](QObject* sender) { BitBtn3Click(sender); };
    BitBtn4->OnClick = [this](QObject* sender) { BitBtn4Click(sender); };
    OnActivate = [this] { FormActivate(); };
    OpenTable = OpenOtherTable;

    BitBtn3->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

void TForm1::CreateControls(double scale)
{
    const Builder b(scale, SansFont(14, true));

    Label7 = b.RequiredMark(this, 16, 475);
    Label9 = b.Label(this, QStringLiteral("- обязательное для заполнения поле"), 32, 476);
    Label16 = b.Label(this, QStringLiteral("Label16"), 8, 507);
    Label16->hide();

    GroupBox1 = b.Group(this, QStringLiteral("[ Если пропали Доп.Данные -1 ]"), b.Rect(8, 14, 521, 128));
    Label1 = b.BlackLabel(GroupBox1, QStringLiteral("Исправный Image-файл (Backup) "), 17, 27);
    Label5 = b.RequiredMark(GroupBox1, 6, 46);
    FilenameEdit1 = b.Field(GroupBox1, QStringLiteral("Исправный Image-файл (Backup)"),
                            QStringLiteral("Backup IMAGE|image.ba*|Все файлы (*.*)|*.*"), b.Rect(16, 43, 385, 21));
    Label2 = b.BlackLabel(GroupBox1, kImageCaption, 17, 67);
    Label6 = b.RequiredMark(GroupBox1, 6, 86);
    FilenameEdit2 = b.Field(GroupBox1, kImageTitle, kImageFilter, b.Rect(16, 83, 385, 21));
    BitBtn1 = b.Button(GroupBox1, TBitBtnKind::bkOK, kStart, b.Rect(424, 80, 75, 25), true);

    GroupBox2 = b.Group(this, QStringLiteral("[ Если пропал файл STRUCT ]"), b.Rect(8, 347, 521, 121));
    Label4 = b.BlackLabel(GroupBox2, QStringLiteral("Старый Struct-файл (Backup) - если есть ..."), 17, 19);
    FilenameEdit4 = b.Field(GroupBox2, QStringLiteral("Старый Struct-файл (Backup) - если есть ..."),
                            QStringLiteral("Backup Struct|struct.*|Все файлы (*.*)|*.*"), b.Rect(16, 35, 385, 21));
    FilenameEdit4->setText(QStringLiteral(" "));
    Label3 = b.BlackLabel(GroupBox2, kImageCaption, 17, 60);
    Label8 = b.RequiredMark(GroupBox2, 6, 77);
    FilenameEdit3 = b.Field(GroupBox2, kImageTitle, kImageFilter, b.Rect(16, 75, 385, 21));
    BitBtn2 = b.Button(GroupBox2, TBitBtnKind::bkOK, kStart, b.Rect(421, 73, 75, 25), true);

    BitBtn3 = b.Button(this, TBitBtnKind::bkAbort, QStringLiteral("Выход"), b.Rect(428, 479, 75, 25), false);

    GroupBox3 = b.Group(this, QStringLiteral("[ Если пропали Доп.Данные -2 ]"), b.Rect(8, 148, 521, 189));
    Label11 = b.BlackLabel(GroupBox3, QStringLiteral("Исправная база Other.dbf  *.mdx"), 17, 27);
    Label12 = b.RequiredMark(GroupBox3, 6, 46);
    FilenameEdit6 = b.Field(GroupBox3, QStringLiteral("Исправная база Other.dbf"),
                            QStringLiteral("Other.dbf|other.dbf|Все файлы (*.*)|*.*"), b.Rect(16, 43, 385, 21));
    Label14 = b.BlackLabel(GroupBox3,
                           QStringLiteral("Использовать данные из Other.dbf если\n"
                                          "заполнено поле \"Инвентарный номер\" и :"),
                           16, 67);
    QPalette face = Label14->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    Label14->setPalette(face);
    Label14->setAutoFillBackground(true);
    // no font of its own: the group's blue
    Label17 = new TLabel(QStringLiteral("0"), false, GroupBox3);
    Label17->setGeometry(b.Rect(400, 72, 113, 13));
    Label17->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label17->hide();
    Label15 = b.RequiredMark(GroupBox3, 7, 97);
    ComboBox1 = new TComboBox(8, b.Px(13), GroupBox3);
    ComboBox1->setGeometry(b.Rect(16, 95, 385, 21));
    ComboBox1->addItems(FieldListItems());
    ComboBox1->setCurrentIndex(-1);
    SetTextColour(ComboBox1, Qt::black);
    Label10 = b.BlackLabel(GroupBox3, kImageCaption, 17, 127);
    Label13 = b.RequiredMark(GroupBox3, 8, 146);
    FilenameEdit5 = b.Field(GroupBox3, kImageTitle, kImageFilter, b.Rect(16, 143, 385, 21));
    BitBtn4 = b.Button(GroupBox3, TBitBtnKind::bkOK, kStart, b.Rect(424, 141, 75, 25), true);

    OtherTable = std::make_unique<TTable>("OtherTable");
}

void TForm1::SetTabOrder()
{
    QWidget* const order[] = {FilenameEdit2, FilenameEdit1, BitBtn1,       BitBtn2,       FilenameEdit3, FilenameEdit4,
                              BitBtn3,       FilenameEdit5, FilenameEdit6, BitBtn4,       ComboBox1};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TForm1::TextSeek(LineFile& file, int32_t position) { tarvel::TextSeek(file, position); }

void TForm1::BitBtn1Click(QObject*)
{
    BitBtn1->setEnabled(false);
    Application->ProcessMessages();
    RunRestoreFromBackup(LocalFileBytes(FilenameEdit2->FileName()), LocalFileBytes(FilenameEdit1->FileName()),
                         [] { Application->ProcessMessages(); });
    ShowMessage(FilenameEdit2->FileName() + QStringLiteral(".new  Created!"));
    BitBtn1->setEnabled(true);
}

void TForm1::BitBtn2Click(QObject*)
{
    BitBtn2->setEnabled(false);
    Application->ProcessMessages();
    RunRebuildStruct(LocalFileBytes(FilenameEdit3->FileName()), LocalFileBytes(FilenameEdit4->FileName()),
                     [] { Application->ProcessMessages(); });
    // the directory part of the name read again, then "struct.new  Created!"
    ShowMessage(FromLocalBytes(StructOutputName(LocalFileBytes(FilenameEdit3->FileName()))) +
                QStringLiteral("  Created!"));
    BitBtn2->setEnabled(true);
}

void TForm1::BitBtn3Click(QObject*) { close(); }

void TForm1::FormActivate() { ComboBox1->setCurrentIndex(0); }

void TForm1::BitBtn4Click(QObject*)
{
    Label16->SetCaption(QString());
    Label16->show();
    Label17->SetCaption(QString());
    Label17->show();
    if (!OpenTable(*OtherTable, LocalFileBytes(FilenameEdit6->FileName())))
        return;
    BitBtn4->setEnabled(false);
    Application->ProcessMessages();

    TableRunHooks hooks;
    hooks.lineFixed = [this](int count) { Label17->SetCaption(QStringLiteral("Fixed: %1").arg(count)); };
    hooks.lineWritten = [this](const std::string& line) {
        Label16->SetCaption(DecodeWindows1251(line));
        Application->ProcessMessages();
    };
    RunRestoreFromTable(*OtherTable, LocalFileBytes(FilenameEdit5->FileName()),
                        ChosenAttributeName(EncodeWindows1251(ComboBox1->currentText())), hooks);

    ShowMessage(FilenameEdit5->FileName() + QStringLiteral(".new  Created!"));
    BitBtn4->setEnabled(true);
    Label16->hide();
    Label17->hide();
}

}  // namespace tarvel
