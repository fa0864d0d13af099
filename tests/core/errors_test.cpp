// The texts errors are reported with: the engine's message made of its lines,
// and the "." rule of the exception report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/bytestrings.h"
#include "data/errors.h"

namespace tarvel {
namespace {

TEST(EngineMessage, LinesTrimmedWithEmptiesAndRepeatsLeftOut)
{
    const struct {
        std::vector<std::string> lines;
        std::string message;
    } cases[] = {
        {{"Table does not exist.", "File: /data/other.dbf"}, "Table does not exist.\nFile: /data/other.dbf"},
        {{"  Index is damaged. \t", "", "   ", "File: a.mdx\r\n"}, "Index is damaged.\nFile: a.mdx"},
        {{"Same", "Other", " Same "}, "Same\nOther"},
        {{"", " "}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ComposeEngineMessage(c.lines), c.message);
}

TEST(ExceptionReport, FullStopAfterALastByteAboveTheDot)
{
    const struct {
        std::string message;
        std::string text;
    } cases[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"Index does not exist. Index: UNO", "Index does not exist. Index: UNO."},
        {"Question?", "Question?."},
        {"Colon:", "Colon:."},
        {"Already.", "Already."},
        {"Done!", "Done!"},
        {"(note)", "(note)"},
        {"blank ", "blank "},
        {"slash/", "slash/."},
        {"\xB9", "\xB9."},  // bytes above 127 sort after "."
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExceptionReportText(c.message), c.text) << c.message;
}

// A refused text is quoted with its control bytes as "?": an escape sequence
// in an IMAGE line never reaches the terminal or the box raw.
TEST(ConversionError, QuotesControlBytesAsQuestionMarks)
{
    try {
        StrToInt(std::string("4\x1B]0;x\x07\x7F\x00\t2\xB9", 12));
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'4?]0;x????2\xB9' is not a valid integer value");
    }
}

}  // namespace
}  // namespace tarvel
