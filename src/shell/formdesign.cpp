#include "formdesign.h"

#include <vector>

#include "repairs/field_list.h"

namespace tarvel::design {

const TFont kBlack{8, false, TColor::Black};
const TFont kBlue{8, false, TColor::Blue};
const TFont kRequiredMark{14, true, TColor::Red};

const FieldKind kImageField{"Текущий Image-файл", "Файлы IMAGE|image.*|Все файлы (*.*)|*.*"};
const FieldKind kBackupField{"Исправный Image-файл (Backup)", "Backup IMAGE|image.ba*|Все файлы (*.*)|*.*"};
const FieldKind kTableField{"Исправная база Other.dbf", "Other.dbf|other.dbf|Все файлы (*.*)|*.*"};
const FieldKind kOldStructField{"Старый Struct-файл (Backup) - если есть ...",
                                "Backup Struct|struct.*|Все файлы (*.*)|*.*"};

const char* const kImageCaption = "Текущий исправный Image-файл";
const char* const kBackupCaption = "Исправный Image-файл (Backup) ";
const char* const kTableCaption = "Исправная база Other.dbf  *.mdx";
const char* const kAttributeCaption =
    "Использовать данные из Other.dbf если\n"
    "заполнено поле \"Инвентарный номер\" и :";
const char* const kOldStructCaption = "Старый Struct-файл (Backup) - если есть ...";
const char* const kRequiredLegend = "- обязательное для заполнения поле";
const char* const kExitCaption = "Выход";

TLabel* Label(TWinControl* parent, const std::string& text, int left, int top, const TFont* font)
{
    auto* label = new TLabel(parent, text, true);
    if (font)
        label->SetFont(*font);
    label->SetBounds({left, top, 0, 0});
    return label;
}

TLabel* RequiredMark(TWinControl* parent, int left, int top) { return Label(parent, "*", left, top, &kRequiredMark); }

TGroupBox* Group(TWinControl* parent, const std::string& caption, const TRect& rect)
{
    auto* group = new TGroupBox(parent, caption);
    group->SetFont(kBlue);
    group->SetBounds(rect);
    return group;
}

TFilenameEdit* Field(TWinControl* parent, const std::string& title, const std::string& filter, const TRect& rect)
{
    auto* field = new TFilenameEdit(parent, title, filter);
    field->SetFont(kBlack);
    field->SetBounds(rect);
    return field;
}

TFilenameEdit* Field(TWinControl* parent, const FieldKind& kind, const TRect& rect)
{
    return Field(parent, kind.title, kind.filter, rect);
}

TBitBtn* Button(TWinControl* parent, TBitBtnKind kind, const std::string& caption, const TRect& rect, bool black)
{
    auto* button = new TBitBtn(parent, kind, caption);
    if (black)
        button->SetFont(kBlack);
    button->SetBounds(rect);
    return button;
}

TComboBox* FieldList(TWinControl* parent, const TRect& rect)
{
    auto* list = new TComboBox(parent, 8, 13);
    list->SetFont(kBlack);
    list->SetBounds(rect);
    list->AddItems(std::vector<std::string>(kFieldListItems.begin(), kFieldListItems.end()));
    list->SetItemIndex(-1);
    return list;
}

}  // namespace tarvel::design
