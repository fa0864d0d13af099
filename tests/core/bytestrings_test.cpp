// The byte-string operations as the repairs apply them to lines.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "data/bytestrings.h"
#include "data/errors.h"

namespace tarvel {
namespace {

TEST(ByteStrings, Pos)
{
    struct Case {
        std::string pattern, text;
        int expected;
    } const cases[] = {
        {";", "1 ; abc ; d", 3},   {" ; ", "1 ; abc ; d", 2}, {"d", "1 ; abc ; d", 11},
        {"", "abc", 0},           {"a", "", 0},             {"", "", 0},
        {"abcd", "abc", 0},       {"B", "abc", 0},          {"\xB9", "name \xB9" "12", 6},
        {"ab", "aab", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Pos(c.pattern, c.text), c.expected) << c.pattern << " in " << c.text;
}

TEST(ByteStrings, Copy)
{
    struct Case {
        int64_t start, count;
        std::string expected;
    } const cases[] = {
        {1, 3, "abc"}, {2, 2, "bc"},  {0, 2, "ab"},  {-5, 1, "a"},        {4, 10, "def"},
        {6, 1, "f"},   {7, 1, ""},    {3, 0, ""},    {3, -1, ""},         {1, INT64_MAX, "abcdef"},
        {INT64_MAX, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Copy("abcdef", c.start, c.count), c.expected) << c.start << "," << c.count;
    EXPECT_EQ(Copy("", 1, 1), "");
}

TEST(ByteStrings, TrimRemovesBlanksAndControlsOnly)
{
    struct Case {
        std::string text, expected;
    } const cases[] = {
        {"  a b  ", "a b"},
        {"\t\r\n a\x01", "a"},
        {std::string("\0x\0", 3), "x"},
        {" \t \t", ""},
        {"", ""},
        {"\xA0" "a\xA0", "\xA0" "a\xA0"},  // no-break space is no blank here
        {"\xFF", "\xFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.text), c.expected);
        EXPECT_EQ(TrimView(c.text), c.expected);
    }
}

TEST(ByteStrings, StrToIntAcceptsDecimalAndHex)
{
    struct Case {
        std::string text;
        int32_t expected;
    } const cases[] = {
        {"0", 0},
        {"42", 42},
        {" 42", 42},
        {"   -7", -7},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$1F", 31},
        {"$1f", 31},
        {" $a", 10},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$000000000001", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
}

TEST(ByteStrings, StrToIntRefusesEverythingElse)
{
    const std::string refused[] = {
        "",       " ",      "-",         "+",           "$",          "+-1",   "--1",
        "-$1F",   "+$1",    "4 2",       "42 ",         "\t42",       "42\r",  "1.0",
        "0x1F",   "$1G",    "2147483648", "-2147483649", "99999999999", "$100000000",
        std::string("4\0", 2),
    };
    for (const std::string& text : refused) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& error) {
            std::string shown = text;  // "\t42" is quoted as "?42"
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20) c = '?';
            EXPECT_EQ(error.Message(), "'" + shown + "' is not a valid integer value");
        }
    }
}

TEST(ByteStrings, IntToStr)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(42), "42");
    EXPECT_EQ(IntToStr(-7), "-7");
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToStr(INT32_MAX), "2147483647");
}

TEST(ByteStrings, ExtractFilePathByEitherRule)
{
    struct Case {
        std::string name;
        PathRule rule;
        std::string expected;
    } const cases[] = {
        {"/data/img/image.txt", PathRule::Posix, "/data/img/"},
        {"image.txt", PathRule::Posix, ""},
        {"/", PathRule::Posix, "/"},
        {"C:\\dir\\image.txt", PathRule::Posix, ""},
        {"C:\\dir\\image.txt", PathRule::Windows, "C:\\dir\\"},
        {"C:image.txt", PathRule::Windows, "C:"},
        {"C:", PathRule::Windows, "C:"},
        {"image.txt", PathRule::Windows, ""},
        {"/data/image.txt", PathRule::Windows, "/data/"},
        {"C:\\dir/sub\\image.txt", PathRule::Windows, "C:\\dir/sub\\"},
        {"C:\\dir\\sub/image.txt", PathRule::Windows, "C:\\dir\\sub/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractFilePath(c.name, c.rule), c.expected) << c.name;
    EXPECT_EQ(ExtractFilePath("dir/x"), "dir/");  // this platform's rule
}

}  // namespace
}  // namespace tarvel
