// What every control does in Qt: place, font, enabled state, visibility,
// focus; and the system's conversions the neutral code is built on.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

#include "framework.h"
#include "label.h"
#include "native_control.h"
#include "readable_colour.h"

namespace tarvel {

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

QPalette WindowPalette()
{
    // Fusion's own palette is light and complete (disabled texts, selection),
    // and the same on every system.
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette light = fusion ? fusion->standardPalette() : QPalette(QColor(240, 240, 240));
        // Selected text, white, on a blue that reads under it.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const Rgb highlight = ReadableOn(light.color(group, QPalette::Highlight).rgb() & 0xFFFFFF,
                                             light.color(group, QPalette::HighlightedText).rgb() & 0xFFFFFF, 0);
            light.setColor(group, QPalette::Highlight, QColor::fromRgb(highlight));
        }
        return light;
    }();
    return palette;
}

namespace {

Rgb RgbOf(const QColor& colour) { return colour.rgb() & 0xFFFFFF; }

}  // namespace

ShownColours TextColoursOf(const TControl& control)
{
    QWidget* widget = control.Native().Widget();
    if (dynamic_cast<const TFilenameEdit*>(&control)) {
        if (auto* line = widget->findChild<QLineEdit*>())  // the field's text box
            widget = line;
    }
    QPalette::ColorRole text = QPalette::WindowText;
    QPalette::ColorRole background = QPalette::Window;
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractScrollArea*>(widget)) {
        text = QPalette::Text;
        background = QPalette::Base;
    } else if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
        text = QPalette::ButtonText;
        background = QPalette::Button;
    }
    const QPalette& palette = widget->palette();
    return {RgbOf(palette.color(QPalette::Active, text)), RgbOf(palette.color(QPalette::Active, background))};
}

namespace {

QColor DesignColour(TColor colour)
{
    switch (colour) {
    case TColor::Blue:
        return Qt::blue;
    case TColor::Red:
        return Qt::red;
    default:
        return Qt::black;
    }
}

// The design's colour, made to read on the window's background (the red of
// the marks is darkened a little).
QColor ColourOf(TColor colour)
{
    const QPalette& palette = WindowPalette();
    return QColor::fromRgb(ReadableOn(RgbOf(DesignColour(colour)), RgbOf(palette.color(QPalette::Window)),
                                      RgbOf(palette.color(QPalette::WindowText))));
}

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

}  // namespace

TControl::~TControl() = default;

void TControl::SetNative(std::unique_ptr<NativeControl> native) { native_ = std::move(native); }

void TControl::SetBounds(const TRect& design)
{
    QWidget* widget = native_->Widget();
    if (design.Width == 0 && design.Height == 0)
        widget->move(Scaled(design.Left), Scaled(design.Top));
    else
        widget->setGeometry(Scaled(design.Left), Scaled(design.Top), Scaled(design.Width), Scaled(design.Height));
}

void TControl::SetFont(const TFont& font)
{
    QWidget* widget = native_->Widget();
    widget->setFont(SansFont(font.Points, font.Bold));
    if (font.Color != TColor::WindowText)
        SetTextColour(widget, ColourOf(font.Color));
    if (auto* label = dynamic_cast<LabelWidget*>(widget))
        label->SetCaption(label->text());  // sized anew in its font
}

void TControl::SetEnabled(bool enabled) { native_->Widget()->setEnabled(enabled); }
bool TControl::Enabled() const { return native_->Widget()->isEnabled(); }
void TControl::SetVisible(bool visible) { native_->Widget()->setVisible(visible); }
bool TControl::Visible() const { return !native_->Widget()->isHidden(); }

void TWinControl::SetFocus() { Native().Widget()->setFocus(Qt::OtherFocusReason); }
bool TWinControl::Focused() const { return Native().Widget()->hasFocus(); }

std::string FileNameBytes(const std::string& fileName) { return QFile::encodeName(FromUtf8(fileName)).toStdString(); }

std::string FromFileNameBytes(const std::string& bytes)
{
    return ToUtf8(QFile::decodeName(QByteArray::fromStdString(bytes)));
}

std::string LowerCase(const std::string& text) { return ToUtf8(FromUtf8(text).toLower()); }

}  // namespace tarvel
