// Workers that never wait for the main thread: stopping while passes keep offering
// rows, a busy main thread, and requests that throw.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/sources.h"
#include "engine/dispatcher.h"
#include "engine/korv_scanner.h"
#include "engine/scan_manager.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "net/tcp_client.h"
#include "support/fake_whois.h"
#include "support/scan_fixture.h"
#include "support/temp_dir.h"
#include "whois/whois_fields.h"
#include "whois/whois_scanner.h"

using namespace korv;
using namespace korv::test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Asks a loopback server for the row's name and waits for its reply (a minute at
// most); a stop aborts the socket. "boom" rows throw instead.
class LoopbackWorker : public TKorvThread {
public:
    LoopbackWorker(const TWorkerConfig& config, TRequests history, uint16_t port)
        : TKorvThread(config, std::move(history)), port_(port) {}
    ~LoopbackWorker() override {
        StopWorker();
        Join();
    }

    std::string GetReplyText() const override { return {}; }
    void StopWorker() override {
        TKorvThread::StopWorker();
        client_.abort();
    }

protected:
    TValue GetResultValue(int index) const override {
        return index == 0 ? TValue(int32_t(state_)) : TValue();
    }
    void SetResultValue(int index, const TValue& value) override {
        if (index == 0) state_ = int32_t(value.toInt());
    }

    bool DoRequest() override {
        RecordRequest();
        if (DomainName() == "boom") throw std::runtime_error("the request broke");
        state_ = rcErrNotAccess;
        std::string reply;
        if (client_.connect("127.0.0.1", port_) && client_.sendAll(DomainName() + "\r\n"))
            while (client_.receive(reply, 60000, 1 << 16)) {
            }
        client_.close();
        if (!reply.empty()) state_ = dsFree;
        return true;
    }

private:
    uint16_t port_;
    net::TcpClient client_;
    int32_t state_ = rcErrNotAccess;
};

// A source with `cells` slots of LoopbackWorkers, each slot taking any row.
class LoopbackSource : public TKorvScanner {
public:
    LoopbackSource(TScanManager& manager, int cells, uint16_t port) : port_(port) {
        Manager = &manager;
        SetSlotCount(cells);
        SetFields({WhoisFieldSpecs().front()});
    }
    ~LoopbackSource() override { ShutdownQuietly(); }

protected:
    std::unique_ptr<TKorvThread> CreateWorker(const TWorkerConfig& config,
                                              TRequests history) override {
        return std::make_unique<LoopbackWorker>(config, std::move(history), port_);
    }

private:
    uint16_t port_;
};

// A list whose rows are offered to one LoopbackSource, all queued.
struct LoopbackRig {
    LoopbackRig(int cells, uint16_t port, const std::vector<std::string>& names)
        : manager(dispatcher, BuiltInSources()), source(manager, cells, port) {
        manager.MaxThreads = cells;
        source.SetFieldColumn(0, list.BuildFields({source.Fields()})[0][0]);
        TDomainArray rows;
        for (const std::string& name : names)
            rows.push_back({name, dzCom, 0});
        list.AddNames(rows, -1);
        for (int row = 0; row < list.RowCount(); ++row)
            list.SetInt(row, stateField(), rcWait4Request);
        list.SetRowOffer([this](int row, int) { source.StartWorker(list, row); });
    }
    int stateField() const { return source.FieldColumn(0); }
    int state(int row) const { return list.GetInt(row, stateField()); }

    LoopDispatcher dispatcher;
    TScanManager manager;
    TDomainItems list;
    LoopbackSource source;
};

std::vector<std::string> numberedNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("row" + std::to_string(i));
    return names;
}

} // namespace

TEST(WorkerStop, StoppingWhileRowsAreOfferedStartsNoWorkerAndEndsWithinASecond) {
    constexpr int kWorkers = 120;
    FakeWhois silent({"--action", "hang"});
    LoopbackRig rig(kWorkers, silent.port(), numberedNames(kWorkers));
    rig.list.StartWaiting();
    ASSERT_EQ(rig.source.RunningCount(), kWorkers);
    silent.waitForQueries(kWorkers, 10000);

    // Every raise during the stop offers the queued rows again, as a pass tick would.
    int offersDuringStop = 0;
    rig.list.OnRowsChanged = [&](const std::vector<int>&) {
        ++offersDuringStop;
        for (int row = 0; row < rig.list.RowCount(); ++row)
            rig.list.SetInt(row, rig.stateField(), rcWait4Request);
        rig.list.StartWaiting();
    };
    const auto stopping = Clock::now();
    rig.source.StopAndWaitAll();
    EXPECT_LT(Clock::now() - stopping, 1000ms) << "sockets are aborted, nothing waits";
    EXPECT_EQ(offersDuringStop, 1) << "the claimed rows are raised once, at the end";
    EXPECT_EQ(rig.source.RunningCount(), 0) << "no worker started while stopping";
    EXPECT_EQ(rig.list.ActiveWorkers(), 0);
    EXPECT_EQ(rig.dispatcher.runPending(), kWorkers) << "their posted ends are harmless";

    // The stop is over: rows are taken again.
    rig.list.OnRowsChanged = nullptr;
    rig.list.StartWaiting();
    EXPECT_EQ(rig.source.RunningCount(), kWorkers);
    rig.source.Shutdown();
}

TEST(WorkerStop, ShutdownIsFinalAndIdempotent) {
    FakeWhois silent({"--action", "hang"});
    LoopbackRig rig(4, silent.port(), numberedNames(4));
    rig.list.StartWaiting();
    ASSERT_EQ(rig.source.RunningCount(), 4);
    rig.source.Shutdown();
    EXPECT_EQ(rig.source.RunningCount(), 0);
    EXPECT_TRUE(rig.source.IsShutDown());
    for (int row = 0; row < 4; ++row)
        rig.list.SetInt(row, rig.stateField(), rcWait4Request);
    rig.list.StartWaiting();
    EXPECT_EQ(rig.source.RunningCount(), 0) << "no worker after a shutdown";
    rig.source.Shutdown();
}

TEST(WorkerStop, AThrowingRequestFailsItsRowAndTheWorkerGoesOn) {
    TempDir replies;
    replies.write("default", "free\r\n");
    FakeWhois server({"--replies", replies.path().string()});
    LoopbackRig rig(1, server.port(), {"first", "boom", "last"});
    rig.list.StartWaiting();
    ASSERT_TRUE(rig.dispatcher.runUntil([&] { return !rig.source.IsRunning(); }, 10s));
    EXPECT_EQ(rig.state(0), dsFree);
    EXPECT_EQ(rig.state(1), kFailedRequestState) << "not \"Waiting...\" forever";
    EXPECT_EQ(rig.state(2), dsFree);
    EXPECT_EQ(rig.source.FailedRequests.load(), 1);

    // A later pass asks again.
    rig.list.StartWaiting();
    ASSERT_TRUE(rig.dispatcher.runUntil([&] { return !rig.source.IsRunning(); }, 10s));
    EXPECT_EQ(rig.source.FailedRequests.load(), 2);
}

TEST(WorkerStop, ABusyMainThreadDelaysNoRequest) {
    TempDir replies;
    replies.write("default", "Domain not found.\r\n");
    FakeWhois server({"--replies", replies.path().string()});
    {
        ScanRig rig;
        rig.pointServersAt(server.hostPort());
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i)
            names.push_back("r" + std::to_string(i) + ".msk.ru");
        rig.addNames(names);
        rig.control().StartScan(false, false);
        // The main thread runs nothing for two seconds: workers store and mark their
        // rows without it.
        std::this_thread::sleep_for(2s);
        EXPECT_EQ(server.queries().size(), names.size());
        for (int row = 0; row < int(names.size()); ++row)
            EXPECT_EQ(rig.state(row), dsFree) << row;
        EXPECT_TRUE(rig.changes.empty()) << "nothing raised behind the main thread's back";
        rig.control().Tick();
        ASSERT_EQ(rig.changes.size(), names.size());
        ASSERT_TRUE(rig.runScan());
    }
}

// "Stop scanning" while requests are under way: the servers hear nothing more, no
// limit is spent after the stop and no row stays queued or failed because of it.
TEST(WorkerStop, AStoppedScanSendsNothingMoreAndLeavesEveryRowNotRequested) {
    struct Case {
        const char* name;
        std::vector<std::string> serverArgs;
    };
    const Case cases[] = {
        {"a server that never answers", {"--action", "hang"}},
        {"a server that answers late", {"--delay", "8000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWhois server(c.serverArgs);
        ScanRig rig;
        rig.pointServersAt(server.hostPort());
        // No reply and no time-out before the stop: nothing moves a worker on meanwhile.
        rig.whois().TimeOut = 20000;
        // Three servers busy, one row waiting behind each.
        rig.addNames({"a.msk.ru", "b.ru", "c.com", "d.msk.ru", "e.ru", "f.com"});
        rig.control().StartScan(false, false);
        // Every worker has sent its one query and waits for the reply.
        ASSERT_TRUE(rig.runUntil(
            [&] {
                const size_t asked = server.queries().size();
                return asked >= 3 && asked == size_t(rig.whois().RunningCount());
            },
            10s));
        const size_t askedBeforeStop = server.queries().size();

        rig.control().StopScan();
        ASSERT_TRUE(rig.runScan(10s)) << "the passes end";
        std::this_thread::sleep_for(1000ms); // anything still sent would arrive now
        rig.control().Tick();
        EXPECT_EQ(server.queries().size(), askedBeforeStop);
        EXPECT_FALSE(rig.manager().IsScanning());
        for (int row = 0; row < rig.list().RowCount(); ++row)
            EXPECT_EQ(rig.state(row), rcNotRequested) << row;
        size_t recorded = 0;
        for (int slot = 0; slot < rig.whois().SlotCount(); ++slot)
            recorded += rig.whois().SavedRequests(slot, 0).size();
        EXPECT_EQ(recorded, askedBeforeStop) << "only requests that went out count";
    }
}

// A pause cuts requests short as a stop does, but their rows stay queued: resuming asks
// them again, and nothing reads as "No response".
TEST(WorkerStop, APausedRequestIsQueuedAgainNotFailed) {
    FakeWhois silent({"--action", "hang"});
    ScanRig rig;
    rig.pointServersAt(silent.hostPort());
    rig.whois().TimeOut = 60000;
    rig.addNames({"a.msk.ru", "b.ru"});
    rig.control().StartScan(false, false);
    ASSERT_TRUE(rig.runUntil([&] { return silent.queries().size() >= 2; }, 10s));
    rig.control().SetPaused(true);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.manager().IsScanning(); }, 5s));
    EXPECT_EQ(rig.state(0), rcWait4Request);
    EXPECT_EQ(rig.state(1), rcWait4Request);

    rig.control().SetPaused(false);
    rig.control().Tick();
    ASSERT_TRUE(rig.runUntil([&] { return silent.queries().size() >= 4; }, 10s))
        << "resuming asks both again";
    rig.control().StopScan();
    ASSERT_TRUE(rig.runScan(10s));
}
