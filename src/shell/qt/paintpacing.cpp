#include "paintpacing.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

#include "screen_frame.h"

namespace tarvel {

namespace {

constexpr qint64 kFrameMilliseconds = kFrame.count();

}  // namespace

PaintPacing::PaintPacing()
{
    releaseTimer_.setSingleShot(true);
    releaseTimer_.callOnTimeout(this, &PaintPacing::ReleaseHeld);
    QCoreApplication::instance()->installEventFilter(this);
}

PaintPacing::~PaintPacing()
{
    for (const QPointer<QWidget>& window : held_) {
        if (window)
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
}

bool PaintPacing::eventFilter(QObject* watched, QEvent* event)
{
    // A widget's paint request is the UpdateRequest the toolkit posts to its window.
    if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType() || releasing_)
        return false;
    if (openScopes_ > 0 && sinceLastPaint_.isValid() && sinceLastPaint_.elapsed() < kFrameMilliseconds) {
        Hold(static_cast<QWidget*>(watched));
        return true;
    }
    sinceLastPaint_.start();
    return false;
}

void PaintPacing::Hold(QWidget* window)
{
    // The toolkit posts no further request while one is outstanding, so the
    // held one stands for every change until it goes out.
    if (std::find(held_.begin(), held_.end(), window) == held_.end())
        held_.emplace_back(window);
    if (!releaseTimer_.isActive())
        releaseTimer_.start(static_cast<int>(std::max<qint64>(0, kFrameMilliseconds - sinceLastPaint_.elapsed())));
}

void PaintPacing::ReleaseHeld()
{
    std::vector<QPointer<QWidget>> windows;
    windows.swap(held_);
    releasing_ = true;
    for (const QPointer<QWidget>& window : windows) {
        if (window) {
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window, &request);
        }
    }
    releasing_ = false;
    sinceLastPaint_.start();
}

}  // namespace tarvel
