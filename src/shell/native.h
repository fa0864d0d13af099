#pragma once
// What the neutral half of the window framework asks of each backend.

namespace tarvel {

class TForm;

// Applies the form's tab order to its native controls.
void NativeApplyTabOrder(TForm& form);

}  // namespace tarvel
