#pragma once
// The worker base: one background thread per cell (slot x proxy entry) of a data
// source. It walks the domain list, takes the rows queued for its slot, keeps the
// cell's request limit, stores results and marks the rows it changed in the list;
// it never waits for the main thread. The source-specific request sits behind
// DoRequest.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/value.h"
#include "engine/native_thread.h"
#include "engine/proxy_data.h"
#include "model/domain_codes.h"

namespace korv {

class TDomainItems;
class TKorvScanner;

using TRequests = std::vector<TDateTime>;

// Workers need room for name resolution in glibc; far more than a bare loop needs.
constexpr size_t kWorkerStackBytes = 256 * 1024;
// Every wait of a worker notices a stop within this time.
constexpr int kWaitStepMs = 250;
// What a row shows when its request threw: a failure the next pass retries.
constexpr int32_t kFailedRequestState = rcErrNotRecogn;

// What a worker is given before it starts. It never changes while the worker runs:
// the worker keeps its own copy, and nothing outside reaches into a running worker.
struct TWorkerConfig {
    TKorvScanner* Source = nullptr;
    TDomainItems* List = nullptr;
    int FirstRow = -1;
    int CellIndex = -1;
    int Slot = -1;
    int ProxyIndex = 0;
    // The proxy of the worker's cell; an empty host means a direct connection.
    TProxyData Proxy;
    // The slot's effective server address (host or host:port), when the source has one.
    std::string ServerHost;
    // The cell's request limit: at most MaxRequests within PeriodMs.
    uint16_t MaxRequests = 1;
    int32_t PeriodMs = 0;
    // A second limit over a longer period (a registry's daily quota); none when 0. The
    // cell's history then spans that period, bounded by LongMaxRequests times.
    uint32_t LongMaxRequests = 0;
    int64_t LongPeriodMs = 0;
    // Bounds of a random pause before each request; none when MaxDelay is 0.
    int32_t MaxDelay = 0, MinDelay = 0;
};

class TKorvThread {
public:
    // `history` is the cell's request history, handed from worker to worker.
    TKorvThread(const TWorkerConfig& config, TRequests history);
    virtual ~TKorvThread();
    TKorvThread(const TKorvThread&) = delete;
    TKorvThread& operator=(const TKorvThread&) = delete;

    // Starts the thread (below-normal priority). False when the thread could not be
    // created; the worker is then never run.
    bool Start();
    // Marks the worker terminated; every wait returns within kWaitStepMs. Any thread.
    virtual void StopWorker();
    // What a row shows after a stop cut its request short, when set before the stop
    // (a stopped scan: rcNotRequested). Otherwise the row gets back the code it had
    // before it was taken, so that a paused scan asks again on resuming. Any thread.
    void SetStoppedRowState(int32_t code) { stoppedRowState_.store(code); }
    bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
    // The thread body has returned: Join() no longer waits.
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // Waits for the thread body to return (the main thread, after it ended or when
    // a source shuts down).
    void Join();

    const TWorkerConfig& Config() const { return config_; }
    // The row being processed; any thread (the main thread reads it for progress).
    int Row() const { return row_.load(std::memory_order_relaxed); }
    // While the worker waits for its cell's request limit (or its random pause): when
    // its next request may go out. 0 while it does not wait. Any thread.
    TDateTime WaitingUntil() const { return waitingUntil_.load(std::memory_order_relaxed); }
    // The cell's request history; only before Start or after Join.
    TRequests TakeRequestTimes() { return std::move(requestTimes_); }

    std::string GetProxyHost() const { return config_.Proxy.Host; }
    std::string GetProxyPassword() const { return config_.Proxy.Password; }
    int GetProxyPort() const { return config_.Proxy.Port; }
    std::string GetProxyUser() const { return config_.Proxy.User; }
    // The raw reply of the last request; only after Join.
    virtual std::string GetReplyText() const = 0;

protected:
    // Source-specific operations, run on the worker thread.
    virtual TValue GetResultValue(int index) const = 0;
    virtual void SetResultValue(int index, const TValue& value) = 0;
    virtual bool DoRequest();
    virtual void SetDomainName(const std::string& name) { domainName_ = name; }
    virtual void SetZone(int zone) { zone_ = zone; }

    const std::string& DomainName() const { return domainName_; }
    int Zone() const { return zone_; }
    int Slot() const { return config_.Slot; }
    void RecordRequest();
    TDateTime LastRequestTime() const;
    TDateTime FirstRequestTime() const;
    // Sleeps up to `ms` (at most kWaitStepMs); false when the worker was stopped.
    bool SleepStep(int ms);
    // Current time of the request window (local time, as stored in settings).
    virtual TDateTime Now() const { return NowLocal(); }

private:
    static void ThreadMain(void* self);
    void Execute();
    void WaitForTurn();
    // Drops the oldest request time once a wait for it is over.
    void trimToLimits();
    bool SettleUnregistrableRow();
    bool TakeRow();
    void GiveRowBack();
    bool RunRequest();
    void StoreFailure();
    bool FindNextRow(int& passesLeft);
    void StoreResults();
    int RowCode() const;

    const TWorkerConfig config_;
    TKorvScanner& source_;
    TDomainItems& list_;
    std::atomic<int> row_;
    std::string domainName_;
    int zone_ = 0;
    // The worker thread's while it runs; the main thread's before and after.
    TRequests requestTimes_;
    bool skip_ = false;
    // The code the current row had before this worker took it.
    int32_t claimedFrom_ = rcWait4Request;
    static constexpr int32_t kStateBeforeClaim = INT32_MIN;
    std::atomic<int32_t> stoppedRowState_{kStateBeforeClaim};
    std::atomic<TDateTime> waitingUntil_{0};

    NativeThread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::mutex waitMutex_;
    std::condition_variable wake_;
};

} // namespace korv
