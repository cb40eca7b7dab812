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

TKorvThread::TKorvThread(const TWorkerConfig& config, TRequests history)
    : config_(config), source_(*config.Source), list_(*config.List), row_(config.FirstRow),
      requestTimes_(std::move(history)) {}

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
    TKorvScanner* source = &worker->source_;
    std::weak_ptr<void> sourceAlive = source->alive_;
    worker->finished_.store(true, std::memory_order_release);
    source->Manager->EventDispatcher().post([source, sourceAlive] {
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
    requestTimes_.push_back(Now());
}

TDateTime TKorvThread::LastRequestTime() const {
    return requestTimes_.empty() ? 0 : requestTimes_.back();
}

TDateTime TKorvThread::FirstRequestTime() const {
    return requestTimes_.empty() ? 0 : requestTimes_.front();
}

bool TKorvThread::DoRequest() {
    RecordRequest();
    return true;
}

int TKorvThread::RowCode() const {
    return list_.GetInt(Row(), source_.FieldColumn(0));
}

void TKorvThread::Execute() {
    skip_ = false;
    int passesLeft = source_.PassCount.load();
    while (!Terminated()) {
        if (SettleUnregistrableRow()) {
            if (!FindNextRow(passesLeft)) StopWorker();
            continue;
        }
        WaitForTurn();
        if (Terminated()) break;
        skip_ = !TakeRow();
        if (!skip_) {
            // A stop that came before the request went out, or cut it short, leaves no
            // outcome to store: nothing is asked after a stop, and nothing fails by it.
            if (Terminated()) {
                GiveRowBack();
            } else {
                const bool ran = RunRequest();
                if (Terminated() && (!ran || GetResultValue(0).toInt() == rcErrNotAccess))
                    GiveRowBack();
                else if (ran)
                    StoreResults();
                else
                    StoreFailure();
            }
            list_.MarkRowChanged(Row());
        }
        if (GetResultValue(0).toInt() == rcErrBanned) {
            source_.BanCell(config_.CellIndex);
            StopWorker();
        }
        if (!FindNextRow(passesLeft)) StopWorker();
    }
}

// Marks the row "Waiting..." when it is queued or failed; another worker may have
// taken it meanwhile, so the mark is an atomic claim.
bool TKorvThread::TakeRow() {
    const int row = Row();
    if (!list_.TryClaimRow(row, source_.FieldColumn(0), &claimedFrom_)) return false;
    if (claimedFrom_ != rcWait4Request) source_.Retries.fetch_add(1, std::memory_order_relaxed);
    SetDomainName(list_.GetString(row, 0));
    SetZone(list_.GetInt(row, 1));
    list_.MarkRowChanged(row); // "Waiting..."
    return true;
}

// Unless someone wrote the row since (a stop resets queued rows), it shows what the stop
// asked for, or what it showed before.
void TKorvThread::GiveRowBack() {
    const int32_t stopped = stoppedRowState_.load();
    list_.TryReleaseRow(Row(), source_.FieldColumn(0),
                        stopped == kStateBeforeClaim ? claimedFrom_ : stopped);
}

// A name no registry can register is never sent: a registry's "no match" would read as
// "Free". The row is "unavailable" at once, without waiting for the cell's turn.
bool TKorvThread::SettleUnregistrableRow() {
    const int row = Row();
    if (IsRegistrableLabel(list_.GetString(row, TDomainItems::kNameField))) return false;
    const int stateField = source_.FieldColumn(0);
    if (list_.TryClaimRow(row, stateField)) {
        list_.SetInt(row, stateField, dsUnavailable);
        list_.MarkRowChanged(row);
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
    source_.FailedRequests.fetch_add(1, std::memory_order_relaxed);
    list_.SetInt(Row(), source_.FieldColumn(0), kFailedRequestState);
}

void TKorvThread::StoreResults() {
    const int row = Row();
    // The state goes last, so a reader that sees the final state sees its fields.
    for (int i = source_.FieldCount() - 1; i >= 0; --i)
        list_.SetValue(row, source_.FieldColumn(i), GetResultValue(i));
}

bool TKorvThread::FindNextRow(int& passesLeft) {
    const int stateField = source_.FieldColumn(0);
    int row = Row();
    for (;;) {
        if (Terminated()) return false;
        ++row;
        if (row >= list_.RowCount()) {
            if (--passesLeft <= 0) return false;
            row = -1;
            continue;
        }
        if (!list_.IsDeleted(row) && list_.GetInt(row, stateField) < rcNotRequested &&
            source_.ItemFitsServer(list_, row, config_.Slot)) {
            row_.store(row, std::memory_order_relaxed);
            return true;
        }
    }
}

void TKorvThread::WaitForTurn() {
    skip_ = false;
    if (config_.MaxDelay != 0) {
        const TDateTime until =
            FirstRequestTime() +
            (config_.MinDelay + randomBelow(config_.MaxDelay - config_.MinDelay)) / kMsPerDay;
        waitingUntil_.store(until, std::memory_order_relaxed);
        while (Now() < until)
            if (!SleepStep(int((until - Now()) * kMsPerDay) + 1)) break;
        waitingUntil_.store(0, std::memory_order_relaxed);
        if (Terminated()) return;
    }
    const bool hasLong = config_.LongMaxRequests > 0 && config_.LongPeriodMs > config_.PeriodMs;
    const double period = config_.PeriodMs / kMsPerDay;
    const double kept = hasLong ? config_.LongPeriodMs / kMsPerDay : period;
    if (!requestTimes_.empty()) {
        const TDateTime now = Now();
        auto firstKept = requestTimes_.begin();
        while (firstKept != requestTimes_.end() && now - *firstKept > kept)
            ++firstKept;
        requestTimes_.erase(requestTimes_.begin(), firstKept);
    }
    // The time the oldest request that still counts against a limit leaves its period.
    TDateTime freeAt = 0;
    const size_t count = requestTimes_.size();
    if (config_.MaxRequests > 0 && count >= config_.MaxRequests)
        freeAt = requestTimes_[count - config_.MaxRequests] + period;
    if (hasLong && count >= config_.LongMaxRequests)
        freeAt = std::max(freeAt, requestTimes_[count - config_.LongMaxRequests] +
                                      config_.LongPeriodMs / kMsPerDay);
    if (freeAt == 0) return;

    // A clock set back must not stall the cell for longer than one period.
    const TDateTime deadline = std::min(freeAt, Now() + kept);
    waitingUntil_.store(deadline, std::memory_order_relaxed);
    while (Now() < deadline && !skip_ && !Terminated()) {
        SleepStep(int(std::min((deadline - Now()) * kMsPerDay, 86400000.0)) + 1);
        skip_ = RowCode() >= rcRequested || Terminated();
    }
    waitingUntil_.store(0, std::memory_order_relaxed);
    if (!skip_ && !Terminated()) trimToLimits();
}

void TKorvThread::trimToLimits() {
    // Only as many times as the largest limit counts are ever needed.
    const size_t keep = std::max<size_t>(config_.MaxRequests, config_.LongMaxRequests);
    if (requestTimes_.size() >= keep)
        requestTimes_.erase(requestTimes_.begin(),
                            requestTimes_.begin() + std::ptrdiff_t(requestTimes_.size() - keep + 1));
}

} // namespace korv
