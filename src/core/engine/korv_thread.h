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

class TKorvThread {
public:
    TKorvThread();
    virtual ~TKorvThread();
    TKorvThread(const TKorvThread&) = delete;
    TKorvThread& operator=(const TKorvThread&) = delete;

    // Starts the thread (below-normal priority). False when the thread could not be
    // created; the worker is then never run.
    bool Start();
    // Marks the worker terminated; every wait returns within kWaitStepMs. Any thread.
    virtual void StopWorker();
    bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
    // The thread body has returned: Join() no longer waits.
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // Waits for the thread body to return (the main thread, after it ended or when
    // a source shuts down).
    void Join();

    void RecordRequest();
    TDateTime LastRequestTime() const;
    TDateTime FirstRequestTime() const;

    // Source-specific operations.
    virtual TValue GetResultValue(int index) const = 0;
    virtual void SetResultValue(int index, const TValue& value) = 0;
    virtual std::string GetProxyHost() const = 0;
    virtual std::string GetProxyPassword() const = 0;
    virtual int GetProxyPort() const = 0;
    virtual std::string GetProxyUser() const = 0;
    virtual std::string GetReplyText() const = 0;
    virtual bool DoRequest();
    virtual void SetDomainName(const std::string& name) { DomainName = name; }
    virtual void SetZone(int zone) { Zone = zone; }
    virtual void SetServer(int slot) { Slot = slot; }
    virtual void SetProxyHost(const std::string& host) = 0;
    virtual void SetProxyPassword(const std::string& password) = 0;
    virtual void SetProxyPort(int port) = 0;
    virtual void SetProxyUser(const std::string& user) = 0;

    // The row being processed; read by the main thread for progress.
    std::atomic<int> Row{-1};
    TDomainItems* List = nullptr;
    std::string DomainName;
    int Zone = 0;
    int CellIndex = -1;
    uint16_t MaxRequests = 1;
    int32_t PeriodMs = 0;
    int ProxyIndex = 0;
    // Owned by the worker thread while it runs; by the main thread before and after.
    TRequests RequestTimes;
    TKorvScanner* Source = nullptr;
    int Slot = -1;
    int32_t MaxDelay = 0, MinDelay = 0;
    bool Skip = false;

protected:
    // Sleeps up to `ms` (at most kWaitStepMs); false when the worker was stopped.
    bool SleepStep(int ms);
    // Current time of the request window (local time, as stored in settings).
    virtual TDateTime Now() const { return NowLocal(); }

private:
    static void ThreadMain(void* self);
    void Execute();
    void WaitForTurn();
    bool SettleUnregistrableRow();
    bool TakeRow();
    bool RunRequest();
    void StoreFailure();
    bool FindNextRow(int& passesLeft);
    void StoreResults();
    int RowCode() const;

    NativeThread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::mutex waitMutex_;
    std::condition_variable wake_;
};

} // namespace korv
