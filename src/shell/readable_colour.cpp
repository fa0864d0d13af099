#include "readable_colour.h"

#include <algorithm>
#include <cmath>

namespace tarvel {

namespace {

double Channel(Rgb colour, int shift)
{
    const double value = static_cast<double>((colour >> shift) & 0xFF) / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb colour)
{
    return 0.2126 * Channel(colour, 16) + 0.7152 * Channel(colour, 8) + 0.0722 * Channel(colour, 0);
}

bool Reads(Rgb text, Rgb background) { return ContrastRatio(text, background) >= kReadableContrast; }

// The colour moved the fraction t of the way to the target.
Rgb Towards(Rgb colour, Rgb target, double t)
{
    Rgb mixed = 0;
    for (int shift : {16, 8, 0}) {
        const double from = static_cast<double>((colour >> shift) & 0xFF);
        const double to = static_cast<double>((target >> shift) & 0xFF);
        mixed |= static_cast<Rgb>(std::lround(from + (to - from) * t)) << shift;
    }
    return mixed;
}

}  // namespace

double ContrastRatio(Rgb first, Rgb second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb ReadableOn(Rgb design, Rgb background, Rgb systemText)
{
    if (Reads(design, background)) return design;
    if (design == 0x000000 && Reads(systemText, background)) return systemText;
    // Black or white reads on every background: the way towards the one
    // that reads better ends where the text first reads.
    const Rgb target = ContrastRatio(0x000000, background) >= ContrastRatio(0xFFFFFF, background) ? 0x000000 : 0xFFFFFF;
    double low = 0;
    double high = 1;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        if (Reads(Towards(design, target, middle), background))
            high = middle;
        else
            low = middle;
    }
    return Towards(design, target, high);
}

}  // namespace tarvel
