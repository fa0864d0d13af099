// The file-name field: the file name its text yields, the browse button's
// starting folder and the quoting of picked names.

#include <algorithm>
#include <vector>

#include "filename.h"
#include "temp_files.h"
#include "window_fixture.h"

namespace tarvel {
namespace {

class FileNameFieldTest : public ::testing::Test {
protected:
    FileNameFieldTest()
    {
        blankFolder_ = dir_ / "Мои данные";
        std::filesystem::create_directories(testing::FileSystemPath(blankFolder_));
        existing_ = dir_ / "Мои данные/image.001";
        testing::Write(existing_, "");
    }

    testing::Shell shell_{"tarvel-repair", testing::BoxRecording::Off};  // no box is expected here
    testing::WindowTempDir dir_;
    std::string blankFolder_;  // "<dir>/Мои данные", which holds image.001
    std::string existing_;     // "<dir>/Мои данные/image.001"
    TForm form_;
    TFilenameEdit* field_ = new TFilenameEdit(&form_, "t", "All|*.*");
};

struct NameCase {
    std::string text;
    std::string fileName;
};

TEST_F(FileNameFieldTest, FileNameOfTheText)
{
    const std::string missing = dir_ / "Мои файлы/image.001";
    const std::string missingHead = dir_ / "Мои";
    const NameCase cases[] = {
        {"", ""},
        {" ", ""},
        {" \t  ", ""},
        {existing_, existing_},                      // an existing file with a blank, unquoted
        {'"' + existing_ + '"', existing_},          // quoted path with a blank
        {'"' + missing + '"', missing},              // quoted missing path
        {missing, missingHead},                      // unquoted missing path with a blank
        {blankFolder_, missingHead},                 // a folder is no file
        {"   image.001 x", "image.001"},             // leading blanks
        {" \"\" \"\"image.001", "image.001"},        // empty quote pairs skipped
        {"a\"b c\"d e", "ab cd"},                    // quotes inside an item
        {"\"a b", "a b"},                            // an unclosed quote runs to the end
        {"\"\"", ""},                                // only quotes
        {"Образ.001 ещё", "Образ.001"},              // Cyrillic name
        {' ' + existing_, existing_},                // typed after a leading blank
        {" \t" + existing_ + "  ", existing_},       // blanks at both ends
        {' ' + missing, missingHead},                // no such file: cut at its blank
        {' ' + blankFolder_ + ' ', missingHead},     // a folder, trimmed, is still no file
    };
    for (const NameCase& c : cases) {
        field_->SetText(c.text);
        EXPECT_EQ(field_->FileName(), c.fileName) << c.text;
    }
}

// Windows takes "image.001 " and "image.001." for image.001: the file name
// is the name without them, so that no result is named "image.001 .new".
// Elsewhere such a text names a file of its own, or none.
TEST_F(FileNameFieldTest, BlanksAndDotsThatWindowsDropsLeaveTheFileName)
{
    for (const std::string end : {" ", ".", ". ", "  .."}) {
#ifndef _WIN32
        testing::Write(existing_ + end, "");
#endif
        field_->SetText(existing_ + end);
#ifdef _WIN32
        EXPECT_EQ(field_->FileName(), existing_) << '"' << end << '"';
        field_->SetText(' ' + existing_ + end);  // trimmed: the same
        EXPECT_EQ(field_->FileName(), existing_) << '"' << end << '"';
#else
        EXPECT_EQ(field_->FileName(), existing_ + end) << '"' << end << '"';
#endif
    }
}

TEST_F(FileNameFieldTest, FileNameIsReadAfreshEachTime)
{
    const std::string later = dir_ / "later file";
    field_->SetText(later);
    EXPECT_EQ(field_->FileName(), dir_ / "later");
    testing::Write(later, "");
    EXPECT_EQ(field_->FileName(), later);
}

TEST_F(FileNameFieldTest, BrowseQuotesAPickedNameWithABlankAndRemembersItsFolder)
{
    std::vector<BrowseStart> starts;
    std::string answer = existing_;
    field_->PickFile = [&](TFilenameEdit&, const BrowseStart& start) {
        starts.push_back(start);
        return answer;
    };

    field_->Browse();
    EXPECT_EQ(field_->Text(), '"' + existing_ + '"');
    EXPECT_EQ(field_->FileName(), existing_);
    EXPECT_EQ(field_->LastFolder(), blankFolder_);

    // a preset name starts in its own folder
    answer.clear();  // Cancel
    field_->Browse();
    EXPECT_EQ(field_->Text(), '"' + existing_ + '"');
    EXPECT_EQ(starts.back().folder, blankFolder_);
    EXPECT_EQ(starts.back().presetName, "image.001");

    // an empty field starts where the last pick was
    field_->SetText("");
    field_->Browse();
    EXPECT_EQ(starts.back().folder, blankFolder_);
    EXPECT_EQ(starts.back().presetName, "");
    EXPECT_EQ(starts.front().folder, "");  // nothing picked before the first browse
}

TEST_F(FileNameFieldTest, BrowsePutsANameWithoutBlankAsIs)
{
    field_->PickFile = [](TFilenameEdit&, const BrowseStart&) { return std::string("/data/image.001"); };
    field_->Browse();
    EXPECT_EQ(field_->Text(), "/data/image.001");
    EXPECT_EQ(QuotedIfBlank("\"/a b\""), "\"/a b\"");
}

TEST_F(FileNameFieldTest, AltDownBrowses)
{
    int browses = 0;
    field_->PickFile = [&](TFilenameEdit&, const BrowseStart&) {
        ++browses;
        return std::string();
    };
    testing::ShowPlain(form_);
    field_->SetFocus();
    testing::Type(form_, testing::Key::Down, testing::kAlt);
    testing::Type(form_, testing::Key::Down);
    EXPECT_EQ(browses, 1);
    EXPECT_TRUE(field_->Focused());
}

// A name in the system's separators.
std::string Native(std::string name)
{
#ifdef _WIN32
    std::replace(name.begin(), name.end(), '/', '\\');
#endif
    return name;
}

// Russian folders with blanks, a short one and one past 300 characters: an
// existing file there is taken whole, typed unquoted, and its folder is where
// the next browse starts.
TEST_F(FileNameFieldTest, ANameInARussianFolderIsTakenWhole)
{
    for (const std::string& folder : testing::RussianFolders(dir_.Path())) {
        SCOPED_TRACE(folder.size());
        const std::string image = folder + "/образ склада.001";
        testing::Write(image, "");
        field_->SetText(image);
        EXPECT_EQ(field_->FileName(), image);

        const BrowseStart start = BrowseStartFor(image, "/last");
        EXPECT_EQ(start.folder, folder);
        EXPECT_EQ(start.presetName, "образ склада.001");

        field_->PickFile = [&](TFilenameEdit&, const BrowseStart&) { return image; };
        field_->Browse();
        EXPECT_EQ(field_->FileName(), image);
        EXPECT_EQ(field_->LastFolder(), Native(folder));
    }
}

struct StartCase {
    std::string fileName;
    std::string folder;
    std::string preset;
};

TEST_F(FileNameFieldTest, BrowseStart)
{
    const StartCase cases[] = {
        {existing_, blankFolder_, "image.001"},                 // an existing folder
        {"/no/such/dir/x.dbf", "/last", "x.dbf"},               // a missing folder: the last one
        {"image.001", "/last", "image.001"},                    // no folder part
        {"", "/last", ""},                                      // empty
        {"a|b", "/last", ""},                                   // ill-formed
    };
    for (const StartCase& c : cases) {
        const BrowseStart start = BrowseStartFor(c.fileName, "/last");
        EXPECT_EQ(start.folder, c.folder) << c.fileName;
        EXPECT_EQ(start.presetName, c.preset) << c.fileName;
    }
}

}  // namespace
}  // namespace tarvel
