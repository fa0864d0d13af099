// The repair searched line by line, as it was first written: the second input
// is read again from its start for every line. Kept as the reference that
// the indexed engine is held to.

#include "reference_engines.h"

#include "repairs/restore_backup.h"

#include <string_view>

#include "data/bytestrings.h"
#include "data/linefile.h"

namespace tarvel::reference {

namespace {

// The pieces of an IMAGE line cut at its first two ";" (1-based positions).
// key is the record type with its blanks and the first ";"; middle is the text
// between the first and the second ";"; tail is the second ";" and all after it.
struct LinePieces {
    std::string key;
    std::string middle;
    std::string tail;
};

// False when the line holds fewer than two ";" (it is left out of the output).
bool CutLine(std::string_view line, LinePieces& pieces)
{
    const int p = Pos(";", line);
    if (p == 0) return false;
    pieces.key = Copy(line, 1, p);
    // The rest is the whole remainder of the line, however long.
    const std::string rest = Copy(line, p + 1, static_cast<int64_t>(line.size()));
    const int q = Pos(";", rest);
    if (q == 0) return false;
    pieces.middle = Copy(rest, 1, q - 1);
    pieces.tail = Copy(rest, q, static_cast<int64_t>(rest.size()));
    return true;
}

// A backup line matches when it starts with the key and the tail first occurs
// in it beyond position 10, i.e. after a UNO field of the usual width.
bool Matches(std::string_view backupLine, const LinePieces& pieces)
{
    return Pos(pieces.key, backupLine) == 1 && Pos(pieces.tail, backupLine) > 10;
}

// Searches the backup from its start; the first matching line in file order wins.
bool FindInBackup(LineFile& backup, const LinePieces& pieces, std::string& found)
{
    TextSeek(backup, 0);
    do {
        backup.ReadLine(found);
        if (Matches(found, pieces)) return true;
    } while (!backup.Eof());
    return false;
}

}  // namespace

void RestoreFromBackup(const std::string& imageName, const std::string& backupName,
                       const LineHook& afterLine)
{
    LineFile output;
    LineFile input;
    LineFile backup;
    output.Bind(ImageOutputName(imageName));
    input.Bind(imageName);
    backup.Bind(backupName);

    backup.OpenRead();
    input.OpenRead();
    output.Create();

    std::string line;
    std::string backupLine;
    LinePieces pieces;
    // The end test follows each line, so an empty input still yields one (empty) line.
    do {
        input.ReadLine(line);
        if (CutLine(line, pieces)) {
            if (FindInBackup(backup, pieces, backupLine))
                output.WriteLine(backupLine + " ***");
            else
                output.WriteLine(pieces.key + pieces.middle + pieces.tail);
        }
        if (afterLine) afterLine();
    } while (!input.Eof());

    backup.Close();
    input.Close();
    output.Close();
}

}  // namespace tarvel::reference
