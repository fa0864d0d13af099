#include "data/dbf_table.h"

#include <algorithm>
#include <cstring>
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
        layout_ = std::make_unique<dbf::DbfFile>(table_.ReadStart(dbf::DbfFile::kMaxHeader), table_.Size(), path);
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
    std::string tagName;
    try {
        // The index is read a node at a time while its keys are collected.
        const dbf::MdxFile mdx(*indexFile_, indexPath);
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

        records_.reserve(layout_->RecordCount());
        if (searchable_) keyOf_.reserve(layout_->RecordCount());
        mdx.ForEachKey(*tag, layout_->RecordCount(), [&](const dbf::LeafKey& key) {
            records_.push_back(key.recordNumber);
            if (searchable_) AddKey(key.bytes);
        });
        keys_.shrink_to_fit();
        tagName = tag->name;
    } catch (const dbf::ShortFile&) {
        dbf::RaiseEngineError(dbf::kDamagedIndex, "Index file is damaged: it ends within a tag.", indexPath);
    }
    DropDeletedAndCheckKeys(tagName, indexPath);
    if (searchable_) SortKeys();
}

// A key equal to the one before it (the records of one group) shares its bytes.
void TableFile::AddKey(std::string_view bytes)
{
    if (keyOf_.empty() || KeyAt(keyOf_.size() - 1) != bytes) {
        keyOf_.push_back(static_cast<uint32_t>(keys_.size() / keyLength_));
        keys_.append(bytes);
    } else {
        keyOf_.push_back(keyOf_.back());
    }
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
    return QuotedInput(converter.ToAnsi(WithoutFill(bytes)));
}
}  // namespace

// A key holds the bytes of its record's key field. One that does not belongs
// to another table (an index copied beside the wrong .dbf) or to an earlier
// state of this one: searched, it would lead to records of other items.
// One pass over the records in file order, as the tag's order would read
// them at random: the deleted ones are dropped from the order, and a live
// record's key must hold its key field (the first key in tag order that does
// not is reported).
void TableFile::DropDeletedAndCheckKeys(const std::string& tagName, const std::string& indexPath)
{
    constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
    std::vector<uint32_t> positionOf(size_t{layout_->RecordCount()} + 1, kNoPosition);
    std::vector<uint32_t> repeated;  // positions of a record's further keys (a damaged tag)
    for (size_t position = 0; position < records_.size(); ++position) {
        uint32_t& slot = positionOf[records_[position]];
        if (slot == kNoPosition) slot = static_cast<uint32_t>(position);
        else repeated.push_back(static_cast<uint32_t>(position));
    }
    std::vector<bool> deleted(positionOf.size(), false);
    size_t first = kNoPosition;
    const auto differs = [&](size_t position, std::string_view record) {
        return searchable_ &&
               WithoutFill(KeyAt(position)) != WithoutFill(record.substr(keyField_->offset, keyField_->width));
    };
    ReadEveryRecord([&](uint32_t recordNumber, std::string_view record) {
        deleted[recordNumber] = dbf::DbfFile::Deleted(record);
        const uint32_t position = positionOf[recordNumber];
        if (!deleted[recordNumber] && position != kNoPosition && position < first && differs(position, record))
            first = position;
    });
    for (const uint32_t position : repeated)
        if (!deleted[records_[position]] && position < first && differs(position, Record(records_[position])))
            first = position;
    if (first != kNoPosition) RaiseKeyOfOtherRecord(first, tagName, indexPath);

    size_t kept = 0;
    for (size_t position = 0; position < records_.size(); ++position) {
        if (deleted[records_[position]]) continue;
        records_[kept] = records_[position];
        if (searchable_) keyOf_[kept] = keyOf_[position];
        ++kept;
    }
    records_.resize(kept);
    records_.shrink_to_fit();
    keyOf_.resize(searchable_ ? kept : 0);
    keyOf_.shrink_to_fit();
}

void TableFile::RaiseKeyOfOtherRecord(size_t first, const std::string& tagName, const std::string& indexPath) const
{
    const std::string_view record = Record(records_[first]);
    dbf::RaiseEngineError(dbf::kDamagedIndex,
                          "Index file is damaged: tag " + tagName + " gives the key \"" +
                              ShownValue(KeyAt(first), *converter_) + "\" to record " +
                              std::to_string(records_[first]) + ", whose " + keyField_->name + " is \"" +
                              ShownValue(record.substr(keyField_->offset, keyField_->width), *converter_) + "\".",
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
    return current_ == kNone ? std::string_view() : Record(records_[current_]);
}

namespace {
// Records read at once: about 64 KiB of them for a random record, 4 MiB when
// the whole table is read in file order.
constexpr size_t kRandomBlock = 1 << 16;
constexpr size_t kSequentialBlock = 1 << 22;

uint32_t RecordsIn(size_t bytes, size_t recordLength)
{
    return static_cast<uint32_t>(std::max<size_t>(1, bytes / recordLength));
}
}  // namespace

std::string_view TableFile::Record(uint32_t recordNumber) const
{
    const size_t length = layout_->RecordLength();
    if (recordNumber < blockFirst_ || recordNumber >= blockFirst_ + blockCount_) {
        const uint32_t perBlock = RecordsIn(kRandomBlock, length);
        // The block that holds the record, aligned so that neighbours in either direction share it.
        const uint32_t first = (recordNumber - 1) / perBlock * perBlock + 1;
        const uint32_t count = std::min(perBlock, layout_->RecordCount() - first + 1);
        blockCount_ = 0;  // nothing valid while it is read
        block_.resize(size_t{count} * length);
        table_.ReadAt(layout_->RecordOffset(first), block_.size(), block_.data());
        blockFirst_ = first;
        blockCount_ = count;
    }
    return std::string_view(block_).substr(size_t{recordNumber - blockFirst_} * length, length);
}

void TableFile::ReadEveryRecord(const std::function<void(uint32_t recordNumber, std::string_view record)>& take) const
{
    const size_t length = layout_->RecordLength();
    const uint32_t perBlock = RecordsIn(kSequentialBlock, length);
    std::string bytes;
    for (uint64_t first = 1; first <= layout_->RecordCount(); first += perBlock) {
        const auto count = static_cast<uint32_t>(std::min<uint64_t>(perBlock, layout_->RecordCount() - first + 1));
        bytes.resize(size_t{count} * length);
        table_.ReadAt(layout_->RecordOffset(static_cast<uint32_t>(first)), bytes.size(), bytes.data());
        for (uint32_t i = 0; i < count; ++i)
            take(static_cast<uint32_t>(first + i), std::string_view(bytes).substr(size_t{i} * length, length));
    }
}

void TableFile::ReadInFileOrder(const std::function<void(uint32_t recordNumber, std::string_view record)>& take) const
{
    ReadEveryRecord([&](uint32_t recordNumber, std::string_view record) {
        if (!dbf::DbfFile::Deleted(record)) take(recordNumber, record);
    });
}

}  // namespace tarvel
