#pragma once
// The layout of a dBASE table file (.dbf) held in memory: header, field
// descriptors (32 bytes for dBASE III+/IV/5, 48 bytes for dBASE 7) and fixed
// length records.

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
    // Reads the layout of `data`, which must outlive this object; a truncated
    // or damaged file, or one whose fields do not fill its records exactly,
    // raises EDBEngineError naming `fileName`.
    DbfFile(std::string_view data, const std::string& fileName);

    uint32_t RecordCount() const { return recordCount_; }
    const std::vector<DbfField>& Fields() const { return fields_; }
    // The code page named by the language driver; 0 when it names none.
    int DriverCodePage() const { return driverCodePage_; }
    // Record `recordNumber` (1-based, at most RecordCount()).
    std::string_view Record(uint32_t recordNumber) const;
    bool Deleted(uint32_t recordNumber) const { return Record(recordNumber)[0] == '*'; }
    // The field with that name, letter case ignored; nullptr when absent.
    const DbfField* FindField(std::string_view name) const;

private:
    void ReadFields(size_t first, size_t descriptorSize, const std::string& fileName);

    std::string_view data_;
    uint32_t recordCount_ = 0;
    size_t headerLength_ = 0;
    size_t recordLength_ = 0;
    int driverCodePage_ = 0;
    std::vector<DbfField> fields_;
};

// ASCII letter case ignored.
bool SameName(std::string_view a, std::string_view b);

}  // namespace tarvel::dbf
