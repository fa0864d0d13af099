#include "data/dbf_table.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "data/dbf_bytes.h"
#include "data/dbf_errors.h"
#include "data/errors.h"
#include "data/mdx_file.h"

namespace tarvel {

namespace {

[[noreturn]] void NoSuchIndex(const std::string& indexName)
{
    throw EDatabaseError("Index does not exist. Index: " + indexName);
}

}  // namespace

TableFile::TableFile(const std::string& path, const std::string& indexName)
    : table_(path, "Table does not exist.")
{
    try {
        layout_ = std::make_unique<dbf::DbfFile>(table_.Data(), path);
    } catch (const dbf::ShortFile&) {
        dbf::RaiseEngineError(dbf::kDamagedTable, "Table is damaged: it ends within its header.", path);
    }
    const int codePage = layout_->DriverCodePage() ? layout_->DriverCodePage() : kDefaultTableCodePage;
    try {
        converter_ = std::make_unique<CodePageConverter>(codePage);
    } catch (const std::runtime_error& e) {
        dbf::RaiseEngineError(dbf::kNoConversion, std::string("The table's ") + e.what() + ".", path);
    }

    const auto indexPath = dbf::FindProductionIndex(path);
    if (!indexPath) NoSuchIndex(indexName);
    CollectOrder(*indexPath, indexName);
    MakeFields();
    First();
}

void TableFile::CollectOrder(const std::string& indexPath, const std::string& indexName)
{
    // Held like the table, so that no result of a run can replace it meanwhile.
    indexFile_.emplace(indexPath, "Index file does not exist.");
    index_ = indexFile_->Data();  // at most 4 GiB, so key offsets fit in 32 bits
    try {
        const dbf::MdxFile mdx(index_, indexPath);
        const auto tag = mdx.FindTag(indexName);
        if (!tag) NoSuchIndex(indexName);

        keyField_ = tag->expression.empty() ? nullptr : layout_->FindField(tag->expression);
        keyKind_ = tag->expression.empty() ? KeyKind::None : keyField_ ? KeyKind::Field : KeyKind::Expression;
        keyLength_ = tag->keyLength;
        searchable_ = keyKind_ == KeyKind::Field && keyField_->type == 'C' && tag->keyType == 'C';
        if (searchable_ && keyLength_ != keyField_->width)
            dbf::RaiseEngineError(dbf::kDamagedIndex,
                                  "Index file is damaged: tag " + tag->name + " has keys of " +
                                      std::to_string(keyLength_) + " bytes for the field " + keyField_->name +
                                      " of " + std::to_string(keyField_->width) + ".",
                                  indexPath);

        for (const auto& key : mdx.Leaves(*tag, layout_->RecordCount())) {
            if (layout_->Deleted(key.recordNumber)) continue;
            if (searchable_) CheckKeyOfRecord(tag->name, key, indexPath);
            records_.push_back(key.recordNumber);
            keyOffsets_.push_back(key.keyOffset);
        }
    } catch (const dbf::ShortFile&) {
        dbf::RaiseEngineError(dbf::kDamagedIndex, "Index file is damaged: it ends within a tag.", indexPath);
    }
    if (searchable_) SortKeys();
}

namespace {
// A character value without the blanks or NULs that fill it to its width.
std::string_view WithoutFill(std::string_view bytes)
{
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.remove_suffix(1);
    return bytes;
}

// A value as a message shows it: in Windows-1251, no control characters.
std::string ShownValue(std::string_view bytes, const CodePageConverter& converter)
{
    std::string text = converter.ToAnsi(WithoutFill(bytes));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return text;
}
}  // namespace

// A key holds the bytes of its record's key field. One that does not belongs
// to another table (an index copied beside the wrong .dbf) or to an earlier
// state of this one: searched, it would lead to records of other items.
void TableFile::CheckKeyOfRecord(const std::string& tagName, const dbf::LeafKey& key,
                                 const std::string& indexPath) const
{
    const std::string_view keyBytes(index_.data() + key.keyOffset, keyLength_);
    const std::string_view fieldBytes = layout_->Record(key.recordNumber).substr(keyField_->offset, keyField_->width);
    if (WithoutFill(keyBytes) == WithoutFill(fieldBytes)) return;
    dbf::RaiseEngineError(dbf::kDamagedIndex,
                          "Index file is damaged: tag " + tagName + " gives the key \"" +
                              ShownValue(keyBytes, *converter_) + "\" to record " +
                              std::to_string(key.recordNumber) + ", whose " + keyField_->name + " is \"" +
                              ShownValue(fieldBytes, *converter_) + "\".",
                          indexPath);
}

// Keys are searched by their bytes. The tag's own order is that in most
// tables, but a writer's collation (or a descending tag) may differ; then a
// byte-ordered view of the positions is kept beside it, equal keys in tag order.
void TableFile::SortKeys()
{
    bool byteOrdered = true;
    for (size_t i = 1; i < records_.size() && byteOrdered; ++i)
        byteOrdered = KeyAt(i - 1) <= KeyAt(i);
    if (byteOrdered) return;
    byKey_.resize(records_.size());
    std::iota(byKey_.begin(), byKey_.end(), 0u);
    std::stable_sort(byKey_.begin(), byKey_.end(), [this](uint32_t a, uint32_t b) { return KeyAt(a) < KeyAt(b); });
}

void TableFile::MakeFields()
{
    for (const auto& field : layout_->Fields())
        fields_.push_back(std::unique_ptr<TStringField>(
            new TStringField(field.name, static_cast<int>(field.width), field.offset, *this)));
}

void TableFile::First()
{
    current_ = records_.empty() ? kNone : 0;
    eof_ = records_.empty();
}

void TableFile::Next()
{
    if (eof_) return;
    if (current_ + 1 < records_.size()) ++current_;
    else eof_ = true;
}

bool TableFile::FindKey(const std::string& ansiKey)
{
    if (keyKind_ == KeyKind::Expression) throw EDatabaseError("Cannot use array of Field values with Expression Indices");
    if (keyKind_ == KeyKind::None) throw EDatabaseError("No index currently active");
    std::string key;
    const size_t width = keyField_->width;
    if (!searchable_ || !converter_->FromAnsi(std::string_view(ansiKey).substr(0, width), key)) return false;
    key.resize(width, ' ');  // stored values are blank-padded to the width

    // Over the byte-ordered positions: records_ itself, or byKey_.
    const size_t count = records_.size();
    const auto positionAt = [this](size_t i) { return byKey_.empty() ? i : size_t{byKey_[i]}; };
    size_t low = 0, high = count;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (KeyAt(positionAt(mid)) < std::string_view(key)) low = mid + 1;
        else high = mid;
    }
    if (low == count || KeyAt(positionAt(low)) != std::string_view(key)) return false;
    current_ = positionAt(low);
    eof_ = false;
    return true;
}

TStringField* TableFile::FindField(std::string_view name) const
{
    for (const auto& field : fields_)
        if (dbf::SameName(field->FieldName(), name)) return field.get();
    return nullptr;
}

std::vector<sys::FileId> TableFile::FileIdentities() const
{
    std::vector<sys::FileId> ids{table_.Identity()};
    if (indexFile_) ids.push_back(indexFile_->Identity());
    return ids;
}

std::string_view TableFile::CurrentRecord() const
{
    return current_ == kNone ? std::string_view() : layout_->Record(records_[current_]);
}

}  // namespace tarvel
