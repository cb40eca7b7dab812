// The domain list's index of its sources' request states: per source, how many rows
// hold each request code, and which rows a pass has to offer. Kept in step by every
// write of a state cell, so that neither a pass nor the progress figures walk the list.

#include <algorithm>
#include <bit>

#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/domain_items_chunk.h"

namespace korv {
namespace {

bool IsCounted(int32_t code) {
    return code >= rcErrNotAuthorized && code <= rcNotAvail && code != rcNotRequested;
}

bool IsPending(int32_t code) {
    return code < rcNotRequested;
}

// The bits of a word's rows from `from` up to `to` (word positions, either may lie outside).
uint64_t RowsMask(int from, int to) {
    uint64_t mask = ~uint64_t(0);
    if (from > 0) mask &= ~uint64_t(0) << from;
    if (to < 64) mask &= (uint64_t(1) << to) - 1;
    return mask;
}

} // namespace

void TDomainItems::storeState(Chunk& owner, int slot, IntCell& cell, int source, int32_t value) {
    noteStateChange(owner, slot, source, cell.exchange(value), value);
}

// Counters are exact whatever order concurrent writers of one row take (they add up).
// The pending bit is only ever set here, after the state was stored (see Chunk).
void TDomainItems::noteStateChange(Chunk& owner, int slot, int source, int32_t before,
                                   int32_t after) {
    if (before == after) return;
    std::atomic<int>* counts = &codeCounts_[size_t(source) * kCountedCodes];
    if (IsCounted(before)) counts[-before - 1].fetch_sub(1, std::memory_order_relaxed);
    if (IsCounted(after)) counts[-after - 1].fetch_add(1, std::memory_order_relaxed);
    if (IsPending(before) == IsPending(after)) return;
    owner.pendingCount[size_t(source)].fetch_add(IsPending(after) ? 1 : -1,
                                                 std::memory_order_relaxed);
    if (IsPending(after))
        owner.pendingBits[size_t(source) * Chunk::kWords + size_t(slot / 64)].fetch_or(
            uint64_t(1) << (slot % 64));
}

// With no worker active: after the fields changed, rows moved or went away in bulk.
void TDomainItems::rebuildStateIndex() {
    const size_t sources = stateFields_.size();
    codeCounts_.reset(new std::atomic<int>[sources * kCountedCodes]());
    for (int c = 0; c < chunkCount_; ++c)
        directory_[size_t(c)].load()->resizePending(sources);
    const int count = RowCount();
    for (size_t source = 0; source < sources; ++source) {
        const int field = stateFields_[source];
        if (field < 0) continue;
        for (int row = 0; row < count; ++row)
            if (!IsDeleted(row))
                noteStateChange(*chunk(row), slotOf(row), int(source), rcNotRequested,
                                readInt(row, field));
    }
}

int TDomainItems::CountInState(int source, int32_t code) const {
    if (source < 0 || size_t(source) >= stateFields_.size() || !IsCounted(code)) return 0;
    return codeCounts_[size_t(source) * kCountedCodes + size_t(-code - 1)].load(
        std::memory_order_relaxed);
}

int TDomainItems::PendingCount(int source) const {
    if (source < 0 || size_t(source) >= stateFields_.size()) return 0;
    int pending = 0;
    const int chunks = (RowCount() + kChunkRows - 1) / kChunkRows;
    for (int c = 0; c < chunks; ++c)
        pending += directory_[size_t(c)]
                       .load(std::memory_order_acquire)
                       ->pendingCount[size_t(source)]
                       .load(std::memory_order_relaxed);
    return pending;
}

void TDomainItems::ForEachPendingRow(int source, const std::function<void(int row)>& visit) {
    ForEachPendingRow(source, 0, RowCount(), visit);
}

// A word's bits are taken before the rows' states are read: a row that becomes pending
// meanwhile sets its bit again after its state, so it is never lost, only perhaps left
// to the next sweep. Bits of rows outside [first, last) stay as they are.
void TDomainItems::ForEachPendingRow(int source, int first, int last,
                                     const std::function<void(int row)>& visit) {
    if (source < 0 || size_t(source) >= stateFields_.size() || stateFields_[size_t(source)] < 0)
        return;
    const int field = stateFields_[size_t(source)];
    first = std::max(first, 0);
    last = std::min(last, RowCount());
    for (int c = first / kChunkRows; c * kChunkRows < last; ++c) {
        Chunk& owner = *directory_[size_t(c)].load(std::memory_order_acquire);
        if (owner.pendingCount[size_t(source)].load(std::memory_order_relaxed) == 0) continue;
        for (int w = 0; w < Chunk::kWords; ++w) {
            const int wordFirst = c * kChunkRows + w * 64;
            if (wordFirst + 64 <= first) continue;
            if (wordFirst >= last) break;
            const uint64_t inRange = RowsMask(first - wordFirst, last - wordFirst);
            std::atomic<uint64_t>& word =
                owner.pendingBits[size_t(source) * Chunk::kWords + size_t(w)];
            if ((word.load(std::memory_order_relaxed) & inRange) == 0) continue;
            for (uint64_t bits = word.fetch_and(~inRange) & inRange; bits; bits &= bits - 1) {
                const uint64_t bit = bits & (~bits + 1);
                const int row = wordFirst + std::countr_zero(bits);
                if (!IsPending(readInt(row, field))) continue;
                if (!IsDeleted(row)) visit(row);
                if (IsPending(readInt(row, field))) word.fetch_or(bit);
            }
        }
    }
}

} // namespace korv
