#pragma once
// Text that reads on any desktop: the contrast of two colours as the web's
// accessibility guidelines measure it, and a text colour made readable on a
// background (a dark or high-contrast theme turns the window's background
// dark, where the design's blue and black would vanish).

#include <cstdint>

namespace tarvel {

// A colour as 0xRRGGBB.
using Rgb = uint32_t;

// From 1 (the same luminance) to 21 (black on white).
double ContrastRatio(Rgb first, Rgb second);

// The contrast every text of the windows keeps against its background.
inline constexpr double kReadableContrast = 4.5;

// The design's colour where it reads on the background; else, for black
// (the design's plain text), the system's text colour when that reads; else
// the same hue, darkened on a light background or lightened on a dark one
// just as far as it takes to read.
Rgb ReadableOn(Rgb design, Rgb background, Rgb systemText);

}  // namespace tarvel
