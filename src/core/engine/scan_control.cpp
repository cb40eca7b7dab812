#include "engine/scan_control.h"

#include "engine/scan_manager.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/field_types.h"

namespace korv {

ScanControl::ScanControl(TScanManager& manager, TDomainItems& list)
    : manager_(manager), list_(list) {}

void ScanControl::StartScan(bool onlySelected, bool onlyUnknown,
                            const std::vector<int>& selectedRows) {
    if (list_.SourceEnabled(0))
        PrepareScan(manager_.Source(0), onlySelected, onlyUnknown, selectedRows);
    if (OnRefreshAllRows) OnRefreshAllRows();
    passesDone_ = false;
    passesLeft_ = kPassCount;
    stopped_ = false;
    Sweep();
}

void ScanControl::PrepareScan(TKorvScanner& source, bool onlySelected, bool onlyUnknown,
                              const std::vector<int>& selectedRows) {
    const int stateField = source.FieldColumn(0);
    auto nextSelected = selectedRows.begin();
    for (int row = 0; row < list_.RowCount(); ++row) {
        if (list_.IsDeleted(row)) continue;
        while (nextSelected != selectedRows.end() && *nextSelected < row)
            ++nextSelected;
        const bool selected = nextSelected != selectedRows.end() && *nextSelected == row;
        bool candidate = !onlySelected || selected;
        const int state = list_.GetInt(row, stateField);
        if (candidate && onlyUnknown) candidate = state < rcNotAvail;
        if (candidate) list_.SetInt(row, stateField, rcWait4Request);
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
    SetPaused(false);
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

void ScanControl::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        StopWorkers();
    } else {
        manager_.ResetPassCounts();
        sweepDue_ = true;
    }
}

bool ScanControl::IsBusy() const {
    return paused_ || manager_.IsScanning();
}

void ScanControl::Tick() {
    list_.RaiseChangedRows();
    if (IsBusy() || passesDone_) return;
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
    sweptAtWorkersEnded_ = manager_.WorkersEnded();
    list_.StartWaiting();
}

} // namespace korv
