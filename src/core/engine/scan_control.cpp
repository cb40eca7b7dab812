#include "engine/scan_control.h"

#include "engine/scan_manager.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/field_types.h"

namespace korv {

ScanControl::ScanControl(TScanManager& manager, TDomainItems& list)
    : manager_(manager), list_(list) {}

void ScanControl::StartScan(bool onlySelected, bool onlyUnknown,
                            const std::function<bool(int row)>& isSelected) {
    if (list_.SourceEnabled(0))
        PrepareScan(manager_.Source(0), onlySelected, onlyUnknown, isSelected);
    if (OnRefreshAllRows) OnRefreshAllRows();
    passesDone_ = false;
    passesLeft_ = kPassCount;
    list_.StartWaiting();
}

void ScanControl::PrepareScan(TKorvScanner& source, bool onlySelected, bool onlyUnknown,
                              const std::function<bool(int row)>& isSelected) {
    const int stateField = source.FieldColumn(0);
    for (int row = 0; row < list_.RowCount(); ++row) {
        if (list_.IsDeleted(row)) continue;
        bool candidate = !onlySelected || (isSelected && isSelected(row));
        const int state = list_.getInt(row, stateField);
        if (candidate && onlyUnknown) candidate = state < rcNotAvail;
        if (candidate) list_.setInt(row, stateField, rcWait4Request);
        if (candidate || state == rcWait4Request)
            for (int i = 1; i < source.FieldCount(); ++i)
                list_.SetValue(row, source.FieldColumn(i),
                               DefaultValue(list_.FieldType(source.FieldColumn(i))));
    }
}

void ScanControl::StopWorkers() {
    for (int s = 0; s < manager_.SourceCount(); ++s)
        manager_.Source(s).StopListWorkers(list_);
}

void ScanControl::StopScan() {
    SetPaused(false);
    StopWorkers();
    for (int s = 0; s < manager_.SourceCount(); ++s) {
        const int stateField = manager_.Source(s).FieldColumn(0);
        for (int row = 0; row < list_.RowCount(); ++row)
            if (!list_.IsDeleted(row) && list_.getInt(row, stateField) < rcNotRequested)
                list_.setInt(row, stateField, rcNotRequested);
    }
    if (OnRefreshAllRows) OnRefreshAllRows();
}

void ScanControl::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused)
        StopWorkers();
    else
        manager_.ResetPassCounts();
}

bool ScanControl::IsBusy() const {
    return paused_ || manager_.IsScanning();
}

void ScanControl::Tick() {
    if (IsBusy() || passesDone_) return;
    if (--passesLeft_ <= 0) {
        passesDone_ = true;
        if (OnScanOver) OnScanOver();
        return;
    }
    list_.StartWaiting();
}

} // namespace korv
