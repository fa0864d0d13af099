#pragma once
// The layout of a dBASE table file (.dbf): header, field descriptors (32
// bytes for dBASE III+/IV/5, 48 bytes for dBASE 7) and where its fixed length
// records lie.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::dbf {

struct DbfField {
    std::string name;    // as stored (letter case kept)
    char type = 'C';
    size_t width = 0;    // character fields may be wider than 255 bytes
    size_t offset = 0;   // within the record; byte 0 is the deletion flag
};

class DbfFile {
public:
    // The bytes a header may take: read at least these (or the whole file).
    static constexpr size_t kMaxHeader = 0x10000;

    // Reads the layout from `start`, the file's first kMaxHeader bytes (or
    // all of a shorter file) of the fileSize it has; a truncated or damaged
    // file, or one whose fields do not fill its records exactly, raises
    // EDBEngineError naming `fileName`.
    DbfFile(std::string_view start, uint64_t fileSize, const std::string& fileName);

    uint32_t RecordCount() const { return recordCount_; }
    const std::vector<DbfField>& Fields() const { return fields_; }
    // The code page named by the language driver; 0 when it names none.
    int DriverCodePage() const { return driverCodePage_; }
    size_t RecordLength() const { return recordLength_; }
    // Where record `recordNumber` (1-based, at most RecordCount()) starts in the file.
    uint64_t RecordOffset(uint32_t recordNumber) const
    {
        return headerLength_ + uint64_t{recordNumber - 1} * recordLength_;
    }
    static bool Deleted(std::string_view record) { return !record.empty() && record[0] == '*'; }
    // The field with that name, letter case ignored; nullptr when absent.
    const DbfField* FindField(std::string_view name) const;

private:
    void ReadFields(size_t first, size_t descriptorSize, const std::string& fileName);

    std::string_view data_;  // the file's start, while the layout is read
    uint32_t recordCount_ = 0;
    size_t headerLength_ = 0;
    size_t recordLength_ = 0;
    int driverCodePage_ = 0;
    std::vector<DbfField> fields_;
};

// ASCII letter case ignored.
bool SameName(std::string_view a, std::string_view b);

}  // namespace tarvel::dbf
