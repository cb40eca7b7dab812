#include "engine/korv_thread.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "engine/dispatcher.h"
#include "engine/korv_scanner.h"
#include "engine/scan_manager.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/registrable_name.h"

namespace korv {
namespace {

constexpr double kMsPerDay = 86400000.0;

int randomBelow(int bound) {
    thread_local std::mt19937 generator{std::random_device{}()};
    return bound <= 0 ? 0 : std::uniform_int_distribution<int>(0, bound - 1)(generator);
}

} // namespace

TKorvThread::TKorvThread() = default;

TKorvThread::~TKorvThread() {
    StopWorker();
    Join();
}

bool TKorvThread::Start() {
    return thread_.Start(kWorkerStackBytes, &TKorvThread::ThreadMain, this);
}

void TKorvThread::ThreadMain(void* self) {
    auto* worker = static_cast<TKorvThread*>(self);
    try {
        worker->Execute();
    } catch (...) {
        // Only the walk itself can get here (a failed request is stored on its row):
        // the worker ends, its cell is taken back as usual.
    }
    // The source takes the cell back on the main thread: it joins and frees us.
    TKorvScanner* source = worker->Source;
    std::weak_ptr<void> sourceAlive = source->alive_;
    worker->finished_.store(true, std::memory_order_release);
    source->Manager->dispatcher().post([source, sourceAlive] {
        if (!sourceAlive.expired()) source->TakeBackFinishedWorkers();
    });
}

void TKorvThread::StopWorker() {
    {
        std::lock_guard lock(waitMutex_);
        terminated_.store(true, std::memory_order_release);
    }
    wake_.notify_all();
}

void TKorvThread::Join() {
    thread_.Join();
}

bool TKorvThread::SleepStep(int ms) {
    std::unique_lock lock(waitMutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(std::clamp(ms, 1, kWaitStepMs)),
                   [this] { return Terminated(); });
    return !Terminated();
}

void TKorvThread::RecordRequest() {
    RequestTimes.push_back(Now());
}

TDateTime TKorvThread::LastRequestTime() const {
    return RequestTimes.empty() ? 0 : RequestTimes.back();
}

TDateTime TKorvThread::FirstRequestTime() const {
    return RequestTimes.empty() ? 0 : RequestTimes.front();
}

bool TKorvThread::DoRequest() {
    RecordRequest();
    return true;
}

int TKorvThread::RowCode() const {
    return List->getInt(Row, Source->FieldColumn(0));
}

void TKorvThread::Execute() {
    Skip = false;
    int passesLeft = Source->PassCount.load();
    while (!Terminated()) {
        if (SettleUnregistrableRow()) {
            if (!FindNextRow(passesLeft)) StopWorker();
            continue;
        }
        WaitForTurn();
        if (Terminated()) break;
        Skip = !TakeRow();
        if (!Skip) {
            if (RunRequest())
                StoreResults();
            else
                StoreFailure();
            List->MarkRowChanged(Row);
        }
        if (GetResultValue(0).toInt() == rcErrBanned) {
            Source->BanCell(CellIndex);
            StopWorker();
        }
        if (!FindNextRow(passesLeft)) StopWorker();
    }
}

// Marks the row "Waiting..." when it is queued or failed; another worker may have
// taken it meanwhile, so the mark is an atomic claim.
bool TKorvThread::TakeRow() {
    const int row = Row;
    if (!List->TryClaimRow(row, Source->FieldColumn(0))) return false;
    SetDomainName(List->getString(row, 0));
    SetZone(List->getInt(row, 1));
    List->MarkRowChanged(row); // "Waiting..."
    return true;
}

// A name no registry can register is never sent: a registry's "no match" would read as
// "Free". The row is "unavailable" at once, without waiting for the cell's turn.
bool TKorvThread::SettleUnregistrableRow() {
    const int row = Row;
    if (IsRegistrableLabel(List->getString(row, TDomainItems::kNameField))) return false;
    const int stateField = Source->FieldColumn(0);
    if (List->TryClaimRow(row, stateField)) {
        List->setInt(row, stateField, dsUnavailable);
        List->MarkRowChanged(row);
    }
    return true;
}

// False when the request threw: its outcome is unknown, not "no reply".
bool TKorvThread::RunRequest() {
    try {
        DoRequest();
        return true;
    } catch (...) {
        return false;
    }
}

// The row shows the failure and is retried by a later pass, like an unrecognised
// reply; its other cells keep what queueing left in them.
void TKorvThread::StoreFailure() {
    SetResultValue(0, int32_t(kFailedRequestState));
    Source->FailedRequests.fetch_add(1, std::memory_order_relaxed);
    List->setInt(Row, Source->FieldColumn(0), kFailedRequestState);
}

void TKorvThread::StoreResults() {
    const int row = Row;
    // The state goes last, so a reader that sees the final state sees its fields.
    for (int i = Source->FieldCount() - 1; i >= 0; --i)
        List->SetValue(row, Source->FieldColumn(i), GetResultValue(i));
}

bool TKorvThread::FindNextRow(int& passesLeft) {
    const int stateField = Source->FieldColumn(0);
    int row = Row;
    for (;;) {
        if (Terminated()) return false;
        ++row;
        if (row >= List->RowCount()) {
            if (--passesLeft <= 0) return false;
            row = -1;
            continue;
        }
        if (!List->IsDeleted(row) && List->getInt(row, stateField) < rcNotRequested &&
            Source->ItemFitsServer(*List, row, Slot)) {
            Row = row;
            return true;
        }
    }
}

void TKorvThread::WaitForTurn() {
    Skip = false;
    if (MaxDelay != 0) {
        const TDateTime until =
            FirstRequestTime() + (MinDelay + randomBelow(MaxDelay - MinDelay)) / kMsPerDay;
        while (Now() < until)
            if (!SleepStep(int((until - Now()) * kMsPerDay) + 1)) return;
    }
    const double period = PeriodMs / kMsPerDay;
    if (!RequestTimes.empty()) {
        const TDateTime now = Now();
        while (!RequestTimes.empty() && now - RequestTimes.front() > period)
            RequestTimes.erase(RequestTimes.begin());
    }
    if (RequestTimes.size() < MaxRequests) return;

    // A clock set back must not stall the cell for longer than one period.
    const TDateTime deadline = std::min(RequestTimes.front() + period, Now() + period);
    while (Now() < deadline && !Skip && !Terminated()) {
        SleepStep(int((deadline - Now()) * kMsPerDay) + 1);
        Skip = RowCode() >= rcRequested || Terminated();
    }
    if (!Skip && !Terminated()) RequestTimes.erase(RequestTimes.begin());
}

} // namespace korv
