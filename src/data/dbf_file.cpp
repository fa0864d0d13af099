#include "data/dbf_file.h"

#include <cstdio>

#include "data/codepage.h"
#include "data/dbf_bytes.h"
#include "data/dbf_errors.h"

namespace tarvel::dbf {

namespace {

constexpr size_t kHeaderSize = 32;
constexpr uint8_t kDescriptorEnd = 0x0D;

[[noreturn]] void Damaged(const std::string& what, const std::string& fileName)
{
    RaiseEngineError(kDamagedTable, "Table is damaged: " + what + ".", fileName);
}

// The width of a field in a 32-byte descriptor. Clipper and FoxPro store a
// character field's width above 255 with its high byte in the decimal-count
// byte; dBASE leaves that byte 0 for character fields, so both read alike.
size_t Width(const Bytes& header, size_t descriptor, char type)
{
    const size_t low = header.U8(descriptor + 16);
    return type == 'C' ? low + 256 * size_t{header.U8(descriptor + 17)} : low;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

DbfFile::DbfFile(std::string_view start, uint64_t fileSize, const std::string& fileName) : data_(start)
{
    const Bytes bytes(start);
    if (bytes.Size() < kHeaderSize) Damaged("the file is shorter than a table header", fileName);

    const uint8_t version = bytes.U8(0);
    recordCount_ = bytes.U32(4);
    headerLength_ = bytes.U16(8);
    recordLength_ = bytes.U16(10);
    if (headerLength_ > bytes.Size()) Damaged("the file ends within its header", fileName);
    if (recordLength_ < 2) Damaged("the record length is " + std::to_string(recordLength_), fileName);

    // Bits 0-2 of the version byte: 3 for dBASE III+/IV/5, 4 for dBASE 7.
    switch (version & 0x07) {
    case 3:
        driverCodePage_ = CodePageOfLanguageId(bytes.U8(29));
        ReadFields(kHeaderSize, 32, fileName);
        break;
    case 4:
        if (headerLength_ < 68) Damaged("the header is too short for a dBASE 7 table", fileName);
        driverCodePage_ = CodePageOfDriverName(bytes.CString(32, 32));
        if (!driverCodePage_) driverCodePage_ = CodePageOfLanguageId(bytes.U8(29));
        ReadFields(68, 48, fileName);
        break;
    default: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "$%02X", version);
        RaiseEngineError(kDamagedTable, std::string("Not a dBASE table (version byte ") + hex + ").", fileName);
    }
    }

    const uint64_t needed = headerLength_ + static_cast<uint64_t>(recordCount_) * recordLength_;
    if (needed > fileSize)
        Damaged("the file is shorter than its " + std::to_string(recordCount_) + " records", fileName);
    data_ = {};
}

void DbfFile::ReadFields(size_t first, size_t descriptorSize, const std::string& fileName)
{
    const Bytes header(data_.substr(0, headerLength_));
    const bool level7 = descriptorSize == 48;
    const size_t nameSize = level7 ? 32 : 11;
    size_t recordOffset = 1;
    for (size_t at = first; at < headerLength_ && header.U8(at) != kDescriptorEnd; at += descriptorSize) {
        if (!header.Has(at, descriptorSize)) Damaged("a field descriptor crosses the end of the header", fileName);
        DbfField field;
        field.name = std::string(header.CString(at, nameSize));
        field.type = static_cast<char>(header.U8(at + (level7 ? 32 : 11)));
        field.width = level7 ? header.U8(at + 33) : Width(header, at, field.type);
        field.offset = recordOffset;
        if (field.width == 0) Damaged("field " + field.name + " has no width", fileName);
        recordOffset += field.width;
        fields_.push_back(std::move(field));
    }
    if (fields_.empty()) Damaged("it describes no fields", fileName);
    // Offsets follow from the widths alone, so a layout that does not fill the
    // record exactly would put later fields at the wrong bytes.
    if (recordOffset != recordLength_)
        Damaged("the record length is " + std::to_string(recordLength_) + ", but the deletion flag and the fields take " +
                    std::to_string(recordOffset),
                fileName);
}

const DbfField* DbfFile::FindField(std::string_view name) const
{
    for (const auto& field : fields_)
        if (SameName(field.name, name)) return &field;
    return nullptr;
}

}  // namespace tarvel::dbf
