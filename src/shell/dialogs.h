#pragma once
// The two modal boxes of the program: the informational message box that
// ends every repair, and the exception report that shows a handler's error.
// Both carry the application title as their caption.

#include <QString>

#include <functional>
#include <string>

class QMessageBox;

namespace tarvel {

enum class BoxKind { Message, ExceptionReport };

// Called with every box just before it goes modal; tests watch and close the
// boxes through it. An empty observer removes the previous one.
using ModalBoxObserver = std::function<void(QMessageBox& box, BoxKind kind)>;
void SetModalBoxObserver(ModalBoxObserver observer);

// Shows the text with a single OK button and returns when the box is closed.
// Once the application has been told to end, the box closes by itself.
void ShowMessage(const QString& text);

// The width a box needs so that the window manager can show this title whole
// beside its caption-bar buttons; no box of ours is narrower.
int TitleBarWidth(const QString& title);

// The exception report: the error's message (see tarvel::ExceptionReportText), the
// stop icon and OK.
void ShowExceptionReport(const std::string& message);

}  // namespace tarvel
