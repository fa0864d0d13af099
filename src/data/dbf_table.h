#pragma once
// The open table behind TTable: the .dbf held and its records read where they
// are needed (a block of them at a time), the order of the index tag and its
// keys collected once from the .mdx, the field objects and the cursor.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/codepage.h"
#include "data/dbf_file.h"
#include "data/dbf_io.h"
#include "data/mdx_file.h"
#include "data/table.h"

namespace tarvel {

class TableFile {
public:
    // Opens the table ordered by the tag `indexName`; raises EDBEngineError for
    // missing, unreadable or damaged files and EDatabaseError when the tag is
    // absent.
    TableFile(const std::string& path, const std::string& indexName);
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    void First();
    void Next();
    bool Eof() const { return eof_; }
    // See TTable::FindKey.
    bool FindKey(const std::string& ansiKey);
    TStringField* FindField(std::string_view name) const;

    // The current record's bytes; empty with no current record. Valid until
    // the next record is read.
    std::string_view CurrentRecord() const;

    // For a repair that reads the whole table at once: the live records in
    // tag order (their record numbers and keys), and every live record read
    // in file order, a large block at a time.
    size_t LiveCount() const { return records_.size(); }
    // Records in the file, deleted ones included: record numbers go up to it.
    uint32_t RecordCount() const { return layout_->RecordCount(); }
    uint32_t RecordNumberAt(size_t position) const { return records_[position]; }
    // The key of a position, blank-padded to the key field's width; only for
    // a searchable key.
    std::string_view KeyAt(size_t position) const
    {
        return {keys_.data() + size_t{keyOf_[position]} * keyLength_, keyLength_};
    }
    // True when FindKey searches the keys in tag order: a character key on a
    // character field whose tag lists them in byte order.
    bool SearchesInTagOrder() const { return searchable_ && byKey_.empty(); }
    size_t KeyWidth() const { return keyField_ ? keyField_->width : 0; }
    void ReadInFileOrder(const std::function<void(uint32_t recordNumber, std::string_view record)>& take) const;
    // The table file and its index, both held open until the table closes.
    std::vector<sys::FileId> FileIdentities() const;
    const CodePageConverter& Converter() const { return *converter_; }

private:
    enum class KeyKind { None, Field, Expression };

    void CollectOrder(const std::string& indexPath, const std::string& indexName);
    void AddKey(std::string_view bytes);  // the key of the next position
    // Drops the deleted records from the order; refuses, as a damaged index,
    // a key that differs from its record's key field.
    void DropDeletedAndCheckKeys(const std::string& tagName, const std::string& indexPath);
    [[noreturn]] void RaiseKeyOfOtherRecord(size_t position, const std::string& tagName,
                                            const std::string& indexPath) const;
    void SortKeys();
    void MakeFields();
    std::string_view Record(uint32_t recordNumber) const;
    void ReadEveryRecord(const std::function<void(uint32_t recordNumber, std::string_view record)>& take) const;

    dbf::HeldFile table_;
    std::unique_ptr<dbf::DbfFile> layout_;
    std::optional<dbf::HeldFile> indexFile_;
    std::unique_ptr<CodePageConverter> converter_;

    KeyKind keyKind_ = KeyKind::None;
    const dbf::DbfField* keyField_ = nullptr;
    bool searchable_ = false;             // a character key on a character field
    size_t keyLength_ = 0;
    std::vector<uint32_t> records_;       // live records in tag order
    // Their keys (searchable keys only): per position the number of its key
    // in keys_, keyLength_ bytes each; a run of equal keys is held once.
    std::vector<uint32_t> keyOf_;
    std::string keys_;
    std::vector<uint32_t> byKey_;         // positions by key bytes; empty when tag order is that
    std::vector<std::unique_ptr<TStringField>> fields_;

    // The block of records read last: its first record and its bytes.
    mutable uint32_t blockFirst_ = 0;
    mutable uint32_t blockCount_ = 0;
    mutable std::string block_;

    size_t current_ = kNone;
    bool eof_ = true;
    static constexpr size_t kNone = static_cast<size_t>(-1);
};

}  // namespace tarvel
