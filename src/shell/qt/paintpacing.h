#pragma once
// Painting at screen rate while the application processes pending input from
// inside a run. A run lets the window process pending input after every line;
// each such call would otherwise repaint the window for the one line just
// shown, which costs far more than the line itself. Within a frame of the
// last paint a window's paint request is held, and it goes out once the frame
// is over, from whichever event loop runs then. Input is never held.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace tarvel {

class PaintPacing : public QObject {
public:
    // Watches every event of the application from its creation on.
    PaintPacing();
    // Requests still held go back to the toolkit's queue: a window whose
    // request never arrived would not be painted again.
    ~PaintPacing() override;
    PaintPacing(const PaintPacing&) = delete;
    PaintPacing& operator=(const PaintPacing&) = delete;

    // Paint requests met while at least one scope is open are paced.
    class Scope {
    public:
        explicit Scope(PaintPacing& pacing) : pacing_(pacing) { ++pacing_.openScopes_; }
        ~Scope() { --pacing_.openScopes_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PaintPacing& pacing_;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hold(QWidget* window);
    void ReleaseHeld();

    int openScopes_ = 0;
    bool releasing_ = false;
    QElapsedTimer sinceLastPaint_;
    std::vector<QPointer<QWidget>> held_;
    QTimer releaseTimer_;
};

}  // namespace tarvel
