#include "repairs/check.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "data/byte_string_hash.h"
#include "data/bytestrings.h"
#include "data/errors.h"
#include "data/linefile.h"
#include "data/syscalls.h"
#include "data/table.h"
#include "repairs/attribute_presence.h"
#include "repairs/image_line.h"
#include "repairs/rebuild_struct.h"
#include "repairs/repair_output.h"
#include "repairs/restore_backup.h"
#include "repairs/restore_table.h"

namespace tarvel {

namespace {

using image_line::TableCannotCut;
using image_line::UnoField;
using image_line::UnoLost;

constexpr const char* kOutOfMemory = "Out of memory.";

// Runs one part of the check; an error that ends it becomes the part's failure.
template <class Figures, class Body>
CheckPart<Figures> RunPart(Body body)
{
    CheckPart<Figures> part;
    try {
        part.figures = body();
    } catch (const Exception& error) {
        part.failure = ExceptionReportText(error.Message());
        part.failedFile = error.FileConcerned();
    } catch (const std::bad_alloc&) {
        part.figures.reset();
        part.failure = kOutOfMemory;
    } catch (const std::exception& error) {
        part.failure = ExceptionReportText(error.what());
    }
    if (part.figures) {
        part.failure.clear();
        part.failedFile.clear();
    }
    return part;
}

// A line whose UNO a repair's line gives back: its UNO field changes to one
// that is neither empty nor all zeros.
bool UnoGivenBack(std::string_view input, std::string_view output)
{
    const auto newField = UnoField(output);
    if (!newField) return false;
    const std::string_view newUno = TrimView(*newField);
    if (newUno.empty() || UnoLost(newUno)) return false;
    const auto oldField = UnoField(input);
    return !oldField || TrimView(*oldField) != newUno;
}

constexpr int64_t kStartLooked = 64 * 1024;  // where NUL bytes tell that a file holds no text

// Follows a file's lines from its start: NUL bytes within its first 64 KiB.
class StartLook {
public:
    void Line(std::string_view line)
    {
        if (read_ >= kStartLooked) return;
        const std::string_view start = line.substr(0, static_cast<size_t>(kStartLooked - read_));
        if (start.find('\0') != std::string_view::npos) nulBytes_ = true;
        read_ += static_cast<int64_t>(line.size()) + 2;  // with its line end
    }
    bool NulBytes() const { return nulBytes_; }
    bool Done() const { return read_ >= kStartLooked; }

private:
    int64_t read_ = 0;
    bool nulBytes_ = false;
};

// An item's record type and its text from the second ";" on, as one print:
// what a backup line must share with an IMAGE line to restore it.
std::optional<uint64_t> ItemTextPrint(std::string_view line)
{
    const auto pieces = image_line::CutForBackup(line);
    if (!pieces) return std::nullopt;
    const std::string_view type = TrimView(pieces->key.substr(0, pieces->key.size() - 1));  // without its ";"
    return (HashBytes(type) * 0x9E3779B97F4A7C15ull) ^ HashBytes(pieces->tail);
}

// Reads the IMAGE file line by line as the repairs do, for a part that
// follows the engine's lines. An empty file has no lines.
class ImageReader {
public:
    explicit ImageReader(const std::string& imageName)
    {
        file_.Bind(imageName);
        file_.OpenRead();
    }
    bool Next(std::string& line)
    {
        if (file_.Eof()) return false;
        file_.ReadLine(line);
        return true;
    }

private:
    LineFile file_;
};

// What the IMAGE's pass learns beside its figures.
struct ImageLines {
    std::vector<bool> lostUno;        // per line
    std::vector<uint64_t> itemTexts;  // the item texts' prints, sorted, each once; when asked for
};

ImageFigures CountImage(const std::string& imageName, const LineHook& afterLine, bool itemTexts, ImageLines& lines)
{
    ImageFigures figures;
    ImageReader reader(imageName);
    StartLook start;
    std::string line;
    while (reader.Next(line)) {
        ++figures.lines;
        start.Line(line);
        bool lost = false;
        if (const auto uno = UnoField(line)) {
            ++figures.itemLines;
            lost = UnoLost(*uno);
            if (lost) ++figures.lostUno;
            if (TableCannotCut(line)) ++figures.uncut;
            if (itemTexts) lines.itemTexts.push_back(*ItemTextPrint(line));
        } else {
            ++figures.uncut;
        }
        lines.lostUno.push_back(lost);
        if (afterLine) afterLine();
    }
    figures.nulBytes = start.NulBytes();
    std::sort(lines.itemTexts.begin(), lines.itemTexts.end());
    lines.itemTexts.erase(std::unique(lines.itemTexts.begin(), lines.itemTexts.end()), lines.itemTexts.end());
    return figures;
}

// Whether a backup looks like an IMAGE file: an item line, no NUL bytes near its start.
bool BackupLooksLikeImage(const std::string& backupName)
{
    ImageReader reader(backupName);
    StartLook start;
    bool itemLine = false;
    std::string line;
    while ((!itemLine || !start.Done()) && reader.Next(line)) {
        start.Line(line);
        if (UnoField(line)) itemLine = true;
    }
    return itemLine && !start.NulBytes();
}

// An engine reads one empty line from an empty file, which is no line of
// the IMAGE: whether the IMAGE the engine read as one empty line was empty.
bool OneEmptyLineWasNone(const std::string& imageName, int64_t linesRead, bool lastLineEmpty)
{
    if (linesRead != 1 || !lastLineEmpty) return false;
    ImageReader reader(imageName);
    std::string line;
    return !reader.Next(line);
}

// The engine writes a line for an input line before it calls afterLine; the
// line it gave to lineRead is the input line it decided on.
BackupFigures CountBackup(const std::string& imageName, const std::string& backupName, const LineHook& afterLine,
                          LineOutcomes& outcomes)
{
    BackupFigures figures;
    outcomes.clear();
    const std::string* read = nullptr;  // the engine's line, until it reads the next
    int64_t linesRead = 0;
    bool lastLineEmpty = false;
    std::string written;
    bool anyWritten = false;
    const auto lineRead = [&](const std::string& line) {
        read = &line;
        ++linesRead;
        lastLineEmpty = line.empty();
    };
    const auto lineWritten = [&](std::string_view line) {
        written.assign(line);
        anyWritten = true;
    };
    const LineHook lineDone = [&] {
        const std::string& input = *read;
        if (!anyWritten) {
            ++figures.leftOut;
            outcomes.push_back(kLineLeftOut);
        } else if (written == input) {
            ++figures.unchanged;
            outcomes.push_back(kLineAsItIs);
        } else {
            ++figures.restored;
            if (const auto uno = UnoField(input); uno && UnoLost(*uno)) ++figures.restoredLostUno;
            const bool givenBack = UnoGivenBack(input, written);
            if (givenBack) ++figures.unosGivenBack;
            outcomes.push_back(givenBack ? static_cast<uint8_t>(kLineMarked | kLineUnoGivenBack) : kLineMarked);
        }
        anyWritten = false;
        if (afterLine) afterLine();
    };
    DiscardedOutput output(lineWritten);
    RestoreFromBackupTo(imageName, backupName, output, lineDone, lineRead);
    // The empty line never cuts: it was counted as left out.
    if (OneEmptyLineWasNone(imageName, linesRead, lastLineEmpty)) {
        --figures.leftOut;
        outcomes.pop_back();
    }
    figures.backupLooksLikeImage = BackupLooksLikeImage(backupName);
    return figures;
}

TableFigures CountTable(const std::string& imageName, const std::string& tableName,
                        const std::string& attribute, const LineHook& afterLine, LineOutcomes& outcomes)
{
    TableFigures figures;
    outcomes.clear();
    TTable otherTable;
    otherTable.SetTableName(tableName);
    otherTable.Open();
    RequireAttributeInTable(otherTable, AttributeName(attribute));
    TableRunHooks hooks;
    bool confirmed = false;  // the line about to be written
    hooks.lineDecided = [&figures, &confirmed](TableLineDecision decision) {
        switch (decision) {
        case TableLineDecision::Fixed: ++figures.fixed; break;
        case TableLineDecision::Confirmed:
            ++figures.confirmed;
            confirmed = true;
            break;
        case TableLineDecision::Unconfirmed: ++figures.unconfirmed; break;
        case TableLineDecision::NotConsulted: break;
        }
    };
    // Every input line is written once, fixed or not: the line read is kept
    // as it was, for the engine changes its own in place.
    std::string input;
    int64_t linesRead = 0;
    hooks.lineRead = [&input, &linesRead](const std::string& line) {
        input.assign(line);
        ++linesRead;
    };
    hooks.lineWritten = [&](const std::string& written) {
        uint8_t outcome = kLineAsItIs;
        if (written != input) {
            outcome = kLineMarked;
            if (UnoGivenBack(input, written)) {
                outcome |= kLineUnoGivenBack;
                ++figures.unosGivenBack;
            }
        }
        if (confirmed) outcome |= kLineConfirmed;
        outcomes.push_back(outcome);
        confirmed = false;
        if (afterLine) afterLine();
    };
    DiscardedOutput output(nullptr);
    RestoreFromTableTo(otherTable, imageName, AttributeName(attribute), output, hooks);
    if (OneEmptyLineWasNone(imageName, linesRead, input.empty())) outcomes.pop_back();
    return figures;
}

int64_t LeadingTabs(std::string_view line)
{
    const size_t end = line.find_first_not_of('\t');
    return static_cast<int64_t>(end == std::string_view::npos ? line.size() : end);
}

// Lines out of step between two files, by a 64-bit print of their bytes: the
// prints of each side are kept in a flat list and sorted once, which then
// tells how many lines of each side have no equal line on the other. Two
// lines that differ share a print with a chance of one in 2^64.
class LineBalances {
public:
    void Add(std::string_view line, int64_t change) { (change > 0 ? inFile_ : rebuilt_).push_back(HashBytes(line)); }

    // The lines of the rebuilt outline, and of the file, that no equal line
    // of the other side matches; the lists are emptied.
    std::pair<int64_t, int64_t> Unmatched()
    {
        SortPrints(rebuilt_);
        SortPrints(inFile_);
        int64_t onlyRebuilt = 0;
        int64_t onlyInFile = 0;
        size_t a = 0;
        size_t b = 0;
        while (a < rebuilt_.size() || b < inFile_.size()) {
            if (b == inFile_.size() || (a < rebuilt_.size() && rebuilt_[a] < inFile_[b])) {
                ++onlyRebuilt;
                ++a;
            } else if (a == rebuilt_.size() || inFile_[b] < rebuilt_[a]) {
                ++onlyInFile;
                ++b;
            } else {
                ++a;
                ++b;
            }
        }
        rebuilt_ = {};
        inFile_ = {};
        return {onlyRebuilt, onlyInFile};
    }

private:
    // By their bytes, 16 bits a pass from the lowest.
    static void SortPrints(std::vector<uint64_t>& prints)
    {
        std::vector<uint64_t> other(prints.size());
        std::vector<size_t> start(size_t{1} << 16);
        for (int shift = 0; shift < 64; shift += 16) {
            std::fill(start.begin(), start.end(), 0);
            for (const uint64_t print : prints) ++start[(print >> shift) & 0xFFFF];
            size_t sum = 0;
            for (size_t& count : start) sum += std::exchange(count, sum);
            for (const uint64_t print : prints) other[start[(print >> shift) & 0xFFFF]++] = print;
            prints.swap(other);
        }
    }

    std::vector<uint64_t> rebuilt_;
    std::vector<uint64_t> inFile_;
};

// Follows the lines of a rebuilt outline: their number and depth, and, with
// a STRUCT file, where they part from its lines. An error in reading the
// file is kept, not raised, so that the rebuild itself still completes.
class OutlineFollower {
public:
    // The file is opened at the first line, once the rebuild has taken its
    // output's name, so that it meets what the rebuild's own reading would.
    explicit OutlineFollower(const std::string* structFile)
    {
        if (!structFile) return;
        comparing_ = true;
        file_.Bind(*structFile);
    }
    OutlineFollower(const OutlineFollower&) = delete;
    OutlineFollower& operator=(const OutlineFollower&) = delete;

    // Compares this outline with the lines of the file that reader reads, so
    // that the file is read once for both: the reader's outline has as many
    // lines, each written just before this one's, and the reader finishes first.
    void ShareFileOf(OutlineFollower& reader)
    {
        reader_ = &reader;
        reader.sharer_ = this;
    }

    void Written(std::string_view line)
    {
        ++figures_.lines;
        figures_.levels = std::max(figures_.levels, LeadingTabs(line) + 1);
        if (!comparing_ || error_) return;
        if (reader_) {
            if (reader_->error_) {
                error_ = reader_->error_;
            } else if (reader_->fileEnded_) {
                Differ(line, std::nullopt);
            } else if (reader_->fileLine_ != line) {
                Differ(line, reader_->fileLine_);
            }
            return;
        }
        Guard([&] {
            OpenOnce();
            if (file_.Eof()) {
                fileEnded_ = true;
                Differ(line, std::nullopt);
            } else {
                file_.ReadLine(fileLine_);
                if (fileLine_ != line) Differ(line, fileLine_);
            }
        });
    }

    // The file's lines beyond the outline's end; call after the rebuild.
    void Finish()
    {
        if (reader_ && reader_->error_) error_ = reader_->error_;
        if (!comparing_ || error_) return;
        if (!reader_) {
            Guard([this] {
                OpenOnce();
                while (!file_.Eof()) {
                    file_.ReadLine(fileLine_);
                    Differ(std::nullopt, fileLine_);
                    if (sharer_) sharer_->Differ(std::nullopt, fileLine_);
                }
                file_.Close();
            });
        }
        // A line of one side with no equal line left on the other is a change;
        // a line whose level changes counts once, as the larger side tells.
        const auto [onlyRebuilt, onlyInFile] = unmatched_.Unmatched();
        difference_.changedLines = std::max(onlyRebuilt, onlyInFile);
        // The same lines in another order still differ.
        if (!difference_.Equal()) difference_.changedLines = std::max<int64_t>(difference_.changedLines, 1);
    }

    const OutlineFigures& Figures() const { return figures_; }
    const OutlineDifference& Difference() const { return difference_; }
    // Raises the error met in reading the STRUCT file, if any.
    void RaiseReadingError() const
    {
        if (error_) std::rethrow_exception(error_);
    }

private:
    void OpenOnce()
    {
        if (!file_.IsOpen()) file_.OpenRead();
    }

    template <class Step>
    void Guard(Step step)
    {
        try {
            step();
        } catch (const Exception&) {
            error_ = std::current_exception();
        }
    }

    void Differ(std::optional<std::string_view> rebuilt, std::optional<std::string_view> inFile)
    {
        if (rebuilt) unmatched_.Add(*rebuilt, -1);
        if (inFile) unmatched_.Add(*inFile, +1);
        if (!difference_.Equal()) return;
        // Where the outline has ended, the place is the one after its last line.
        difference_.firstLine = rebuilt ? figures_.lines : figures_.lines + 1;
        if (rebuilt) difference_.rebuiltLine = std::string(*rebuilt);
        if (inFile) difference_.fileLine = std::string(*inFile);
    }

    bool comparing_ = false;
    LineFile file_;
    std::string fileLine_;
    bool fileEnded_ = false;  // before the outline's last line
    OutlineFollower* reader_ = nullptr;  // the follower that reads the file for this one
    OutlineFollower* sharer_ = nullptr;  // the follower this one reads the file for
    OutlineFigures figures_;
    OutlineDifference difference_;
    // Lines out of step: +1 for each of the file's, -1 for each of the rebuilt outline's.
    LineBalances unmatched_;
    std::exception_ptr error_;
};

StructFigures CountStruct(const CheckRequest& request, const LineHook& afterLine, const PassHook& passStarted)
{
    StructFigures figures;
    if (request.oldStruct) {
        figures.structFile = *request.oldStruct;
    } else {
        figures.structFile = FindStructBeside(request.image);
        figures.structFileFound = !figures.structFile.empty();
    }
    const std::string* structFile = figures.structFile.empty() ? nullptr : &figures.structFile;

    // With a STRUCT file, one reading of the IMAGE rebuilds the outline both
    // with it as the old STRUCT and without it. When that run fails, the
    // outline without it is rebuilt alone, as that rebuild reads no STRUCT file.
    std::optional<OutlineFollower> plain;
    std::optional<CheckPart<OldStructRun>> with;
    OutlineFollower withOld(structFile);
    if (structFile) {
        plain.emplace(structFile);
        plain->ShareFileOf(withOld);
        DiscardedOutput output([&withOld](std::string_view line) { withOld.Written(line); });
        bool rebuilt = false;
        passStarted(CheckPass::OutlineWithOld);
        with = RunPart<OldStructRun>([&] {
            RebuildStructTo(request.image, *structFile, output, afterLine,
                            [&plain](std::string_view line) { plain->Written(line); });
            rebuilt = true;
            withOld.Finish();
            withOld.RaiseReadingError();
            return OldStructRun{withOld.Figures(), withOld.Difference()};
        });
        if (!rebuilt) plain.reset();
    }
    if (!plain) {
        plain.emplace(structFile);
        DiscardedOutput plainOutput([&plain](std::string_view line) { plain->Written(line); });
        passStarted(CheckPass::Outline);
        RebuildStructTo(request.image, "", plainOutput, afterLine);
    }
    plain->Finish();
    figures.outline = plain->Figures();
    if (!structFile) return figures;

    figures.comparison = RunPart<StructComparison>([&] {
        plain->RaiseReadingError();
        StructComparison comparison;
        comparison.without = plain->Difference();
        comparison.with = std::move(*with);
        return comparison;
    });
    return figures;
}

// Lines the rebuild would change: with a STRUCT file, those where the
// outline rebuilt with it differs; without one, every line is new.
std::optional<int64_t> StructChange(const CheckPart<StructFigures>& part)
{
    if (part.Failed()) return std::nullopt;
    const StructFigures& figures = *part.figures;
    if (!figures.comparison) return figures.outline.lines;
    if (figures.comparison->Failed() || figures.comparison->figures->with.Failed()) return std::nullopt;
    return figures.comparison->figures->with.figures->difference.changedLines;
}

std::optional<MostChange> FindMostChange(const CheckReport& report)
{
    std::optional<MostChange> most;
    const auto consider = [&most](Repair repair, std::optional<int64_t> lines) {
        if (lines && *lines > 0 && (!most || *lines > most->lines)) most = MostChange{repair, *lines};
    };
    if (report.backup && !report.backup->Failed()) consider(Repair::RestoreBackup, report.backup->figures->restored);
    if (report.table && !report.table->Failed()) consider(Repair::RestoreTable, report.table->figures->fixed);
    consider(Repair::RebuildStruct, StructChange(report.outline));
    return most;
}

}  // namespace

bool StructFigures::AnyFailed() const
{
    return comparison && (comparison->Failed() || comparison->figures->with.Failed());
}

bool CheckReport::AnyFailed() const
{
    if (image.Failed() || outline.Failed() || outline.figures->AnyFailed()) return true;
    return (backup && backup->Failed()) || (table && table->Failed());
}

namespace {

struct FileBeside {
    std::string name;
    std::string lowerName;  // ASCII letters in lower case
};

// The regular files in the IMAGE file's folder; none when it cannot be listed.
std::vector<FileBeside> FilesBeside(const std::string& imageName)
{
    const std::string folderName = ExtractFilePath(imageName);
    std::vector<sys::FolderEntry> entries;
    if (sys::SystemCalls().ListFolder(folderName.c_str(), entries) != 0) return {};
    std::vector<FileBeside> files;
    for (auto& entry : entries) {
        if (entry.kind != sys::FileKind::Regular) continue;
        std::string lower = entry.name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        files.push_back({std::move(entry.name), std::move(lower)});
    }
    return files;
}

}  // namespace

std::string FindStructBeside(const std::string& imageName)
{
    std::vector<std::string> names;
    for (FileBeside& file : FilesBeside(imageName)) {
        const std::string& lower = file.lowerName;
        if (lower != "struct" && lower.rfind("struct.", 0) != 0) continue;
        if (lower == kStructOutputFileName || IsTemporaryResultName(file.name)) continue;
        names.push_back(std::move(file.name));
    }
    if (names.empty()) return "";
    return ExtractFilePath(imageName) + *std::min_element(names.begin(), names.end());
}

std::string FindTableBeside(const std::string& imageName)
{
    std::vector<std::string> names;
    for (FileBeside& file : FilesBeside(imageName))
        if (file.lowerName == "other.dbf") names.push_back(std::move(file.name));
    return names.size() == 1 ? ExtractFilePath(imageName) + names.front() : "";
}

namespace {

// The files beside the IMAGE that may be an earlier copy of it: named
// "image.*" in any letter case, those the backup field's filter shows
// ("image.ba*") first, each group in name order. The IMAGE itself, its
// repairs' result and any result still being written are passed over.
std::vector<std::string> BackupsBeside(const std::string& imageName)
{
    std::optional<sys::FileId> imageId;
    try {
        imageId = IdentityOfName(imageName);
    } catch (const Exception&) {
    }
    const std::string folder = ExtractFilePath(imageName);
    const std::string result = ImageOutputName(imageName);
    std::vector<std::pair<bool, std::string>> found;  // not shown by the filter, name
    for (FileBeside& file : FilesBeside(imageName)) {
        if (file.lowerName.rfind("image.", 0) != 0 || IsTemporaryResultName(file.name)) continue;
        const std::string name = folder + file.name;
        if (name == imageName || name == result) continue;
        try {
            if (imageId && IdentityOfName(name) == imageId) continue;
        } catch (const Exception&) {
            continue;
        }
        found.emplace_back(file.lowerName.rfind("image.ba", 0) != 0, name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& entry : found) names.push_back(std::move(entry.second));
    return names;
}

// Whether a file's item lines hold at least half of the IMAGE's item texts
// (their prints, sorted); a file that cannot be read holds none.
bool SharesHalfTheItemTexts(const std::string& fileName, const std::vector<uint64_t>& itemTexts)
{
    if (itemTexts.empty()) return false;
    try {
        ImageReader reader(fileName);
        StartLook start;
        std::vector<bool> shared(itemTexts.size());
        size_t sharedCount = 0;
        std::string line;
        while (reader.Next(line)) {
            start.Line(line);
            if (start.NulBytes()) return false;
            const auto print = ItemTextPrint(line);
            if (!print) continue;
            const auto at = std::lower_bound(itemTexts.begin(), itemTexts.end(), *print);
            if (at == itemTexts.end() || *at != *print) continue;
            const size_t index = static_cast<size_t>(at - itemTexts.begin());
            if (!shared[index]) {
                shared[index] = true;
                ++sharedCount;
            }
        }
        return 2 * sharedCount >= itemTexts.size();
    } catch (const std::exception&) {  // an error of the line files, or a line too long to hold
        return false;
    }
}

// Each backup beside the IMAGE that shares its items is checked as the
// backup, in one pass; the one that gives back most UNOs is kept.
std::optional<BackupBeside> BestBackupBeside(const std::string& imageName, const std::vector<uint64_t>& itemTexts,
                                             const LineHook& afterLine, const PassHook& passStarted)
{
    std::optional<BackupBeside> best;
    for (const std::string& name : BackupsBeside(imageName)) {
        if (!SharesHalfTheItemTexts(name, itemTexts)) continue;
        passStarted(CheckPass::Backup);
        BackupBeside candidate{name, {}, {}};
        const CheckPart<BackupFigures> part = RunPart<BackupFigures>(
            [&] { return CountBackup(imageName, name, afterLine, candidate.lines); });
        if (part.Failed() || part.figures->unosGivenBack == 0) continue;
        if (best && part.figures->unosGivenBack <= best->figures.unosGivenBack) continue;
        candidate.figures = *part.figures;
        best = std::move(candidate);
    }
    return best;
}

}  // namespace

void TakeBackupBeside(CheckRequest& request, CheckReport& report)
{
    if (!report.backupBeside) return;
    BackupBeside& beside = *report.backupBeside;
    request.backup = beside.file;
    report.backup = CheckPart<BackupFigures>{beside.figures, "", ""};
    report.lines.backup = std::move(beside.lines);
    report.backupBeside.reset();
    report.mostChange = FindMostChange(report);
    report.plan = PlanRepairs(report);
}

CheckReport CheckData(const CheckRequest& request, const LineHook& afterLine)
{
    return CheckData(request, afterLine, PassHook());
}

CheckReport CheckData(const CheckRequest& request, const LineHook& afterLine, const PassHook& passHook)
{
    const PassHook passStarted = [&passHook](CheckPass pass) {
        if (passHook) passHook(pass);
    };
    CheckReport report;
    ImageLines imageLines;
    passStarted(CheckPass::Image);
    report.image = RunPart<ImageFigures>(
        [&] { return CountImage(request.image, afterLine, !request.backup, imageLines); });
    report.lines.lostUno = std::move(imageLines.lostUno);
    // A file that does not look like an IMAGE file gets no pass of an IMAGE
    // repair: the plan says what it is and has no step.
    const bool imageRead = !report.image.Failed();
    const bool notImage = imageRead && !report.image.figures->LooksLikeImage();
    if (request.backup && !notImage) {
        passStarted(CheckPass::Backup);
        report.backup = RunPart<BackupFigures>(
            [&] { return CountBackup(request.image, *request.backup, afterLine, report.lines.backup); });
    } else if (!request.backup && imageRead && !notImage) {
        report.backupBeside = BestBackupBeside(request.image, imageLines.itemTexts, afterLine, passStarted);
    }
    if (request.table && !notImage) {
        passStarted(CheckPass::Table);
        report.table = RunPart<TableFigures>(
            [&] { return CountTable(request.image, *request.table, request.attribute, afterLine, report.lines.table); });
    }
    report.outline = RunPart<StructFigures>([&] { return CountStruct(request, afterLine, passStarted); });
    report.mostChange = FindMostChange(report);
    report.plan = PlanRepairs(report);
    return report;
}

}  // namespace tarvel
