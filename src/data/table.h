#pragma once
// Read-only access to the attribute table: a dBASE table (.dbf) walked and
// searched through the tag "UNO" of its production index (.mdx). Text read
// from the table arrives in Windows-1251, converted from the table's own code
// page; keys go the other way.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/syscalls.h"

namespace tarvel {

class TableFile;  // the open .dbf/.mdx pair; defined by the engine

// A field object of the open table.
class TField {
public:
    virtual ~TField() = default;
    const std::string& FieldName() const { return fieldName_; }
    // The field's value in the current record, as text; empty with no current record.
    virtual std::string AsString() const = 0;

protected:
    explicit TField(std::string fieldName) : fieldName_(std::move(fieldName)) {}
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

private:
    std::string fieldName_;
};

// A field of the open table read as text: character fields, and the stored
// text of fields of other types. Valid while the table stays open.
class TStringField : public TField {
public:
    // The field's width in the file.
    int Size() const { return size_; }
    // Without the trailing blanks that fill the field, leading blanks kept,
    // converted to Windows-1251.
    std::string AsString() const override;
    // The field's bytes in a record of its table, without the fill: what
    // AsString converts.
    std::string_view StoredText(std::string_view record) const;

private:
    friend class TableFile;
    TStringField(std::string fieldName, int size, size_t offset, const TableFile& table)
        : TField(std::move(fieldName)), size_(size), offset_(offset), table_(table)
    {
    }

    int size_;
    size_t offset_;  // within the record
    const TableFile& table_;
};

class TTable {
public:
    explicit TTable(std::string name = "OtherTable");
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    const std::string& Name() const { return name_; }

    // Allowed only while closed ("Cannot perform this operation on an open dataset").
    void SetTableName(const std::string& tableName);
    const std::string& TableName() const { return tableName_; }
    const std::string& IndexName() const { return indexName_; }

    void Open();
    bool Active() const;
    void First();
    void Next();
    bool Eof() const;
    bool FindKey(const std::string& key);
    TField& FieldByName(const std::string& fieldName);
    void Close();
    // The files an open table reads (the table and its index); none when closed.
    std::vector<sys::FileId> FileIdentities() const;
    // The open table itself, for a repair that reads it whole at once; null when closed.
    const TableFile* OpenTable() const { return file_.get(); }

private:
    std::string name_;
    std::string tableName_ = "other.dbf";
    std::string indexName_ = "UNO";
    // The open table; "Cannot perform this operation on a closed dataset" otherwise.
    TableFile& OpenFile();

    std::unique_ptr<TableFile> file_;
};

}  // namespace tarvel
