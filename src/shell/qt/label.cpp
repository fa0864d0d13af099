#include "label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTimer>

#include <cmath>

#include "native_control.h"
#include "screen_frame.h"

namespace tarvel {

LabelWidget::LabelWidget(const QString& caption, bool autoSize, QWidget* parent) : QLabel(parent), autoSize_(autoSize)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    SetCaption(caption);
}

void LabelWidget::SetCaption(const QString& caption)
{
    setText(caption);
    if (autoSize_ && !FitCheaply(caption))
        FitExactly(caption);
}

// A caption change lays the text out, sizes the label and asks for a paint:
// far more than a line of a run costs, and a person sees one a frame at most.
void LabelWidget::SetCaptionPaced(const std::string& caption)
{
    pacedCaption_ = caption;
    if (captionPending_)
        return;
    constexpr qint64 frame = kFrame.count();
    if (isVisible() && captionShown_.isValid() && captionShown_.elapsed() < frame) {
        captionPending_ = true;
        // The timer goes with the label.
        QTimer::singleShot(static_cast<int>(frame - captionShown_.elapsed()), this, [this] { ShowPacedCaption(); });
        return;
    }
    ShowPacedCaption();
}

void LabelWidget::ShowPacedCaption()
{
    captionPending_ = false;
    captionShown_.start();
    SetCaption(FromUtf8(pacedCaption_));
}

// A progress label gets a new line after every step of a run, and laying out
// each text to size the label costs far more than the step. A one-line text
// is measured instead as the sum of its characters' advances, plus room for
// kerning; the label keeps its width while that fits and is not much more
// than needed, so the text is never cut off.
bool LabelWidget::FitCheaply(const QString& caption)
{
    if (!oneLineFit_ || size() != fittedSize_)
        return false;
    const qreal text = EstimatedWidth(caption);
    if (text < 0)
        return false;
    const int needed = static_cast<int>(std::ceil(text + frameWidth_ + kerningRoom_));
    if (needed > width() || needed < width() - width() / 4) {
        resize(needed, height());
        fittedSize_ = size();
    }
    return true;
}

void LabelWidget::FitExactly(const QString& caption)
{
    adjustSize();
    fittedSize_ = size();
    const qreal text = caption.isEmpty() ? -1 : EstimatedWidth(caption);
    oneLineFit_ = text >= 0;
    if (oneLineFit_) {
        frameWidth_ = std::max<qreal>(0, width() - text);
        kerningRoom_ = QFontMetricsF(font()).averageCharWidth();
    }
}

qreal LabelWidget::EstimatedWidth(const QString& text)
{
    qreal width = 0;
    for (const QChar character : text) {
        const qreal advance = Advance(character.unicode());
        if (advance < 0)
            return -1;
        width += advance;
    }
    return width;
}

qreal LabelWidget::Advance(char16_t character)
{
    const auto known = advances_.constFind(character);
    if (known != advances_.constEnd())
        return *known;
    // Controls, line breaks, invisible and combining characters, halves of
    // surrogate pairs and characters drawn from another font than the label's
    // own (whose line height may differ) are left to the exact fit.
    const QChar c(character);
    const QFontMetricsF metrics(font());
    qreal advance = -1;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        break;
    default:
        if (metrics.inFont(c))
            advance = metrics.horizontalAdvance(c);
    }
    advances_.insert(character, advance);
    return advance;
}

void LabelWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        advances_.clear();
        oneLineFit_ = false;
    }
    QLabel::changeEvent(event);
}

}  // namespace tarvel

namespace tarvel {

TLabel::TLabel(TWinControl* parent, const std::string& caption, bool autoSize) : TControl(parent)
{
    auto* label = new LabelWidget(QString(), autoSize, QtWidget(parent));
    SetNative(std::make_unique<NativeControl>(*this, label));
    label->SetCaptionPaced(caption);
}

void TLabel::SetCaption(const std::string& caption)
{
    static_cast<LabelWidget*>(Native().Widget())->SetCaptionPaced(caption);
}

std::string TLabel::Caption() const { return static_cast<LabelWidget*>(Native().Widget())->PacedCaption(); }

void TLabel::SetAlignment(TAlignment alignment)
{
    auto* label = static_cast<LabelWidget*>(Native().Widget());
    label->setAlignment(alignment == TAlignment::Center ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetButtonFaceBackground()
{
    QWidget* label = Native().Widget();
    QPalette face = label->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    label->setPalette(face);
    label->setAutoFillBackground(true);
}

}  // namespace tarvel
