/*
 * Holds a table of domain rows by column, in fixed-size chunks. Each chunk keeps one lazily
 * allocated block of atomic cells per field, so worker threads can read and update cells while new
 * rows are appended. BuildFields lays out the fields: four fixed ones, then each source's fields,
 * then the list-item pointer. It carries over blocks whose field keeps its name and type. AddNames
 * and AppendRow fill slots past RowCount and only then publish the new count with release.
 * Deleting marks a row and resets its cells; CompactRows, which runs only with no worker active,
 * later moves live rows down and reports the renumbering. Workers claim and release rows by
 * compare-exchange on a source's state cell and mark changed rows in two levels of bitsets, which
 * RaiseChangedRows drains into events.
 */
#include "model/domain_items.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/domain_items_chunk.h"
#include "model/idn.h"
#include "model/zones.h"
#include "text/date_format.h"
#include "text/strings.h"

namespace korv {

namespace {

// Keeps the low 32 bits and reads them as signed: 4294967301 becomes 5, and 2147483648 becomes
// -2147483648.
int32_t wrapToInt32(int64_t value) {
    return int32_t(uint32_t(uint64_t(value)));
}

// Uses only operator<, so any key type with a strict ordering works, doubles included.
template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// Eight bytes from `from` on as a big-endian number, zero-padded: comparing two of these
// orders texts as a byte-wise comparison would, up to ties.
uint64_t textKey(std::string_view text, size_t from) {
    uint64_t key = 0;
    // Bytes past the end count as zero. For example, "ab" from 0 gives 0x6162000000000000, and
    // from 2 it gives 0.
    for (size_t i = from; i < from + 8; ++i)
        key = (key << 8) | (i < text.size() ? uint8_t(text[i]) : 0u);
    return key;
}

// A stable sort by `compare` (three-way): equal keys keep their row order in both
// directions. (Columns hold many equal keys, where a merge sort beats an unstable sort
// with the row as tie-break.)
template <typename Entry, typename Compare>
std::vector<int> sortedRows(std::vector<Entry>& entries, bool ascending, Compare compare) {
    // Ties keep the order the entries arrive in. Callers build entries from rows in ascending
    // order, which is what makes ties come out in row order in both directions.
    if (ascending)
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
    else
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const Entry& a, const Entry& b) { return compare(b, a) < 0; });
    std::vector<int> rows;
    rows.reserve(entries.size());
    for (const Entry& entry : entries)
        rows.push_back(entry.row);
    return rows;
}

// Returned by reference for sources that do not exist, so it needs a lifetime beyond any call.
const std::vector<int> kNoColumns;
// One bit per chunk, rounded up to whole 64-bit words. For example, 100 chunks would need 2 words.
constexpr int kChunkWords = (TDomainItems::kMaxChunks + 63) / 64;

} // namespace

// The trailing () value-initialises the arrays: every directory slot starts null and every chunk
// bit starts clear. BuildFields({}) then sets up the fixed fields and the list-item field with no
// sources.
TDomainItems::TDomainItems()
    : directory_(new std::atomic<Chunk*>[kMaxChunks]()),
      changedChunks_(new std::atomic<uint64_t>[kChunkWords]()),
      textLocks_(new std::mutex[kTextStripes]) {
    BuildFields({});
}

TDomainItems::~TDomainItems() {
    // Only the first chunkCount_ directory slots ever hold chunks.
    for (int c = 0; c < chunkCount_; ++c)
        freeChunk(directory_[size_t(c)].load());
}

// ---------------------------------------------------------------- fields

const std::vector<std::vector<int>>&
TDomainItems::BuildFields(const std::vector<std::vector<SourceFieldSpec>>& sources) {
    // Workers reach blocks and stateSourceOf_ without locks; rearranging fields would free blocks
    // beneath them.
    if (ActiveWorkers() > 0)
        throw std::logic_error("the field list cannot change while workers run");
    // The copy is moved into sourceSpecs_ at the end. Since `sources` may be sourceSpecs_ itself,
    // it is not moved from directly.
    std::vector<std::vector<SourceFieldSpec>> specsGiven = sources; // `sources` may be ours
    BeginReset();
    // This guard calls EndReset on every exit, exceptions included, so BeginReset and EndReset
    // stay paired.
    struct EndOnExit {
        TDomainItems& list;
        ~EndOnExit() { list.EndReset(); }
    } endReset{*this};

    std::vector<SourceFieldSpec> fieldSpecs = {
        TextField("DomainName", ftString, Str::domain, 125, true),
        TextField("DomainZone", ftDomainZone, Str::zone, 45, true),
        TextField("Group", ftGroups, Str::group, 125, true),
        TextField("Note", ftString, Str::note, 125, true),
    };
    std::vector<std::vector<int>> sourceColumns;
    for (const auto& source : sources) {
        sourceColumns.emplace_back();
        for (const SourceFieldSpec& fieldSpec : source) {
            // Records the index each source field will get. With the four fixed fields, the first
            // source field lands at index 4.
            sourceColumns.back().push_back(int(fieldSpecs.size()));
            fieldSpecs.push_back(fieldSpec);
            // Replacing an invalid type with ftUnknown happens before matching, so the old-field
            // lookup below compares the replaced type.
            if (!IsValidFieldType(fieldSpecs.back().type)) fieldSpecs.back().type = ftUnknown;
        }
    }
    // The list-item field is always last; listItemField_ and the document writer's row loop rely
    // on this.
    fieldSpecs.push_back({"ListItem", ftPointer, "ListItem pointer", 5, false});

    // Cells of a field that keeps its name and type stay with their rows.
    std::vector<int> oldOf(fieldSpecs.size(), -1);
    // Each old field is given to at most one new field: the first new field with the same name and
    // type. The `taken` flags stop two new fields from sharing one block, which would free it
    // twice.
    std::vector<uint8_t> taken(columns_.size(), 0);
    for (size_t j = 0; j < fieldSpecs.size(); ++j)
        for (int i = 0; i < fields_.Count(); ++i)
            if (!taken[size_t(i)] && fields_.Item(i).Name == fieldSpecs[j].name &&
                columns_[size_t(i)].type == fieldSpecs[j].type) {
                oldOf[j] = i;
                taken[size_t(i)] = 1;
                break;
            }

    std::vector<std::unique_ptr<std::atomic<void*>[]>> newBlocks;
    // All new block arrays are allocated before any chunk is touched, so a failed allocation
    // leaves every chunk as it was.
    for (int c = 0; c < chunkCount_; ++c)
        newBlocks.emplace_back(new std::atomic<void*>[fieldSpecs.size()]());
    for (int c = 0; c < chunkCount_; ++c) {
        Chunk& chunk = *directory_[size_t(c)].load();
        for (size_t j = 0; j < fieldSpecs.size(); ++j)
            if (oldOf[j] >= 0) newBlocks[size_t(c)][j].store(chunk.blocks[size_t(oldOf[j])].load());
        for (size_t i = 0; i < columns_.size(); ++i)
            if (!taken[i]) freeBlock(chunk.blocks[i].load(), columns_[i].storage);
        chunk.blocks = std::move(newBlocks[size_t(c)]);
    }

    // The field and column lists are rebuilt only after the chunks were rewired, because freeBlock
    // above needed the old storage kinds.
    fields_.Clear();
    columns_.clear();
    for (const SourceFieldSpec& fieldSpec : fieldSpecs) {
        fields_.Add(fieldSpec.name, fieldSpec.type, fieldSpec.caption, fieldSpec.width,
                    fieldSpec.visible, fieldSpec.captionText);
        // A column keeps its type, its storage kind, and the int value that an absent Int32 block
        // stands for.
        columns_.push_back({fieldSpec.type, StorageOf(fieldSpec.type), DefaultInt(fieldSpec.type)});
    }
    listItemField_ = fields_.Count() - 1;
    fields_.ListItemDef = &fields_.Item(listItemField_);
    columnTable_ = BuildColumnTable(fields_);
    sourceSpecs_ = std::move(specsGiven);
    sourceColumns_ = std::move(sourceColumns);
    // Resizing keeps the flags of source indices that already existed and enables new ones. Flags
    // follow the index, not the source's fields.
    sourceEnabled_.resize(sourceColumns_.size(), 1);
    stateFields_.assign(sourceColumns_.size(), -1);
    stateSourceOf_.assign(columns_.size(), -1);
    // A source's first field becomes its state field only when stored as Int32; otherwise that
    // source keeps -1 and its fields get no state handling.
    for (size_t source = 0; source < sourceColumns_.size(); ++source) {
        if (sourceColumns_[source].empty()) continue;
        const int field = sourceColumns_[source].front();
        if (columns_[size_t(field)].storage != FieldStorage::Int32) continue;
        stateFields_[source] = field;
        stateSourceOf_[size_t(field)] = int(source);
    }
    rebuildStateIndex();
    return sourceColumns_;
}

const std::vector<int>& TDomainItems::SourceFieldColumns(int source) const {
    // Out-of-range source numbers get the shared empty list instead of throwing.
    if (source < 0 || source >= SourceCount()) return kNoColumns;
    return sourceColumns_[size_t(source)];
}

int TDomainItems::SourceStateField(int source) const {
    const std::vector<int>& columns = SourceFieldColumns(source);
    return columns.empty() ? -1 : columns.front();
}

bool TDomainItems::SourceEnabled(int source) const {
    return source >= 0 && source < SourceCount() && sourceEnabled_[size_t(source)];
}

void TDomainItems::SetSourceEnabled(int source, bool enabled) {
    if (source >= 0 && source < SourceCount()) sourceEnabled_[size_t(source)] = enabled;
}

// ---------------------------------------------------------------- storage

TDomainItems::Chunk* TDomainItems::chunk(int row) const {
    // The acquire load pairs with the release store in appendChunkFor, so a reader that finds a
    // chunk sees it fully constructed.
    return directory_[size_t(chunkOf(row))].load(std::memory_order_acquire);
}

// A null result means the block was never allocated; readers treat this as every cell holding its
// default.
template <typename Cell> Cell* TDomainItems::block(int row, int field) const {
    return static_cast<Cell*>(chunk(row)->blocks[size_t(field)].load(std::memory_order_acquire));
}

void* TDomainItems::newBlock(int field) const {
    const Column& column = columns_[size_t(field)];
    switch (column.storage) {
    case FieldStorage::Int32: {
        // Int cells start at the column's default rather than 0, so allocating a block does not
        // change what readInt returned before it existed.
        auto* cells = new IntCell[kChunkRows];
        for (int i = 0; i < kChunkRows; ++i)
            cells[i].store(column.defaultInt, std::memory_order_relaxed);
        return cells;
    }
    case FieldStorage::Real:
        return new RealCell[kChunkRows]();
    case FieldStorage::Pointer:
        return new PointerCell[kChunkRows]();
    case FieldStorage::Text:
        return new TextCell[kChunkRows]();
    case FieldStorage::None:
        break;
    }
    // Fields with no storage never get a block.
    return nullptr;
}

void TDomainItems::freeBlock(void* block, FieldStorage storage) {
    if (!block) return;
    switch (storage) {
    case FieldStorage::Int32:
        delete[] static_cast<IntCell*>(block);
        break;
    case FieldStorage::Real:
        delete[] static_cast<RealCell*>(block);
        break;
    case FieldStorage::Pointer:
        delete[] static_cast<PointerCell*>(block);
        break;
    case FieldStorage::Text: {
        auto* cells = static_cast<TextCell*>(block);
        for (int i = 0; i < kChunkRows; ++i)
            FreeCompactText(cells[i]);
        delete[] cells;
        break;
    }
    case FieldStorage::None:
        break;
    }
}

template <typename Cell> Cell* TDomainItems::ensureBlock(Chunk& owner, int field) {
    void* current = owner.blocks[size_t(field)].load(std::memory_order_acquire);
    // The common case is a block that already exists, which costs one load and no atomic
    // read-modify-write.
    return static_cast<Cell*>(current ? current : installBlock(owner, field));
}

// Several threads may race to create the same block: one wins, the others discard theirs.
void* TDomainItems::installBlock(Chunk& owner, int field) {
    std::atomic<void*>& slot = owner.blocks[size_t(field)];
    void* current = slot.load(std::memory_order_acquire);
    if (current) return current;
    void* fresh = newBlock(field);
    // On failure, compare_exchange_strong writes the winner's block into `current`. acq_rel
    // publishes this thread's initialised cells when it wins.
    if (slot.compare_exchange_strong(current, fresh, std::memory_order_acq_rel,
                                     std::memory_order_acquire))
        return fresh;
    // The losing block is freed by its storage kind and the winner's block is returned, so every
    // racer ends up using the same block.
    freeBlock(fresh, columns_[size_t(field)].storage);
    return current;
}

void TDomainItems::freeChunk(Chunk* owner) const {
    if (!owner) return;
    for (size_t f = 0; f < columns_.size(); ++f)
        freeBlock(owner->blocks[f].load(), columns_[f].storage);
    delete owner;
}

void TDomainItems::appendChunkFor(int row) {
    // Chunks are appended in order up to the row's chunk. Each is stored with release before
    // chunkCount_ counts it.
    while (chunkCount_ <= chunkOf(row)) {
        directory_[size_t(chunkCount_)].store(new Chunk(columns_.size(), stateFields_.size()),
                                              std::memory_order_release);
        ++chunkCount_;
    }
}

bool TDomainItems::validCell(int row, int field) const {
    // Casting to unsigned turns a negative row or field into a huge value, so one comparison per
    // bound rejects both ends.
    return unsigned(field) < columns_.size() && unsigned(row) < unsigned(RowCount());
}

int32_t TDomainItems::readInt(int row, int field) const {
    const IntCell* cells = block<IntCell>(row, field);
    return cells ? cells[slotOf(row)].load(std::memory_order_relaxed)
                 : columns_[size_t(field)].defaultInt;
}

void TDomainItems::writeInt(int row, int field, int32_t value) {
    IntCell* cells = block<IntCell>(row, field);
    if (!cells) {
        // Writing the default into an absent block is a no-op, because the absent block already
        // reads as that default; no memory is allocated.
        if (value == columns_[size_t(field)].defaultInt) return;
        cells = ensureBlock<IntCell>(*chunk(row), field);
    }
    // A state field is written through storeState with its chunk, slot and source, rather than by
    // a plain store.
    const int source = stateSourceOf_[size_t(field)];
    if (source >= 0)
        storeState(*chunk(row), slotOf(row), cells[slotOf(row)], source, value);
    else
        cells[slotOf(row)].store(value, std::memory_order_relaxed);
}

double TDomainItems::readReal(int row, int field) const {
    const RealCell* cells = block<RealCell>(row, field);
    return cells ? cells[slotOf(row)].load(std::memory_order_relaxed) : 0.0;
}

void TDomainItems::writeReal(int row, int field, double value) {
    RealCell* cells = block<RealCell>(row, field);
    if (!cells) {
        // Only +0.0 has all bits clear. -0.0 has the sign bit set, so writing it allocates a
        // block.
        if (std::bit_cast<uint64_t>(value) == 0) return; // +0.0, the default
        cells = ensureBlock<RealCell>(*chunk(row), field);
    }
    cells[slotOf(row)].store(value, std::memory_order_relaxed);
}

intptr_t TDomainItems::readPointer(int row, int field) const {
    const PointerCell* cells = block<PointerCell>(row, field);
    return cells ? cells[slotOf(row)].load(std::memory_order_relaxed) : 0;
}

void TDomainItems::writePointer(int row, int field, intptr_t value) {
    PointerCell* cells = block<PointerCell>(row, field);
    if (!cells) {
        if (value == 0) return;
        cells = ensureBlock<PointerCell>(*chunk(row), field);
    }
    cells[slotOf(row)].store(value, std::memory_order_relaxed);
}

std::string TDomainItems::readText(int row, int field) const {
    const TextCell* cells = block<TextCell>(row, field);
    if (!cells) return {};
    std::lock_guard lock(textLock(row));
    // The lock is held while the text is copied, so that a concurrent writeText cannot free it
    // during the copy.
    return std::string(CompactTextView(cells[slotOf(row)]));
}

void TDomainItems::writeText(int row, int field, std::string_view value) {
    CompactText fresh = NewCompactText(value);
    TextCell* cells = block<TextCell>(row, field);
    if (!cells) {
        // With no block and no text to store, the cell already reads as empty, so nothing is
        // allocated.
        if (!fresh) return;
        try {
            cells = ensureBlock<TextCell>(*chunk(row), field);
        } catch (...) {
            // If installing the block throws, the new text is freed first so it does not leak.
            FreeCompactText(fresh);
            throw;
        }
    }
    CompactText old;
    {
        std::lock_guard lock(textLock(row));
        // The swap happens under the row's text lock, and the old text is freed only after the
        // lock is released, which keeps the locked section short.
        old = std::exchange(cells[slotOf(row)], fresh);
    }
    FreeCompactText(old);
}

// Only for a row at RowCount(): no other thread reads it, so a text needs no lock. Texts go
// into the arena of loaded texts. A default needs no block: the row holds it already.
void TDomainItems::writeUnpublished(Chunk& owner, int slot, const CellValue& value) {
    // A value for a field that does not exist is silently skipped.
    if (unsigned(value.field) >= columns_.size()) return;
    const Column& column = columns_[size_t(value.field)];
    const bool hasBlock = owner.blocks[size_t(value.field)].load(std::memory_order_acquire);
    switch (column.storage) {
    case FieldStorage::Int32:
        if (value.integer != column.defaultInt || hasBlock) {
            // ensureBlock creates the block if needed. The state-field test mirrors writeInt, so
            // state values set here also go through storeState.
            IntCell& cell = ensureBlock<IntCell>(owner, value.field)[slot];
            const int source = stateSourceOf_[size_t(value.field)];
            if (source >= 0)
                storeState(owner, slot, cell, source, value.integer);
            else
                cell.store(value.integer, std::memory_order_relaxed);
        }
        break;
    case FieldStorage::Real:
        if (std::bit_cast<uint64_t>(value.real) != 0 || hasBlock)
            ensureBlock<RealCell>(owner, value.field)[slot].store(value.real,
                                                                  std::memory_order_relaxed);
        break;
    case FieldStorage::Text: // stored without reading what is there: null or an arena cell
        if (!value.text.empty())
            ensureBlock<TextCell>(owner, value.field)[slot] = loadedTexts_.Add(value.text);
        break;
    case FieldStorage::Pointer:
    case FieldStorage::None:
        break;
    }
}

// Defaults are written only into blocks that exist; absent blocks already read as defaults and
// stay absent.
void TDomainItems::resetCells(int row) {
    Chunk& owner = *chunk(row);
    const int slot = slotOf(row);
    for (size_t f = 0; f < columns_.size(); ++f) {
        void* cells = owner.blocks[f].load(std::memory_order_acquire);
        if (!cells) continue;
        switch (columns_[f].storage) {
        case FieldStorage::Int32: {
            IntCell& cell = static_cast<IntCell*>(cells)[slot];
            if (stateSourceOf_[f] >= 0)
                storeState(owner, slot, cell, stateSourceOf_[f], columns_[f].defaultInt);
            else
                cell.store(columns_[f].defaultInt, std::memory_order_relaxed);
            break;
        }
        case FieldStorage::Real:
            static_cast<RealCell*>(cells)[slot].store(0.0, std::memory_order_relaxed);
            break;
        case FieldStorage::Pointer:
            static_cast<PointerCell*>(cells)[slot].store(0, std::memory_order_relaxed);
            break;
        case FieldStorage::Text: {
            CompactText old;
            {
                std::lock_guard lock(textLock(row));
                // The text pointer is nulled under the lock and freed after it, as in writeText.
                old = std::exchange(static_cast<TextCell*>(cells)[slot], nullptr);
            }
            FreeCompactText(old);
            break;
        }
        case FieldStorage::None:
            break;
        }
    }
}

// ---------------------------------------------------------------- rows

// Rows past RowCount always hold default cells (new chunks and blocks start that way,
// and compaction resets the slots it vacates), so a new row only needs its own values.
void TDomainItems::AddNames(const TDomainArray& names, int group) {
    AddNames(std::span<const TDomainName>(names), group);
}

void TDomainItems::AddNames(std::span<const TDomainName> names, int group) {
    if (names.empty()) return;
    const int first = RowCount();
    // `first` never exceeds kMaxRows, so kMaxRows - first cannot overflow. Adding 3 names at
    // kMaxRows - 2 throws before any cell is written.
    if (names.size() > size_t(kMaxRows - first)) throw std::length_error("the domain list is full");
    const int end = first + int(names.size());
    int row = first;
    try {
        for (; row < end; ++row) {
            appendChunkFor(row);
            const TDomainName& name = names[size_t(row - first)];
            writeText(row, kNameField, name.Name);
            writeInt(row, kZoneField, name.Zone);
            writeInt(row, kGroupField, group);
        }
    } catch (...) {
        // The rollback resets rows from `first` through the failing row, whose cells may be half
        // written, but not past `end`. Rows in chunks that were never created are skipped. The
        // count was not raised, so no reader saw these rows; the chunks created stay.
        for (int written = first; written <= row && written < end; ++written)
            if (chunkOf(written) < chunkCount_) resetCells(written);
        throw;
    }
    // The count is published only after every cell is written. A reader that loads it with acquire
    // sees those cells.
    count_.store(end, std::memory_order_release);
    // Events fire only after publishing, so handlers can read the new rows.
    RaiseRowsAppended(first);
}

int TDomainItems::AppendRow(std::string_view name, int zone, std::span<const CellValue> values) {
    const int row = RowCount();
    if (row >= kMaxRows) throw std::length_error("the domain list is full");
    appendChunkFor(row);
    Chunk& owner = *chunk(row);
    const int slot = slotOf(row);
    try {
        writeUnpublished(owner, slot, {kNameField, 0, 0, name});
        writeUnpublished(owner, slot, {kZoneField, zone, 0, {}});
        for (const CellValue& value : values)
            writeUnpublished(owner, slot, value);
    } catch (...) {
        resetCells(row);
        throw;
    }
    // Unlike AddNames, AppendRow publishes the row without raising any event.
    count_.store(row + 1, std::memory_order_release);
    return row;
}

bool TDomainItems::IsDeleted(int row) const {
    // Treating out-of-range rows as deleted lets callers skip them with a single test.
    if (unsigned(row) >= unsigned(RowCount())) return true; // not a row at all
    return chunk(row)->deleted[slotOf(row)].load(std::memory_order_acquire) != 0;
}

void TDomainItems::DeleteRow(int row) {
    if (IsDeleted(row)) return;
    // Handlers run before the row is marked, while its cells and item pointer can still be read.
    raiseRowsDeleting({row});
    markDeleted(row);
    // Compaction starts only once more than kCompactAfter rows are marked. CompactRows does
    // nothing while workers run, so marked rows may stay until a later deletion.
    if (deletedCount_ > kCompactAfter) CompactRows();
}

void TDomainItems::DeleteRows(const std::vector<int>& sortedRows) {
    std::vector<int> rows;
    rows.reserve(sortedRows.size());
    for (int row : sortedRows)
        if (!IsDeleted(row) && (rows.empty() || row > rows.back())) rows.push_back(row);
    if (rows.empty()) return;
    raiseRowsDeleting(rows);
    for (int row : rows)
        markDeleted(row);
    if (deletedCount_ > kCompactAfter) CompactRows();
}

void TDomainItems::raiseRowsDeleting(const std::vector<int>& rows) {
    // The list-wide handler runs first, then the per-row one. Rows that a handler has already
    // deleted are skipped.
    if (OnRowsDeleting) OnRowsDeleting(rows);
    if (OnItemDeleting)
        for (int row : rows)
            if (!IsDeleted(row)) raise(OnItemDeleting, row);
}

void TDomainItems::markDeleted(int row) {
    if (IsDeleted(row)) return; // a handler may have deleted it already
    ++deletedCount_;
    chunk(row)->deleted[slotOf(row)].store(1, std::memory_order_release);
    // The row keeps its slot until compaction, but its cells return to defaults at once.
    resetCells(row);
}

// Rows are sorted by a hash of their caption instead of being put into a map of
// captions: no node per row, and captions are compared only where hashes meet.
std::vector<int> TDomainItems::DuplicateRowsToDelete() const {
    struct Keyed {
        size_t hash;
        int row;
    };
    const int count = RowCount();
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
        if (!IsDeleted(row)) keyed.push_back({std::hash<std::string>{}(FullName(row)), row});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.row < b.row;
    });
    std::vector<int> duplicates;
    std::vector<std::pair<std::string, int>> captions;
    // This groups entries with equal hashes. A group of one has a unique caption and is skipped
    // without building any caption.
    for (size_t first = 0, end; first < keyed.size(); first = end) {
        for (end = first + 1; end < keyed.size() && keyed[end].hash == keyed[first].hash; ++end) {
        }
        if (end - first == 1) continue;
        captions.clear();
        for (size_t i = first; i < end; ++i)
            captions.emplace_back(FullName(keyed[i].row), keyed[i].row);
        // Equal captions end up side by side, in row order: all but the last go.
        std::sort(captions.begin(), captions.end());
        for (size_t i = 0; i + 1 < captions.size(); ++i)
            if (captions[i].first == captions[i + 1].first)
                duplicates.push_back(captions[i].second);
    }
    // Groups were appended in hash order; the final sort gives ascending rows, the input
    // DeleteRows keeps.
    std::sort(duplicates.begin(), duplicates.end());
    return duplicates;
}

void TDomainItems::ResetRow(int row) {
    // Only the cells are reset: the deleted flag and all events are left alone.
    if (unsigned(row) < unsigned(RowCount())) resetCells(row);
}

// Every chunk that will receive rows gets the blocks its sources have, before anything
// moves: the move itself then allocates nothing and cannot fail half-way.
void TDomainItems::ensureCompactionTargets(int oldCount) {
    int target = 0;
    // `target` is the new index of this chunk's first live row. Its live rows land from
    // chunkOf(target) through chunkOf(target + live - 1). For example, 10 live rows starting at 0
    // land in chunk 0 alone.
    for (int c = 0; c * kChunkRows < oldCount; ++c) {
        Chunk& source = *directory_[size_t(c)].load();
        int live = 0;
        for (int row = c * kChunkRows; row < std::min(oldCount, (c + 1) * kChunkRows); ++row)
            live += source.deleted[slotOf(row)].load(std::memory_order_relaxed) == 0;
        if (live == 0) continue;
        const int firstTarget = chunkOf(target), lastTarget = chunkOf(target + live - 1);
        for (size_t f = 0; f < columns_.size(); ++f) {
            // Only fields with a block in the source chunk need blocks in the targets. Without
            // them, moveRow would drop a text whose target block is missing.
            if (!source.blocks[f].load()) continue;
            for (int t = firstTarget; t <= lastTarget; ++t)
                ensureBlock<void>(*directory_[size_t(t)].load(), int(f));
        }
        target += live;
    }
}

void TDomainItems::moveRow(int from, int to) {
    for (size_t f = 0; f < columns_.size(); ++f) {
        const int field = int(f);
        switch (columns_[f].storage) {
        case FieldStorage::Int32:
            // Going through writeInt means a state field's move also goes through storeState.
            writeInt(to, field, readInt(from, field));
            break;
        case FieldStorage::Real:
            writeReal(to, field, readReal(from, field));
            break;
        case FieldStorage::Pointer:
            writePointer(to, field, readPointer(from, field));
            break;
        case FieldStorage::Text: {
            TextCell* source = block<TextCell>(from, field);
            TextCell* target = block<TextCell>(to, field);
            // The text's ownership moves with the row. The source cell is nulled so that the later
            // resetCells of a vacated slot does not free it.
            CompactText moving = source ? std::exchange(source[slotOf(from)], nullptr) : nullptr;
            // ensureCompactionTargets gave a target block to every field whose source chunk has
            // one, so a null target only ever meets a null text.
            if (target) FreeCompactText(std::exchange(target[slotOf(to)], moving));
            break;
        }
        case FieldStorage::None:
            break;
        }
    }
    // The target slot may have held a deleted row, so its flag is cleared.
    chunk(to)->deleted[slotOf(to)].store(0, std::memory_order_relaxed);
}

bool TDomainItems::CompactRows() {
    // Workers hold row numbers, so while any is active nothing moves and false is returned.
    if (ActiveWorkers() > 0) return false;
    struct BusyFlag {
        bool& flag;
        explicit BusyFlag(bool& f) : flag(f) { flag = true; }
        ~BusyFlag() { flag = false; }
    } busy(busy_);

    const int oldCount = RowCount();
    ensureCompactionTargets(oldCount);
    // Deleted rows map to -1; renumberChangedRows and OnRowsRenumbered handlers rely on this.
    std::vector<int> oldToNew(size_t(oldCount), -1);
    int newCount = 0;
    for (int row = 0; row < oldCount; ++row) {
        if (chunk(row)->deleted[slotOf(row)].load(std::memory_order_relaxed)) continue;
        // Rows only ever move down (newCount never exceeds row), so a target slot never holds a
        // live row that has not moved yet.
        if (newCount != row) moveRow(row, newCount);
        oldToNew[size_t(row)] = newCount;
        ++newCount;
    }
    renumberChangedRows(oldToNew);
    // The number of chunks is rounded up. For example, 0 live rows keep 0 chunks, and every chunk
    // is freed below.
    const int keptChunks = (newCount + kChunkRows - 1) / kChunkRows;
    // Vacated slots in kept chunks are reset and undeleted, which keeps the rule that slots past
    // RowCount hold defaults.
    for (int row = newCount; row < std::min(oldCount, keptChunks * kChunkRows); ++row) {
        resetCells(row);
        chunk(row)->deleted[slotOf(row)].store(0, std::memory_order_relaxed);
    }
    for (int c = keptChunks; c < chunkCount_; ++c)
        freeChunk(directory_[size_t(c)].exchange(nullptr));
    chunkCount_ = keptChunks;
    // The new count is published only after all data has moved.
    count_.store(newCount, std::memory_order_release);
    deletedCount_ = 0;
    rebuildStateIndex(); // the freed chunks took rows along without a write

    // Handlers run once the list is consistent. OnItemMoved fires for every live row, including
    // rows that kept their number.
    if (OnRowsRenumbered) OnRowsRenumbered(oldToNew);
    if (OnItemMoved)
        for (int row = 0; row < newCount; ++row)
            raise(OnItemMoved, row);
    return true;
}

void TDomainItems::Clear() {
    // Unlike CompactRows, which returns false, Clear throws while workers run.
    if (ActiveWorkers() > 0) throw std::logic_error("the list cannot be cleared while workers run");
    BeginReset();
    count_.store(0, std::memory_order_release);
    for (int c = 0; c < chunkCount_; ++c)
        freeChunk(directory_[size_t(c)].exchange(nullptr));
    chunkCount_ = 0;
    // The arena is released after the chunks whose text cells may refer to it.
    loadedTexts_.Release();
    deletedCount_ = 0;
    rebuildStateIndex();
    anyChanged_.store(false, std::memory_order_relaxed);
    for (int w = 0; w < kChunkWords; ++w)
        changedChunks_[size_t(w)].store(0, std::memory_order_relaxed);
    EndReset();
}

std::unique_ptr<TDomainItems> TDomainItems::EmptyCopy() const {
    auto copy = std::make_unique<TDomainItems>();
    // The copy gets the same field layout from the same specs, plus the column table, group names
    // and enabled flags, but no rows.
    copy->BuildFields(sourceSpecs_);
    copy->columnTable_ = columnTable_;
    copy->groupNames_ = groupNames_;
    copy->sourceEnabled_ = sourceEnabled_;
    return copy;
}

void TDomainItems::TakeRowsFrom(TDomainItems& other) {
    if (ActiveWorkers() > 0 || other.ActiveWorkers() > 0)
        throw std::logic_error("the list cannot be replaced while workers run");
    const auto sameColumn = [](const Column& a, const Column& b) {
        return a.type == b.type && a.storage == b.storage;
    };
    // Columns must match in type and storage kind, in order; names are not compared.
    if (!std::equal(columns_.begin(), columns_.end(), other.columns_.begin(), other.columns_.end(),
                    sameColumn))
        throw std::logic_error("the lists' fields differ");
    BeginReset();
    struct EndOnExit {
        TDomainItems& list;
        ~EndOnExit() { list.EndReset(); }
    } endReset{*this};
    // Clear nests inside this reset: only the outermost BeginReset/EndReset pair fires
    // OnResetBegin and OnResetEnd.
    Clear();
    // Ours are empty after Clear: the other list keeps them and frees them with itself.
    directory_.swap(other.directory_);
    std::swap(chunkCount_, other.chunkCount_);
    codeCounts_.swap(other.codeCounts_); // the same fields: the counts go with the rows
    changedChunks_.swap(other.changedChunks_);
    anyChanged_.store(other.anyChanged_.exchange(false, std::memory_order_relaxed),
                      std::memory_order_relaxed);
    loadedTexts_.Swap(other.loadedTexts_);
    deletedCount_ = std::exchange(other.deletedCount_, 0);
    columnTable_ = other.columnTable_;
    groupNames_ = other.groupNames_;
    // The row count moves over and the other list's count drops to 0, so it holds no rows.
    count_.store(other.count_.exchange(0, std::memory_order_acq_rel), std::memory_order_release);
    // This runs inside the reset, so OnRowsAppended is suppressed, but OnItemAdded still fires for
    // each row.
    RaiseRowsAppended(0);
}

void TDomainItems::BeginReset() {
    // Resets nest by depth; only the outermost pair calls the handlers.
    if (resetDepth_++ == 0 && OnResetBegin) OnResetBegin();
}

void TDomainItems::EndReset() {
    // An EndReset with no matching BeginReset is ignored rather than driving the depth negative.
    if (resetDepth_ > 0 && --resetDepth_ == 0 && OnResetEnd) OnResetEnd();
}

// ---------------------------------------------------------------- cells

TValue TDomainItems::GetValue(int row, int field) const {
    if (!validCell(row, field)) return {};
    switch (columns_[size_t(field)].storage) {
    case FieldStorage::Int32:
        return TValue(readInt(row, field));
    case FieldStorage::Real:
        return TValue(readReal(row, field));
    case FieldStorage::Pointer: {
        const intptr_t pointer = readPointer(row, field);
        return pointer ? TValue(int64_t(pointer)) : TValue(); // 0 is "no value"
    }
    case FieldStorage::Text:
        return TValue(readText(row, field));
    case FieldStorage::None:
        break;
    }
    return {};
}

void TDomainItems::SetValue(int row, int field, const TValue& value) {
    if (!validCell(row, field)) return;
    const Column& column = columns_[size_t(field)];
    // "No value" becomes the field's default rather than 0, which would read as "Free".
    switch (column.storage) {
    case FieldStorage::Int32:
        // An int64 value keeps its low 32 bits through wrapToInt32.
        writeInt(row, field, value.isEmpty() ? column.defaultInt : wrapToInt32(value.toInt()));
        break;
    case FieldStorage::Real:
        writeReal(row, field, value.toFloat());
        break;
    case FieldStorage::Pointer:
        writePointer(row, field, intptr_t(value.toInt()));
        break;
    case FieldStorage::Text:
        writeText(row, field, value.toText());
        break;
    case FieldStorage::None:
        break;
    }
}

int32_t TDomainItems::GetInt(int row, int field) const {
    if (!validCell(row, field)) return 0;
    if (columns_[size_t(field)].storage == FieldStorage::Int32) return readInt(row, field);
    // A field not stored as Int32 is converted through TValue.
    return wrapToInt32(GetValue(row, field).toInt());
}

void TDomainItems::SetInt(int row, int field, int32_t value) {
    if (!validCell(row, field)) return;
    if (columns_[size_t(field)].storage == FieldStorage::Int32)
        writeInt(row, field, value);
    else
        SetValue(row, field, TValue(value));
}

double TDomainItems::GetReal(int row, int field) const {
    if (!validCell(row, field)) return 0;
    if (columns_[size_t(field)].storage == FieldStorage::Real) return readReal(row, field);
    return GetValue(row, field).toFloat();
}

void TDomainItems::SetReal(int row, int field, double value) {
    if (!validCell(row, field)) return;
    if (columns_[size_t(field)].storage == FieldStorage::Real)
        writeReal(row, field, value);
    else
        SetValue(row, field, TValue(value));
}

intptr_t TDomainItems::GetPointer(int row, int field) const {
    if (!validCell(row, field)) return 0;
    if (columns_[size_t(field)].storage == FieldStorage::Pointer) return readPointer(row, field);
    return intptr_t(GetValue(row, field).toInt());
}

void TDomainItems::SetPointer(int row, int field, intptr_t value) {
    if (!validCell(row, field)) return;
    if (columns_[size_t(field)].storage == FieldStorage::Pointer)
        writePointer(row, field, value);
    else
        SetValue(row, field, TValue(int64_t(value)));
}

std::string TDomainItems::GetString(int row, int field) const {
    if (!validCell(row, field)) return {};
    if (columns_[size_t(field)].storage == FieldStorage::Text) return readText(row, field);
    return GetValue(row, field).toText();
}

void TDomainItems::SetString(int row, int field, std::string_view value) {
    if (!validCell(row, field)) return;
    if (columns_[size_t(field)].storage == FieldStorage::Text)
        writeText(row, field, value);
    else
        SetValue(row, field, TValue(value));
}

bool TDomainItems::TryClaimRow(int row, int stateField, int32_t* claimedFrom) {
    if (!validCell(row, stateField) || IsDeleted(row)) return false;
    const int source = stateSourceOf_[size_t(stateField)];
    if (source < 0) return false;
    IntCell* cells = block<IntCell>(row, stateField);
    if (!cells) return false; // every cell of the block still holds its default
    IntCell& state = cells[slotOf(row)];
    int32_t code = state.load(std::memory_order_relaxed);
    // Only codes from rcErrNotRecogn (-7) through rcWait4Request (-4) can be claimed: -7, -6, -5
    // and -4. On failure compare_exchange_weak reloads `code`, so a row another thread has just
    // claimed (now -2) leaves the loop, and a spurious failure simply retries.
    while (code >= rcErrNotRecogn && code <= rcWait4Request)
        if (state.compare_exchange_weak(code, rcRequested)) {
            noteStateChange(*chunk(row), slotOf(row), source, code, rcRequested);
            // The caller learns which code the row held before the claim.
            if (claimedFrom) *claimedFrom = code;
            return true;
        }
    return false;
}

bool TDomainItems::TryReleaseRow(int row, int stateField, int32_t code) {
    if (!validCell(row, stateField)) return false;
    const int source = stateSourceOf_[size_t(stateField)];
    if (source < 0) return false;
    IntCell* cells = block<IntCell>(row, stateField);
    if (!cells) return false;
    int32_t expected = rcRequested;
    // Only a row that still holds rcRequested can be released; any other value leaves the cell
    // unchanged and returns false.
    if (!cells[slotOf(row)].compare_exchange_strong(expected, code)) return false;
    noteStateChange(*chunk(row), slotOf(row), source, rcRequested, code);
    return true;
}

// ---------------------------------------------------------------- display and order

std::string TDomainItems::FullName(int row) const {
    if (unsigned(row) >= unsigned(RowCount())) return {};
    // The full name is the stored name, a dot, then the zone's name. For example, "example" in
    // zone "com" gives "example.com".
    return readText(row, kNameField) + "." + std::string(ZoneName(readInt(row, kZoneField)));
}

std::string TDomainItems::FullNameAce(int row) const {
    if (unsigned(row) >= unsigned(RowCount())) return {};
    return Utf8ToAce(readText(row, kNameField)) + "." +
           Utf8ToAce(ZoneName(readInt(row, kZoneField)));
}

std::string TDomainItems::DisplayText(int row, int field) const {
    if (!validCell(row, field)) return {};
    // The name column shows the full name with its zone, not just the stored name text.
    if (field == kNameField) return FullName(row);
    const Column& column = columns_[size_t(field)];
    switch (column.storage) {
    case FieldStorage::Int32:
        // Server fields use the name callback when one is set; otherwise they fall back to the
        // generic int display.
        if (column.type == ftServer && serverNames_) return serverNames_(readInt(row, field));
        return IntFieldDisplayText(column.type, readInt(row, field), groupNames_);
    case FieldStorage::Real:
        return FieldDisplayText(column.type, TValue(readReal(row, field)));
    case FieldStorage::Text:
        return readText(row, field);
    case FieldStorage::Pointer:
    case FieldStorage::None:
        break;
    }
    return {};
}

int TDomainItems::CompareRows(int rowA, int rowB, int field) const {
    if (!validCell(rowA, field) || !validCell(rowB, field)) return 0;
    const Column& column = columns_[size_t(field)];
    switch (column.storage) {
    case FieldStorage::Int32:
        return threeWay(IntSortKey(column.type, readInt(rowA, field)),
                        IntSortKey(column.type, readInt(rowB, field)));
    case FieldStorage::Real:
        return CompareRealCells(column.type, readReal(rowA, field), readReal(rowB, field));
    case FieldStorage::Pointer:
        return threeWay(uintptr_t(readPointer(rowA, field)), uintptr_t(readPointer(rowB, field)));
    case FieldStorage::Text: {
        // This is a byte-wise comparison, as std::string::compare performs.
        const int order = readText(rowA, field).compare(readText(rowB, field));
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    case FieldStorage::None:
        break;
    }
    return 0;
}

std::vector<int> TDomainItems::SortedOrder(int field, bool ascending) const {
    const int count = RowCount();
    std::vector<int> live;
    live.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
        if (!chunk(row)->deleted[slotOf(row)].load(std::memory_order_acquire)) live.push_back(row);
    // An unknown field gives the live rows in row order.
    if (unsigned(field) >= columns_.size()) return live;

    const Column& column = columns_[size_t(field)];
    switch (column.storage) {
    case FieldStorage::Int32: {
        struct Entry {
            uint32_t key;
            int row;
        };
        std::vector<Entry> entries;
        entries.reserve(live.size());
        for (int row : live)
            entries.push_back({IntSortKey(column.type, readInt(row, field)), row});
        return sortedRows(entries, ascending,
                          [](const Entry& a, const Entry& b) { return threeWay(a.key, b.key); });
    }
    case FieldStorage::Real: {
        struct Entry {
            double key;
            int row;
        };
        std::vector<Entry> entries;
        entries.reserve(live.size());
        for (int row : live)
            entries.push_back({readReal(row, field), row});
        const TFieldType type = column.type;
        return sortedRows(entries, ascending, [type](const Entry& a, const Entry& b) {
            return CompareRealCells(type, a.key, b.key);
        });
    }
    case FieldStorage::Pointer: {
        struct Entry {
            uintptr_t key;
            int row;
        };
        std::vector<Entry> entries;
        entries.reserve(live.size());
        for (int row : live)
            entries.push_back({uintptr_t(readPointer(row, field)), row});
        return sortedRows(entries, ascending,
                          [](const Entry& a, const Entry& b) { return threeWay(a.key, b.key); });
    }
    case FieldStorage::Text: {
        return sortedByText(live, field, ascending);
    }
    case FieldStorage::None:
        break;
    }
    return live;
}

// One copy of every text in a single buffer. Texts of a column often share a start
// ("ns1.", "REGISTRAR-"), so the key is taken after the prefix common to all of them:
// most comparisons then end on the keys, without touching the buffer.
std::vector<int> TDomainItems::sortedByText(const std::vector<int>& rows, int field,
                                            bool ascending) const {
    struct Entry {
        uint64_t key;
        size_t offset;
        uint32_t length;
        int row;
    };
    std::string texts;
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    // The first text sets `common` to its full length. Every later text can only shorten it.
    size_t common = 0; // bytes every text so far shares with the first one
    for (int row : rows) {
        const TextCell* cells = block<TextCell>(row, field);
        std::lock_guard lock(textLock(row));
        const std::string_view text = cells ? CompactTextView(cells[slotOf(row)]) : "";
        if (entries.empty()) {
            common = text.size();
        } else {
            // The shared prefix is read from the start of the buffer, which always holds the first
            // text.
            const std::string_view shared = std::string_view(texts).substr(0, common);
            common =
                size_t(std::mismatch(shared.begin(), shared.end(), text.begin(), text.end()).first -
                       shared.begin());
        }
        // Entries keep offsets rather than views, because appending may reallocate the buffer.
        entries.push_back({0, texts.size(), uint32_t(text.size()), row});
        texts.append(text);
    }
    const auto view = [&texts](const Entry& e) {
        return std::string_view(texts).substr(e.offset, e.length);
    };
    for (Entry& entry : entries)
        entry.key = textKey(view(entry), common);
    return sortedRows(entries, ascending, [&](const Entry& a, const Entry& b) {
        if (a.key != b.key) return a.key < b.key ? -1 : 1;
        // Equal keys: the bytes before `skip` are equal, the rest decides.
        const size_t skip = std::min<size_t>({common + 8, a.length, b.length});
        const int order = view(a).substr(skip).compare(view(b).substr(skip));
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    });
}

// ---------------------------------------------------------------- events

void TDomainItems::raise(const ItemEvent& handler, int row) {
    if (!handler) return;
    const int field = listItemField_;
    // The item is read before the handler runs and written back after it, so the row keeps it
    // through the call.
    intptr_t item = readPointer(row, field);
    handler(*this, row, item);
    // A handler may have cleared the list; then there is no row to keep the item.
    if (unsigned(row) < unsigned(RowCount())) writePointer(row, field, item);
}

void TDomainItems::RaiseRowsAppended(int first) {
    const int end = RowCount();
    if (first < 0 || first >= end) return;
    // The list-wide event is suppressed inside a reset; the per-row event still fires.
    if (resetDepth_ == 0 && OnRowsAppended) OnRowsAppended(first, end - first);
    if (OnItemAdded)
        for (int row = first; row < end && row < RowCount(); ++row)
            raise(OnItemAdded, row);
}

void TDomainItems::RaiseItemChanged(int row) {
    if (!IsDeleted(row)) raise(OnItemChanged, row);
}

// The row's bit goes first and the flag last, each with release: a drain that sees a
// flag or a chunk bit sees the bits below it and the cells the worker stored before.
void TDomainItems::MarkRowChanged(int row) {
    if (unsigned(row) < unsigned(RowCount())) setChangedBit(row);
}

void TDomainItems::setChangedBit(int row) {
    const int slot = slotOf(row), chunkIndex = chunkOf(row);
    // Slot 130, for example, sets bit 2 of word 2 in its chunk's bitset.
    chunk(row)->changed[slot / 64].fetch_or(uint64_t(1) << (slot % 64), std::memory_order_release);
    changedChunks_[size_t(chunkIndex / 64)].fetch_or(uint64_t(1) << (chunkIndex % 64),
                                                     std::memory_order_release);
    anyChanged_.store(true, std::memory_order_release);
}

std::vector<int> TDomainItems::takeChangedRows() {
    std::vector<int> rows;
    // The flag is taken first. A mark that arrives after the exchange sets the flag again, so the
    // next drain picks it up.
    if (!anyChanged_.exchange(false, std::memory_order_acq_rel)) return rows;
    for (int w = 0; w * 64 < chunkCount_; ++w) {
        uint64_t chunks = changedChunks_[size_t(w)].exchange(0, std::memory_order_acq_rel);
        for (; chunks; chunks &= chunks - 1) {
            const int c = w * 64 + std::countr_zero(chunks);
            Chunk& owner = *directory_[size_t(c)].load(std::memory_order_acquire);
            for (int word = 0; word < kChunkRows / 64; ++word) {
                uint64_t bits = owner.changed[word].exchange(0, std::memory_order_acq_rel);
                for (; bits; bits &= bits - 1)
                    rows.push_back(c * kChunkRows + word * 64 + std::countr_zero(bits));
            }
        }
    }
    return rows;
}

void TDomainItems::RaiseChangedRows() {
    std::vector<int> rows = takeChangedRows();
    // Rows deleted since they were marked are dropped before any event.
    std::erase_if(rows, [this](int row) { return IsDeleted(row); });
    if (rows.empty()) return;
    if (OnRowsChanged) OnRowsChanged(rows);
    if (OnItemChanged)
        for (int row : rows)
            RaiseItemChanged(row);
}

// Compaction runs with no worker active, so no mark can arrive meanwhile.
void TDomainItems::renumberChangedRows(const std::vector<int>& oldToNew) {
    // Marks are drained under the old numbering and set again under the new. Rows that were
    // deleted map to -1 and lose their mark.
    for (int row : takeChangedRows())
        if (oldToNew[size_t(row)] >= 0) setChangedBit(oldToNew[size_t(row)]);
}

void TDomainItems::StartWaiting() {
    StartWaiting(0, RowCount());
}

void TDomainItems::StartWaiting(int first, int last) {
    // With no offer callback set, no rows are offered.
    if (!rowOffer_) return;
    for (int source = 0; source < SourceCount(); ++source)
        if (SourceEnabled(source))
            ForEachPendingRow(source, first, last,
                              [this, source](int row) { rowOffer_(row, source); });
}

} // namespace korv
