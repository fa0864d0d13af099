// Every text of both windows reads on its background, at the contrast the
// accessibility guidelines ask of text, under the desktop's light theme and
// a dark one (and, run under a GTK dark theme, under that); the design's
// blue and red are kept where they read.

#include <string>

#include "CheckUnit.h"
#include "Unit1.h"
#include "readable_colour.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

struct ColourCase {
    Rgb design;
    Rgb background;
    Rgb systemText;
    Rgb shown;  // 0x1000000: a colour of the design's hue, darker or lighter
};

constexpr Rgb kSameHue = 0x1000000;

TEST(ReadableColour, KeepsWhatReadsAndMendsWhatDoesNot)
{
    const ColourCase cases[] = {
        {0x000000, 0xF0F0F0, 0x000000, 0x000000},  // black on the light face
        {0x0000FF, 0xF0F0F0, 0x000000, 0x0000FF},  // the blue captions on it
        {0xFF0000, 0xF0F0F0, 0x000000, kSameHue},  // red reads only 3.5 : 1 there: darker
        {0x0000FF, 0x000000, 0xFFFFFF, kSameHue},  // blue on a high-contrast black: lighter
        {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF},  // black text takes the theme's text colour
        {0x000000, 0x000000, 0x000000, kSameHue},  // or, where that fails too, a grey that reads
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.design) + " on " + std::to_string(c.background));
        const Rgb shown = ReadableOn(c.design, c.background, c.systemText);
        EXPECT_GE(ContrastRatio(shown, c.background), kReadableContrast);
        if (c.shown != kSameHue) {
            EXPECT_EQ(shown, c.shown);
            continue;
        }
        EXPECT_NE(shown, c.design);
        // the hue stays: the channels that were the largest still are
        const auto largest = [](Rgb colour, int shift) { return (colour >> shift & 0xFF) >= (colour >> 16 & 0xFF) &&
                                                                 (colour >> shift & 0xFF) >= (colour >> 8 & 0xFF) &&
                                                                 (colour >> shift & 0xFF) >= (colour & 0xFF); };
        for (int shift : {16, 8, 0}) {
            if (largest(c.design, shift)) {
                EXPECT_TRUE(largest(shown, shift)) << shift;
            }
        }
    }
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x0000FF, 0x0000FF), 1.0, 1e-9);
}

void ExpectReadable(const TControl& control, const std::string& path)
{
    const ShownColours shown = TextColoursOf(control);
    EXPECT_GE(ContrastRatio(shown.text, shown.background), kReadableContrast)
        << path << ": text " << std::hex << shown.text << " on " << shown.background;
    if (const auto* container = dynamic_cast<const TWinControl*>(&control)) {
        int index = 0;
        for (const auto& child : container->Controls())
            ExpectReadable(*child, path + "/" + std::to_string(index++));
    }
}

void ExpectBothWindowsReadable()
{
    testing::Shell shell("/usr/bin/tarvel-repair", testing::BoxRecording::Off);
    TForm1* repairs = nullptr;
    TCheckForm* check = nullptr;
    shell.CreateForm(repairs);
    shell.CreateForm(check);
    ExpectReadable(*repairs, "repairs window");
    ExpectReadable(*check, "check window");
    // the blue of the group captions stays blue
    const ShownColours caption = TextColoursOf(*repairs->GroupBox1);
    EXPECT_GT(caption.text & 0xFF, caption.text >> 16 & 0xFF) << std::hex << caption.text;
}

TEST(ReadableText, EveryTextOfBothWindowsReadsUnderTheDesktopTheme) { ExpectBothWindowsReadable(); }

TEST(ReadableText, EveryTextOfBothWindowsReadsUnderADarkTheme)
{
    testing::DarkDesktopTheme dark;
    ExpectBothWindowsReadable();
}

}  // namespace
}  // namespace tarvel
