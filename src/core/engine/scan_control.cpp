/*
 * Drives a scan over one domain list on the main thread. A start first queues rows for the first
 * source, then offers them to the list in chunks. While start_ is not idle, IsBusy holds and Tick
 * runs no pass. After the start, each non-busy Tick uses up one pass, sweeping the list when a
 * worker ended or a resume asked for it, and fires OnScanOver when the passes run out. Progress
 * figures are measured against scanRows_, which is fixed when offering begins, with retry and done
 * counts snapshotted at start and at stop.
 */
#include "engine/scan_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/date_time.h"
#include "engine/scan_manager.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/field_types.h"

namespace korv {

ScanControl::ScanControl(TScanManager& manager, TDomainItems& list)
    : manager_(manager), list_(list) {}

void ScanControl::StartScan(bool onlySelected, bool onlyUnknown,
                            const std::vector<int>& selectedRows) {
    BeginStartScan(onlySelected, onlyUnknown, selectedRows);
    // Each step is allowed every remaining row, so the loop runs twice: once to queue all rows and
    // enter offering, once to offer them all.
    while (!ContinueStartScan(std::numeric_limits<int>::max())) {
    }
}

void ScanControl::BeginStartScan(bool onlySelected, bool onlyUnknown,
                                 std::vector<int> selectedRows) {
    start_ = Start{Start::Phase::queueing, onlySelected, onlyUnknown, std::move(selectedRows), 0};
}

bool ScanControl::ContinueStartScan(int rows) {
    if (start_.phase == Start::Phase::queueing) {
        // The sum is taken in long long because StartScan passes INT_MAX as rows. With next 0 and
        // 1000 rows, last is 1000.
        const int last = int(std::min<long long>(list_.RowCount(), (long long)start_.next + rows));
        // Only source 0 queues rows here, and only when it is enabled in this list; otherwise the
        // chunk is still counted as done.
        if (list_.SourceEnabled(0)) PrepareScan(manager_.Source(0), start_.next, last);
        start_.next = last;
        if (last < list_.RowCount()) return false;
        // The offering phase begins from row 0 on the next step, so this step still returns false.
        EnterOffering();
        return false;
    }
    if (start_.phase == Start::Phase::offering) {
        const int last = int(std::min<long long>(list_.RowCount(), (long long)start_.next + rows));
        list_.StartWaiting(start_.next, last);
        start_.next = last;
        if (last < list_.RowCount()) return false;
        // Going back to idle here ends the busy state, so Tick may run passes from now on.
        start_ = Start{};
    }
    // An idle start, as after StopScan, also reports true.
    return true;
}

double ScanControl::StartProgress() const {
    // The minimum of 1 keeps an empty list from dividing by zero. With 1000 rows, queueing at next
    // 500 gives 0.25 and offering at next 500 gives 0.75.
    const double rows = std::max(1, list_.RowCount());
    switch (start_.phase) {
    case Start::Phase::queueing: return start_.next / rows / 2;
    case Start::Phase::offering: return 0.5 + start_.next / rows / 2;
    case Start::Phase::idle: break;
    }
    return 1;
}

// Every row is queued: the views learn it, the passes start, and the first one begins.
void ScanControl::EnterOffering() {
    if (OnRefreshAllRows) OnRefreshAllRows();
    passesDone_ = false;
    passesLeft_ = kPassCount;
    stopped_ = false;
    sweepDue_ = false;
    sweptAtWorkersEnded_ = manager_.WorkersEnded();
    start_.phase = Start::Phase::offering;
    start_.next = 0;
    int queued = 0, failing = 0, asking = 0;
    CountOpenRows(queued, failing, asking);
    // scanRows_ is set from the rows that are queued, failing or being asked across the enabled
    // sources, and DoneRows is measured against it.
    scanRows_ = queued + failing + asking;
    // This baseline makes Progress report only the retries of this scan.
    retriesAtStart_ = Retries();
}

void ScanControl::PrepareScan(TKorvScanner& source, int first, int last) {
    const int stateField = source.FieldColumn(0);
    const std::vector<int>& selectedRows = start_.selectedRows;
    // Because selectedRows is ascending, the iterator only moves forward with row, so each chunk
    // walks both lists once.
    auto nextSelected = std::lower_bound(selectedRows.begin(), selectedRows.end(), first);
    for (int row = first; row < last; ++row) {
        if (list_.IsDeleted(row)) continue;
        while (nextSelected != selectedRows.end() && *nextSelected < row)
            ++nextSelected;
        const bool selected = nextSelected != selectedRows.end() && *nextSelected == row;
        bool candidate = !start_.onlySelected || selected;
        const int state = list_.GetInt(row, stateField);
        // With onlyUnknown set, only rows whose state is numerically below rcNotAvail are taken.
        if (candidate && start_.onlyUnknown) candidate = state < rcNotAvail;
        // A row no server can take says so, rather than waiting in the queue for ever.
        if (candidate)
            list_.SetInt(row, stateField,
                         source.ItemFitsAnyServer(list_, row) ? rcWait4Request : rcErrNoServer);
        // The other fields of the source (from index 1) are reset to their type's default, both
        // for rows queued now and for rows already waiting.
        if (candidate || state == rcWait4Request)
            for (int i = 1; i < source.FieldCount(); ++i)
                list_.SetValue(row, source.FieldColumn(i),
                               DefaultValue(list_.FieldType(source.FieldColumn(i))));
    }
}

void ScanControl::StopWorkers(std::optional<int32_t> stoppedRowState) {
    for (int s = 0; s < manager_.SourceCount(); ++s)
        manager_.Source(s).StopListWorkers(list_, stoppedRowState);
}

void ScanControl::StopScan() {
    start_ = Start{};
    // SetPaused(false) sets sweepDue_, but stopped_ (set below) keeps Tick from sweeping.
    SetPaused(false);
    // Done rows are counted before ResetPendingRows, which takes rows out of the open states and
    // would otherwise count them as done.
    doneAtStop_ = DoneRows();
    stopped_ = true;
    StopWorkers(rcNotRequested);
    ResetPendingRows();
    if (OnRefreshAllRows) OnRefreshAllRows();
}

void ScanControl::ResetPendingRows() {
    for (int s = 0; s < list_.SourceCount(); ++s) {
        const int stateField = list_.SourceStateField(s);
        list_.ForEachPendingRow(
            s, [this, stateField](int row) { list_.SetInt(row, stateField, rcNotRequested); });
    }
}

void ScanControl::CountOpenRows(int& queued, int& failing, int& asking) const {
    queued = failing = asking = 0;
    for (int s = 0; s < list_.SourceCount(); ++s) {
        if (!list_.SourceEnabled(s)) continue;
        queued += list_.CountInState(s, rcWait4Request);
        asking += list_.CountInState(s, rcRequested);
        for (int32_t code : {rcErrNotAccess, rcErrBanned, rcErrNotRecogn, rcErrNotAuthorized})
            failing += list_.CountInState(s, code);
    }
}

long long ScanControl::Retries() const {
    long long retries = 0;
    for (int s = 0; s < manager_.SourceCount(); ++s)
        retries += manager_.Source(s).Retries.load(std::memory_order_relaxed);
    return retries;
}

int ScanControl::DoneRows() const {
    int queued = 0, failing = 0, asking = 0;
    CountOpenRows(queued, failing, asking);
    // The clamp keeps the result within 0 to scanRows_, even when more rows are open now than when
    // the scan began.
    return std::clamp(scanRows_ - queued - failing - asking, 0, scanRows_);
}

ScanProgress ScanControl::Progress() const {
    ScanProgress progress;
    int queued = 0;
    CountOpenRows(queued, progress.failing, progress.asking);
    progress.rows = scanRows_;
    progress.done = stopped_ ? doneAtStop_ : DoneRows();
    progress.retried = int(Retries() - retriesAtStart_);
    // Multiplying in long long avoids overflow: 7 of 9 rows gives 77.
    progress.percent = scanRows_ > 0 ? int(100LL * progress.done / scanRows_) : 0;

    // A value of 0 means that no waiting cell has been seen yet.
    TDateTime soonest = 0;
    for (int s = 0; s < manager_.SourceCount(); ++s)
        for (const TKorvScanner::CellWait& wait : manager_.Source(s).WaitingCells(list_))
            if (soonest == 0 || wait.until < soonest) {
                soonest = wait.until;
                progress.waitingFor = manager_.Source(s).ServerName(wait.slot);
            }
    if (soonest > 0)
        progress.waitSeconds = std::max(0, int(std::ceil((soonest - NowLocal()) * 86400.0)));
    return progress;
}

void ScanControl::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // A pause stops the workers without giving their rows a new state.
        StopWorkers();
    } else {
        // Resuming restores the pass counts of the active sources and asks for a sweep on the next
        // pass.
        manager_.ResetPassCounts();
        sweepDue_ = true;
    }
}

bool ScanControl::IsBusy() const {
    return paused_ || start_.phase != Start::Phase::idle || manager_.IsScanning();
}

void ScanControl::Tick() {
    list_.RaiseChangedRows();
    // Passes wait while the control is busy. passesDone_ also stops the countdown before the first
    // scan, because it starts as true.
    if (IsBusy() || passesDone_) return;
    // With kPassCount 3, the first and second non-busy ticks may sweep, and the third one ends the
    // scan without sweeping.
    if (--passesLeft_ <= 0) {
        passesDone_ = true;
        if (OnScanOver) OnScanOver();
        return;
    }
    // With no worker ended and nothing queued anew, a sweep would offer the same rows
    // to the same full or banned cells.
    if (!stopped_ && (sweepDue_ || manager_.WorkersEnded() != sweptAtWorkersEnded_)) Sweep();
}

void ScanControl::Sweep() {
    sweepDue_ = false;
    // The worker count is recorded so that Tick sweeps again only after a further worker ends.
    sweptAtWorkersEnded_ = manager_.WorkersEnded();
    list_.StartWaiting();
}

} // namespace korv
