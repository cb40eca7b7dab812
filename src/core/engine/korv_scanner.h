#pragma once
// The data source base: result field definitions, a grid of cells (slot x proxy
// entry) that each run at most one worker, ban flags, saved request histories and
// the source's settings. Everything here runs on the main thread, except what
// workers read while they run (field columns, pass count, the zone test) and the
// ban flag a worker sets on its own cell.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/korv_thread.h"
#include "engine/proxy_data.h"
#include "model/field_defs.h"

namespace korv {

class IniFile;
class TScanManager;

class TKorvScanner {
public:
    TKorvScanner();
    virtual ~TKorvScanner();
    TKorvScanner(const TKorvScanner&) = delete;
    TKorvScanner& operator=(const TKorvScanner&) = delete;

    // Fields.
    void SetFieldCount(int n);
    int FieldCount() const { return int(fields_.size()); }
    const SourceFieldSpec& Field(int i) const { return fields_[size_t(i)]; }
    const std::vector<SourceFieldSpec>& Fields() const { return fields_; }
    int FieldColumn(int i) const { return fieldColumns_[size_t(i)]; }
    void SetFieldColumn(int i, int column) { fieldColumns_[size_t(i)] = column; }

    // Cells and proxies.
    int SlotCount() const { return slotCount_; }
    int ProxyCount() const { return int(proxies_.size()); }
    TProxyData ProxyEntry(int i) const { return proxies_[size_t(i)]; }
    int FindProxy(const TProxyData& entry) const { return korv::FindProxy(proxies_, entry); }
    int FindProxyText(const std::string& text) const { return korv::FindProxyText(proxies_, text); }
    int CellOf(int slot, int proxy) const { return proxy * slotCount_ + slot; }
    TKorvThread* CellWorker(int slot, int proxy) const;
    bool IsCellBanned(int slot, int proxy) const;
    void SetCellBanned(int slot, int proxy, bool banned);
    void BanCell(int cell); // worker threads
    bool HasBans() const;
    void ClearBans();
    const TRequests& SavedRequests(int slot, int proxy) const;
    void SetSavedRequests(int slot, int proxy, TRequests history);
    bool FindFreeCell(const TDomainItems& list, int row, int& slot, int& proxy) const;
    // Keeps an ended worker's request history for the next worker of its cell.
    void SaveCellHistory(TKorvThread& worker);

    // Benchmarks and tests run the real request limits faster: the same number of
    // requests per a period multiplied by `scale` (1 in the program). Applies to the
    // workers started afterwards.
    void SetRateLimitTimeScale(double scale) { timeScale_ = scale > 0 ? scale : 1.0; }
    int32_t ScaledPeriodMs(int32_t periodMs) const;

    // Scanning.
    // Null when no cell is free, MaxThreads run, or a stop or shutdown is under way.
    virtual TKorvThread* StartWorker(TDomainItems& list, int row);
    bool IsRunning() const { return RunningCount() > 0; }
    long long WorkersEnded() const { return workersEnded_; }
    int RunningCount() const { return runningCount_.load(std::memory_order_acquire); }
    int AverageRow(const TDomainItems& list) const;
    // Tells the list's workers to stop; they end by themselves and are taken back. A
    // row whose request the stop cuts short shows `stoppedRowState` when given, else
    // what it showed before (TKorvThread::SetStoppedRowState).
    void StopListWorkers(const TDomainItems& list,
                         std::optional<int32_t> stoppedRowState = std::nullopt);
    // Refuses new workers, stops every worker (aborting its socket), joins it, takes
    // its cell back and then raises the rows the workers changed. Runs no event loop.
    void StopAndWaitAll();
    // StopAndWaitAll, after which no worker ever starts again. Idempotent.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }
    // For destructors: Shutdown without raising events (whoever listens to the lists
    // may be gone already). A derived source calls it while its own parts still exist.
    void ShutdownQuietly();
    // Main thread: joins the workers whose body has returned and frees their cells.
    void TakeBackFinishedWorkers();
    virtual bool ItemFitsServer(const TDomainItems& list, int row, int slot) const;
    // Whether some slot of this source may handle the row at all.
    virtual bool ItemFitsAnyServer(const TDomainItems& list, int row) const;
    // What a list shows for a slot in its server column; empty outside the slots.
    virtual std::string ServerName(int slot) const;
    std::string GetWebLookupUrl() const;

    // Settings.
    virtual void LoadSettings(const IniFile& ini);
    virtual void SaveSettings(IniFile& ini) const;
    void CopyCellStateFrom(const TKorvScanner& other);
    void AssignSettings(const TKorvScanner& other);

    bool Active = false;
    bool HasWww = false;
    bool Www = false;
    std::string Name;
    std::string Caption;
    TScanManager* Manager = nullptr;
    std::atomic<int> PassCount{1};
    // Read by workers before each request, so a change applies to running workers.
    std::atomic<int> TimeOut{5000};
    int NoReplyCount = 3;
    bool TurnOff() const { return turnOff_; }
    void SetTurnOff(bool turnOff) { turnOff_ = turnOff; }
    std::string SourceUrl;
    std::string WebLookupUrl;
    int SourceIndex = 0;
    // Requests that threw instead of ending with a reply or a failure code.
    std::atomic<int> FailedRequests{0};
    // Rows taken again after a failed request (no response, ban, unrecognised reply).
    std::atomic<long long> Retries{0};

    struct CellWait {
        int slot = -1;
        int proxy = 0;
        TDateTime until = 0;
    };
    // The cells whose worker on `list` waits for its request limit, and until when.
    std::vector<CellWait> WaitingCells(const TDomainItems& list) const;

protected:
    virtual std::unique_ptr<TKorvThread> CreateWorker(const TWorkerConfig& config,
                                                      TRequests history) = 0;
    // Fills in what the source knows of a slot (its server, its request limit) before
    // the worker is made; the period is scaled afterwards.
    virtual void ConfigureWorker(TWorkerConfig& config) const;
    virtual void ThreadDone(TKorvThread& worker);
    void SetSlotCount(int slots);
    void SetFields(std::vector<SourceFieldSpec> fields);
    void ResizeCells();

private:
    TWorkerConfig MakeWorkerConfig(TDomainItems& list, int row, int slot, int proxy);
    void TakeBack(std::unique_ptr<TKorvThread> worker);
    // Stops and joins every worker; the lists they touched, when `changedLists` is given.
    void StopAndJoinAll(std::vector<TDomainItems*>* changedLists);

    std::vector<SourceFieldSpec> fields_;
    std::vector<int> fieldColumns_;
    int slotCount_ = 1;
    std::vector<TProxyData> proxies_{LocalComputerProxy()};
    bool turnOff_ = false;
    std::vector<std::atomic<bool>> banned_;
    std::vector<std::unique_ptr<TKorvThread>> workers_;
    std::vector<TRequests> savedRequests_;
    std::atomic<int> runningCount_{0};
    double timeScale_ = 1.0;
    int stopping_ = 0;
    long long workersEnded_ = 0;
    bool shutDown_ = false;
    // A finished worker's call back reaches us only while we exist.
    std::shared_ptr<void> alive_ = std::make_shared<int>();
    friend class TKorvThread;
};

} // namespace korv
