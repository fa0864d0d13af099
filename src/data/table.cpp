#include "data/table.h"

#include "data/dbf_table.h"
#include "data/errors.h"

namespace tarvel {

std::string_view TStringField::StoredText(std::string_view record) const
{
    std::string_view value = record.substr(offset_, static_cast<size_t>(size_));
    // The fill up to the field's width; some writers fill with NULs.
    while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.remove_suffix(1);
    return value;
}

std::string TStringField::AsString() const
{
    const std::string_view record = table_.CurrentRecord();
    if (record.empty()) return {};
    return table_.Converter().ToAnsi(StoredText(record));
}

TTable::TTable(std::string name) : name_(std::move(name)) {}
TTable::~TTable() = default;

void TTable::SetTableName(const std::string& tableName)
{
    if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
    tableName_ = tableName;
}

// The path is used whole, as a line file's name is.
void TTable::Open()
{
    if (Active()) return;
    if (tableName_.empty()) throw EDatabaseError("Missing TableName property");
    file_ = std::make_unique<TableFile>(tableName_, indexName_);
}

bool TTable::Active() const { return file_ != nullptr; }

TableFile& TTable::OpenFile()
{
    if (!file_) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    return *file_;
}

void TTable::First() { OpenFile().First(); }
void TTable::Next() { OpenFile().Next(); }
bool TTable::Eof() const { return file_ ? file_->Eof() : true; }
bool TTable::FindKey(const std::string& key) { return OpenFile().FindKey(key); }

TField& TTable::FieldByName(const std::string& fieldName)
{
    TField* field = file_ ? file_->FindField(fieldName) : nullptr;
    if (!field) throw EDatabaseError(name_ + ": Field '" + fieldName + "' not found");
    return *field;
}

void TTable::Close() { file_.reset(); }

std::vector<sys::FileId> TTable::FileIdentities() const
{
    return file_ ? file_->FileIdentities() : std::vector<sys::FileId>{};
}

}  // namespace tarvel
