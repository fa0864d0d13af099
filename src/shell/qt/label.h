#pragma once
// A text label. An auto-sized label takes the size of its text whenever the
// text changes; texts are shown as plain text, never as markup.

#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QSize>

#include <string>

namespace tarvel {

class LabelWidget : public QLabel {
public:
    LabelWidget(const QString& caption, bool autoSize, QWidget* parent);

    void SetCaption(const QString& caption);
    QString Caption() const { return text(); }

    // The framework's captions, which a run gives at every line: within a
    // frame of the last one shown the caption waits, and the latest goes to
    // the screen once the frame is over, from whichever event loop runs then.
    // The latest is what the framework reads back at once.
    void SetCaptionPaced(const std::string& caption);
    const std::string& PacedCaption() const { return pacedCaption_; }
    // Shows a caption that waits for its frame now (before a long step).
    void ShowPendingCaption()
    {
        if (captionPending_)
            ShowPacedCaption();
    }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowPacedCaption();
    bool FitCheaply(const QString& caption);
    void FitExactly(const QString& caption);
    qreal EstimatedWidth(const QString& text);
    qreal Advance(char16_t character);

    bool autoSize_;
    // What the last exact fit of a one-line text learned: the width the label
    // adds to its text's, the room kept for kerning, and the size it took.
    bool oneLineFit_ = false;
    qreal frameWidth_ = 0;
    qreal kerningRoom_ = 0;
    QSize fittedSize_;
    // Advances of single characters in the label's font; negative for one
    // that a plain sum cannot measure.
    QHash<char16_t, qreal> advances_;
    std::string pacedCaption_;
    bool captionPending_ = false;
    QElapsedTimer captionShown_;
};

}  // namespace tarvel
