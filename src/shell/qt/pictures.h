#pragma once
// The program's own pictures, drawn at run time: the program icon and the
// glyphs of the buttons and the file-name fields.

#include <QIcon>
#include <QPixmap>

#include "framework.h"

namespace tarvel {

// A program icon (a computer with a yellow lightning bolt across it, or, for
// the check, under a magnifying glass) at size × size pixels. One drawing
// serves every size, so it can also be exported.
QPixmap ProgramIconPixmap(int size, ProgramPicture picture = ProgramPicture::Repair);
// A program icon in its two sizes, 32 and 16 pixels.
QIcon ProgramIcon(ProgramPicture picture = ProgramPicture::Repair);

// Glyphs of size × size pixels. The tick carries a grey picture for the
// disabled state.
QIcon TickGlyph(int size);
QIcon CrossGlyph(int size);
QIcon OpenFolderGlyph(int size);

}  // namespace tarvel
