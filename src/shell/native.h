#pragma once
// What the neutral half of the window framework asks of each backend.

namespace tarvel {

class TForm;
struct TRect;

// Applies the form's tab order to its native controls.
void NativeApplyTabOrder(TForm& form);

// The primary screen's work area, in screen pixels.
TRect NativeWorkArea();

}  // namespace tarvel
