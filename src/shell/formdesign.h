#pragma once
// What the program's windows share of their design: the fonts, the texts of
// the file-name fields the repairs and the check take, and the controls made
// at their design positions (group boxes with blue captions, black captions
// and fields, the red mark of a required field).

#include <string>

#include "framework.h"

namespace tarvel::design {

extern const TFont kBlack;
extern const TFont kBlue;
// The red "*" beside a field a repair needs.
extern const TFont kRequiredMark;

// The file-open dialog's title and filter of a file-name field.
struct FieldKind {
    const char* title;
    const char* filter;
};
extern const FieldKind kImageField;
extern const FieldKind kBackupField;
extern const FieldKind kTableField;
extern const FieldKind kOldStructField;

extern const char* const kImageCaption;
extern const char* const kBackupCaption;
extern const char* const kTableCaption;
extern const char* const kAttributeCaption;
extern const char* const kOldStructCaption;
extern const char* const kRequiredLegend;
extern const char* const kExitCaption;

// An auto-sized label; without a font of its own it takes its parent's.
TLabel* Label(TWinControl* parent, const std::string& text, int left, int top, const TFont* font = nullptr);
TLabel* RequiredMark(TWinControl* parent, int left, int top);
TGroupBox* Group(TWinControl* parent, const std::string& caption, const TRect& rect);
TFilenameEdit* Field(TWinControl* parent, const FieldKind& kind, const TRect& rect);
TFilenameEdit* Field(TWinControl* parent, const std::string& title, const std::string& filter, const TRect& rect);
TBitBtn* Button(TWinControl* parent, TBitBtnKind kind, const std::string& caption, const TRect& rect, bool black);
// The drop-down list of the table's attributes, none chosen yet.
TComboBox* FieldList(TWinControl* parent, const TRect& rect);

}  // namespace tarvel::design
