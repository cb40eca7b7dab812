#pragma once
// Helpers the desktop program's benchmarks share: a meter of the event loop's longest
// pause, a stop-watch in seconds and a turn of the loop that lets the views catch up.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <string>

namespace korv::bench {

inline double seconds(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e9;
}

// Processor time of the calling thread: on a busy machine wall time says little.
inline double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Lets the views lay out and paint what the step changed.
inline void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Lines "<stem><i>.<zone>" over a few zones, one a line.
inline std::string nameLines(int rows, const char* stem) {
    static const char* const zones[] = {"ru", "com", "net", "org", "msk.ru"};
    std::string text;
    text.reserve(size_t(rows) * 20);
    for (int i = 0; i < rows; ++i) {
        text += stem;
        text += std::to_string(i);
        text += '.';
        text += zones[i % 5];
        text += '\n';
    }
    return text;
}

// Records the longest time between two turns of the event loop between start() and stop(),
// and the most processor time the window's thread spent in one such gap: on a machine
// shared with other work the first says how the window felt, the second what it cost.
class GapMeter {
public:
    GapMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    void start() {
        on_ = true;
        longest_ = 0;
        longestCpu_ = 0;
        clock_.start();
        cpuAtTick_ = threadCpuSeconds();
    }
    // The longest gap in milliseconds.
    double stop() {
        tick();
        on_ = false;
        return double(longest_) / 1e6;
    }
    // The processor time of the busiest gap in milliseconds, valid after stop().
    double busiestCpuMs() const { return longestCpu_ * 1e3; }

private:
    void tick() {
        if (!on_) return;
        longest_ = std::max(longest_, clock_.nsecsElapsed());
        clock_.start();
        const double cpu = threadCpuSeconds();
        longestCpu_ = std::max(longestCpu_, cpu - cpuAtTick_);
        cpuAtTick_ = cpu;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    bool on_ = false;
    qint64 longest_ = 0;
    double cpuAtTick_ = 0;
    double longestCpu_ = 0;
};

} // namespace korv::bench
