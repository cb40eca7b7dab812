#pragma once
// The domain list: one row per domain, one typed cell per field. The user-interface
// thread adds, deletes, edits and sorts rows while worker threads read and write the
// result cells of the rows they have claimed.
//
// Storage is columnar, in chunks of kChunkRows rows. The chunk directory is allocated
// once at its full capacity, so appending rows never moves a row another thread is
// reading. Within a chunk every field has its own block of cells, allocated on the first
// write of a value other than the field's default: fresh rows pay only for the columns
// they use (name, zone), a fully scanned row for all of them.
//
// Threads:
// - Numeric cells are single atomic words (relaxed): reading a state or a zone costs a
//   plain load, even for a million rows. Text cells are guarded by striped mutexes keyed
//   by row, taken only for text. The row count is published with release/acquire after
//   the rows behind it are written.
// - Structural changes (AddNames, AppendRow, DeleteRow, DeleteRows, ResetRow,
//   CompactRows, Clear, BuildFields) and every event run on the user-interface thread
//   only. Workers report the rows they changed with MarkRowChanged (a bit per row, no
//   lock, no wait); the user-interface thread drains the marks with RaiseChangedRows.
// - CompactRows renumbers rows. A worker holding a row index across it would write to
//   another domain, so the engine brackets every worker with WorkerEnter/WorkerLeave and
//   compaction waits while any worker is active: the deleted rows stay holes, and the
//   compaction runs at the next DeleteRow or CompactRows call made with no worker active.
//   WorkerEnter is called on the user-interface thread before the worker gets its first
//   row, so it cannot slip in between that check and the compaction.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/compact_text.h"
#include "base/date_time.h"
#include "base/value.h"
#include "model/domain_name.h"
#include "model/field_defs.h"
#include "model/field_types.h"

namespace korv {

class TDomainItems {
public:
    static constexpr int kChunkRows = 4096;
    static constexpr int kMaxChunks = 16384;
    static constexpr int kMaxRows = kChunkRows * kMaxChunks; // 67,108,864
    // Deleting leaves holes; more than this many trigger a compaction.
    static constexpr int kCompactAfter = 500;

    // The fixed fields that open every list.
    static constexpr int kNameField = 0;
    static constexpr int kZoneField = 1;
    static constexpr int kGroupField = 2;
    static constexpr int kNoteField = 3;

    // (list, row, the row's list-view item); what the handler leaves in listItem is
    // stored back into the row's "ListItem" field.
    using ItemEvent = std::function<void(TDomainItems& list, int row, intptr_t& listItem)>;
    // Offers a queued row to data source `source` (the scan manager starts a worker).
    using RowOffer = std::function<void(int row, int source)>;

    // A list with the fixed fields and the "ListItem" field, and no data source.
    TDomainItems();
    ~TDomainItems();
    TDomainItems(const TDomainItems&) = delete;
    TDomainItems& operator=(const TDomainItems&) = delete;

    // --- Fields (user-interface thread, no worker active) ---

    // Fixed fields, then each source's fields in order, then "ListItem"; rebuilds the
    // column table. Existing rows keep the values of fields whose name and type are
    // unchanged; other cells take their defaults. Returns, per source, the list field
    // index of each of its fields. Throws std::logic_error while a worker is active.
    const std::vector<std::vector<int>>&
    BuildFields(const std::vector<std::vector<SourceFieldSpec>>& sources);

    const TDmnFldsDefs& Fields() const { return fields_; }
    int FieldCount() const { return int(columns_.size()); }
    TFieldType FieldType(int field) const { return columns_[size_t(field)].type; }
    int FieldIndex(std::string_view name) const { return fields_.IndexOf(name); }
    int ListItemField() const { return listItemField_; }

    // The columns the list view shows. The program has one domain list (the scan
    // manager's), so its table is the program's column table.
    TDomainColTable& ColumnTable() { return columnTable_; }
    const TDomainColTable& ColumnTable() const { return columnTable_; }

    int SourceCount() const { return int(sourceColumns_.size()); }
    const std::vector<int>& SourceFieldColumns(int source) const;
    // The list field of the source's first result field (its state), or -1.
    int SourceStateField(int source) const;
    bool SourceEnabled(int source) const;
    void SetSourceEnabled(int source, bool enabled);

    // Names of the groups shown for ftGroups cells (index = line of the group list).
    void SetGroupNames(std::vector<std::string> names) { groupNames_ = std::move(names); }
    const std::vector<std::string>& GroupNames() const { return groupNames_; }
    // What ftServer cells show for a server number: the host the list's scanner uses.
    using ServerNames = std::function<std::string(int server)>;
    void SetServerNames(ServerNames names) { serverNames_ = std::move(names); }

    // --- Rows ---

    // Appends one row per name (defaults, then name, zone and group) and raises
    // OnRowsAppended once. Throws std::length_error beyond kMaxRows.
    void AddNames(const TDomainArray& names, int group);
    void AddNames(std::span<const TDomainName> names, int group);
    // One cell of a row being appended: `integer`, `real` or `text`, by the field's
    // storage.
    struct CellValue {
        int field;
        int32_t integer = 0;
        double real = 0;
        std::string_view text;
    };
    // Appends one row with defaults, name, zone and `values` and raises no event
    // (document loading announces all its rows at the end). The cells are written
    // before the row is published, when no other thread can see it: without locks. Its
    // texts are kept in one arena with those of the other appended rows, until Clear.
    int AppendRow(std::string_view name, int zone, std::span<const CellValue> values = {});
    // Raises OnRowsDeleting, then empties the row. Compacts after more than
    // kCompactAfter deletions, unless a worker is active (see above).
    void DeleteRow(int row);
    // DeleteRow for many rows (ascending; rows already deleted or outside the list are
    // passed over) with one OnRowsDeleting, in time linear in the rows given.
    void DeleteRows(const std::vector<int>& sortedRows);
    // Of rows with equal captions (FullName) only the last remains: the others,
    // ascending. Deleted rows do not count.
    std::vector<int> DuplicateRowsToDelete() const;
    // Drops the holes and renumbers the rows, raising OnRowsRenumbered once.
    // Returns false, doing nothing, while a worker is active.
    bool CompactRows();
    // Removes every row, inside OnResetBegin/OnResetEnd. Throws std::logic_error while
    // a worker is active.
    void Clear();
    // A list with this one's fields, column table and group names and no rows: a document
    // can be read into it on another thread, then handed over with TakeRowsFrom.
    std::unique_ptr<TDomainItems> EmptyCopy() const;
    // Replaces this list's rows, column table and group names by `other`'s in one reset
    // (OnItemAdded for each row after it), moving storage rather than rows, so a million
    // rows change hands in a moment. `other` must have this list's fields (EmptyCopy) and
    // is left empty. Throws std::logic_error while a worker is active or the fields differ.
    void TakeRowsFrom(TDomainItems& other);
    // Brackets a change of the whole list (nested calls raise one pair): document
    // loading replaces the rows between these.
    void BeginReset();
    void EndReset();
    void ResetRow(int row);

    int RowCount() const { return count_.load(std::memory_order_acquire); }
    // A hole left by DeleteRow; rows outside the list count as deleted too.
    bool IsDeleted(int row) const;
    int DeletedCount() const { return deletedCount_; }
    bool IsBusy() const { return busy_; }

    // --- Cells (any thread, for rows below RowCount) ---
    // Out-of-range rows or fields read as empty (0, "") and ignore writes. Writing an
    // empty value stores the field's default.

    TValue GetValue(int row, int field) const;
    void SetValue(int row, int field, const TValue& value);

    int32_t GetInt(int row, int field) const;
    void SetInt(int row, int field, int32_t value);
    double GetReal(int row, int field) const;
    void SetReal(int row, int field, double value);
    TDateTime GetDate(int row, int field) const { return GetReal(row, field); }
    void SetDate(int row, int field, TDateTime value) { SetReal(row, field, value); }
    intptr_t GetPointer(int row, int field) const;
    void SetPointer(int row, int field, intptr_t value);
    std::string GetString(int row, int field) const;
    void SetString(int row, int field, std::string_view value);

    // Turns a queued or failed code (-7..-4) in `stateField` into rcRequested (-2).
    // True only for the one caller that made the change; `claimedFrom` gets the code
    // the row held.
    bool TryClaimRow(int row, int stateField, int32_t* claimedFrom = nullptr);
    // Turns rcRequested in `stateField` into `code`: a worker gives back a row it took.
    // False when the row no longer shows rcRequested (someone else wrote it since).
    bool TryReleaseRow(int row, int stateField, int32_t code);

    // --- Request states of the sources ---

    // How many rows hold request code `code` in the state field of `source`, for the
    // codes from rcErrNotAuthorized to rcNotAvail except rcNotRequested (the default,
    // which fresh rows hold without a write). Any thread; exact once writers are done.
    int CountInState(int source, int32_t code) const;
    // How many rows a pass offers to `source` (state below rcNotRequested).
    int PendingCount(int source) const;
    // Visits, ascending, the rows not deleted whose state in `source` is below
    // rcNotRequested (queued or failed), in time proportional to those rows rather
    // than to the list. The visitor may change the row. User-interface thread.
    void ForEachPendingRow(int source, const std::function<void(int row)>& visit);
    // The same for the rows [first, last) only.
    void ForEachPendingRow(int source, int first, int last,
                           const std::function<void(int row)>& visit);

    // --- Display and order ---

    // Field 0 shows the full name; the others by their type.
    std::string DisplayText(int row, int field) const;
    std::string FullName(int row) const;
    std::string FullNameAce(int row) const;
    // Negative, 0 or positive by the rules of the field's type.
    int CompareRows(int rowA, int rowB, int field) const;
    // The rows that are not deleted, stably sorted by `field` with the CompareRows rules.
    // Each cell is read once (one lock per text cell), not once per comparison.
    std::vector<int> SortedOrder(int field, bool ascending) const;

    // --- Workers and events ---

    void WorkerEnter() { activeWorkers_.fetch_add(1, std::memory_order_acq_rel); }
    void WorkerLeave() { activeWorkers_.fetch_sub(1, std::memory_order_acq_rel); }
    int ActiveWorkers() const { return activeWorkers_.load(std::memory_order_acquire); }

    // Batch events, raised on the user-interface thread.
    // Rows [first, first+count) were appended (AddNames: one call; document loading:
    // one reset, or one append when the list was not replaced).
    std::function<void(int first, int count)> OnRowsAppended;
    // Before these rows (distinct, ascending) become holes.
    std::function<void(const std::vector<int>& sortedRows)> OnRowsDeleting;
    // After compaction: index = old row, value = new row or -1 if dropped.
    std::function<void(const std::vector<int>& oldToNew)> OnRowsRenumbered;
    // Around Clear, BuildFields and whole-document loading.
    std::function<void()> OnResetBegin;
    std::function<void()> OnResetEnd;
    // Distinct, ascending rows whose cells changed (what workers marked).
    std::function<void(const std::vector<int>& sortedRows)> OnRowsChanged;

    // Per-row adapters of the batch events, raised only when set: Added after
    // OnRowsAppended, Deleting after OnRowsDeleting, Moved for every row after
    // OnRowsRenumbered, Changed after OnRowsChanged.
    ItemEvent OnItemAdded;
    ItemEvent OnItemDeleting;
    ItemEvent OnItemChanged;
    ItemEvent OnItemMoved;
    // Raises OnRowsAppended (and OnItemAdded per row) for rows [first, RowCount()),
    // added with AppendRow. Inside a reset only the adapter runs: OnResetEnd covers
    // the rows.
    void RaiseRowsAppended(int first);
    // Raises OnItemChanged for one row at once (a main-thread edit). Deleted rows
    // raise nothing.
    void RaiseItemChanged(int row);

    // Any thread, for a row below RowCount: the row's cells changed. Lock-free.
    void MarkRowChanged(int row);
    // User-interface thread: raises OnRowsChanged once with every row marked since the
    // last call that is still a row (no call when there is none).
    void RaiseChangedRows();

    void SetRowOffer(RowOffer offer) { rowOffer_ = std::move(offer); }
    // Offers every row whose state in an enabled source is below -3 (queued or failed)
    // to that source (ForEachPendingRow: rows that need nothing cost nothing).
    void StartWaiting();
    // The same for the rows [first, last) only.
    void StartWaiting(int first, int last);

private:
    struct Chunk;
    struct Column {
        TFieldType type;
        FieldStorage storage;
        int32_t defaultInt;
    };
    using IntCell = std::atomic<int32_t>;
    using RealCell = std::atomic<double>;
    using PointerCell = std::atomic<intptr_t>;
    using TextCell = CompactText; // guarded by textLock(row)

    static constexpr int kTextStripes = 256;
    static int chunkOf(int row) { return row / kChunkRows; }
    static int slotOf(int row) { return row % kChunkRows; }

    bool validCell(int row, int field) const;
    Chunk* chunk(int row) const;
    template <typename Cell> Cell* block(int row, int field) const;
    template <typename Cell> Cell* ensureBlock(Chunk& chunk, int field);
    void* installBlock(Chunk& chunk, int field);
    void* newBlock(int field) const;
    static void freeBlock(void* block, FieldStorage storage);
    void freeChunk(Chunk* chunk) const;
    void appendChunkFor(int row);
    std::mutex& textLock(int row) const { return textLocks_[size_t(row % kTextStripes)]; }

    int32_t readInt(int row, int field) const;
    void writeInt(int row, int field, int32_t value);
    double readReal(int row, int field) const;
    void writeReal(int row, int field, double value);
    intptr_t readPointer(int row, int field) const;
    void writePointer(int row, int field, intptr_t value);
    std::string readText(int row, int field) const;
    void writeText(int row, int field, std::string_view value);
    void writeUnpublished(Chunk& owner, int slot, const CellValue& value);
    // Stores a state cell of `source` and keeps the counts and pending bits in step.
    void storeState(Chunk& owner, int slot, IntCell& cell, int source, int32_t value);
    void noteStateChange(Chunk& owner, int slot, int source, int32_t before, int32_t after);
    void rebuildStateIndex();
    void resetCells(int row);
    void raise(const ItemEvent& handler, int row);
    void raiseRowsDeleting(const std::vector<int>& rows);
    void markDeleted(int row);
    void setChangedBit(int row);
    std::vector<int> takeChangedRows();
    void renumberChangedRows(const std::vector<int>& oldToNew);

    std::vector<int> sortedByText(const std::vector<int>& rows, int field, bool ascending) const;
    void ensureCompactionTargets(int oldCount);
    void moveRow(int from, int to);

    TDmnFldsDefs fields_{this};
    std::vector<Column> columns_;
    int listItemField_ = -1;
    TDomainColTable columnTable_;
    std::vector<std::vector<SourceFieldSpec>> sourceSpecs_; // as BuildFields was given them
    std::vector<std::vector<int>> sourceColumns_;
    // The state field of each source (-1: none), and each field's source (-1: none).
    // Changed only by BuildFields, with no worker active.
    std::vector<int> stateFields_;
    std::vector<int> stateSourceOf_;
    // Per source, the rows holding each counted request code, at [source * 8 - code - 1].
    static constexpr int kCountedCodes = 8;
    std::unique_ptr<std::atomic<int>[]> codeCounts_;
    std::vector<uint8_t> sourceEnabled_;
    std::vector<std::string> groupNames_;
    ServerNames serverNames_;

    std::unique_ptr<std::atomic<Chunk*>[]> directory_;
    int chunkCount_ = 0; // chunks allocated (user-interface thread only)
    std::atomic<int> count_{0};
    int deletedCount_ = 0;
    bool busy_ = false;
    std::atomic<int> activeWorkers_{0};
    int resetDepth_ = 0;
    // One bit per chunk with marked rows, and a flag set after any mark, so an idle
    // drain costs one load.
    std::unique_ptr<std::atomic<uint64_t>[]> changedChunks_;
    std::atomic<bool> anyChanged_{false};
    mutable std::unique_ptr<std::mutex[]> textLocks_;
    // The texts of rows added by AppendRow, until Clear. Their cells are never freed one by
    // one (FreeCompactText passes them over), so overwriting, resetting or moving them is
    // safe; what deleted rows held stays until Clear.
    CompactTextArena loadedTexts_;
    RowOffer rowOffer_;
};

} // namespace korv
