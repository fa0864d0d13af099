#pragma once
// The open table behind TTable: the .dbf held and read whole, the order of the
// index tag collected once from the .mdx, the field objects and the cursor.

#include <cstdint>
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

    // The current record's bytes; empty with no current record.
    std::string_view CurrentRecord() const;
    // The table file and its index, both held open until the table closes.
    std::vector<sys::FileId> FileIdentities() const;
    const CodePageConverter& Converter() const { return *converter_; }

private:
    enum class KeyKind { None, Field, Expression };

    void CollectOrder(const std::string& indexPath, const std::string& indexName);
    // Refuses, as a damaged index, a key that differs from its record's key field.
    void CheckKeyOfRecord(const std::string& tagName, const dbf::LeafKey& key, const std::string& indexPath) const;
    void SortKeys();
    void MakeFields();
    std::string_view KeyAt(size_t position) const { return {index_.data() + keyOffsets_[position], keyLength_}; }

    dbf::HeldFile table_;
    std::unique_ptr<dbf::DbfFile> layout_;
    std::optional<dbf::HeldFile> indexFile_;
    std::string_view index_;              // the .mdx bytes, in indexFile_
    std::unique_ptr<CodePageConverter> converter_;

    KeyKind keyKind_ = KeyKind::None;
    const dbf::DbfField* keyField_ = nullptr;
    bool searchable_ = false;             // a character key on a character field
    size_t keyLength_ = 0;
    std::vector<uint32_t> records_;       // live records in tag order
    std::vector<uint32_t> keyOffsets_;    // their keys in index_
    std::vector<uint32_t> byKey_;         // positions by key bytes; empty when tag order is that
    std::vector<std::unique_ptr<TStringField>> fields_;

    size_t current_ = kNone;
    bool eof_ = true;
    static constexpr size_t kNone = static_cast<size_t>(-1);
};

}  // namespace tarvel
