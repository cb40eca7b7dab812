/*
 * Runs long work behind a modal progress window that appears only after a short wait.
 * RunGeneration starts the work on a std::thread sharing atomic cancel and produced counters,
 * waits kQuietWait on a future, and otherwise polls every kPollMs to move the bar and to close the
 * window once the future is ready. RunInSlices stays on the calling thread, runs step for
 * kQuietSlicesMs and then drives it from a zero-interval timer inside the window's event loop. In
 * both, GenerationProgressDialog only records the cancel request; the caller closes the window
 * once the work has stopped.
 */
#include "generators/generation_runner.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <new>
#include <stdexcept>
#include <thread>

#include "shell/product_info.h"

namespace korv {
namespace {

// Short runs finish inside this wait and never flash a window. It adds to whatever else the
// same turn of the event loop does (opening the generator on a million words), so it stays short.
constexpr auto kQuietWait = std::chrono::milliseconds(10);
// Work in slices runs this long before the first turn of the event loop; the slice that
// starts last may run its full length beyond it.
constexpr qint64 kQuietSlicesMs = 10;
// Poll interval of RunGeneration's window; it also bounds how long the window stays open after the
// work ends.
constexpr int kPollMs = 50;
// QProgressBar counts in int; the bar shows thousandths of the expected total.
constexpr int kBarSteps = 1000;

// A zero timeout only reports readiness, so the poll never blocks the event loop.
bool IsReady(const std::future<void>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

GenerationProgressDialog::GenerationProgressDialog(QWidget* parent, const QString& label,
                                                   std::uint64_t expected)
    : QDialog(parent), label_(new QLabel(label, this)), bar_(new QProgressBar(this)),
      cancelButton_(new QPushButton(tr("Cancel"), this)), expected_(expected) {
    setObjectName(QString::fromLatin1(kObjectName));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setModal(true);
    // Without an expected count, the range 0..0 makes the bar a busy indicator and setProduced
    // ignores counts.
    bar_->setRange(0, expected_ > 0 ? kBarSteps : 0);
    bar_->setTextVisible(expected_ > 0);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cancelButton_, QDialogButtonBox::RejectRole);
    connect(cancelButton_, &QPushButton::clicked, this, &GenerationProgressDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void GenerationProgressDialog::setProduced(std::uint64_t produced) {
    if (expected_ == 0) return;
    // E.g. 250 of 1000 expected gives share 0.25 and bar value 250; counts beyond expected clamp
    // to the full 1000.
    setShare(double(produced) / double(expected_));
}

void GenerationProgressDialog::setShare(double share) {
    bar_->setValue(int(std::clamp(share, 0.0, 1.0) * kBarSteps));
}

// QDialog::reject is not called, so the window stays open; a repeated click or Escape emits
// cancelClicked only once.
void GenerationProgressDialog::reject() {
    if (cancelRequested_) return;
    cancelRequested_ = true;
    cancelButton_->setEnabled(false);
    label_->setText(tr("Cancelling..."));
    emit cancelClicked();
}

bool RunGeneration(QWidget* parent, const QString& label, std::uint64_t expected,
                   const std::function<void(const GenerationControl&)>& work) {
    // The worker captures these locals by reference, so the function must join it before
    // returning; failure and failureText are read only after the join.
    std::atomic<bool> cancel{false};
    std::atomic<std::uint64_t> produced{0};
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    enum class Failure { none, memory, other } failure = Failure::none;
    std::string failureText;

    std::thread worker([&] {
        try {
            work(GenerationControl{&cancel, &produced});
        } catch (const std::bad_alloc&) {
            failure = Failure::memory;
        } catch (const std::exception& e) {
            failure = Failure::other;
            failureText = e.what();
        }
        // Reached after either catch too, so the future becomes ready on failure and the window
        // closes.
        finished.set_value();
    });

    // Work that ends within kQuietWait never builds the window.
    if (done.wait_for(kQuietWait) != std::future_status::ready) {
        GenerationProgressDialog dialog(parent, label, expected);
        QTimer poll;
        poll.setInterval(kPollMs);
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            dialog.setProduced(produced.load(std::memory_order_relaxed));
            if (IsReady(done)) dialog.done(QDialog::Accepted);
        });
        QObject::connect(&dialog, &GenerationProgressDialog::cancelClicked, &dialog,
                         [&] { cancel.store(true); });
        poll.start();
        dialog.exec();
        // The dialog's cancel state is copied into the shared flag as well once its loop ends.
        if (dialog.cancelRequested()) cancel.store(true);
    }
    if (!IsReady(done)) cancel.store(true); // the loop was left some other way
    worker.join();

    // A failure is reported even if Cancel was pressed, and it decides the result.
    if (failure != Failure::none) {
        const QString reason = failure == Failure::memory
                                   ? GenerationProgressDialog::tr("Not enough memory.")
                                   : QString::fromStdString(failureText);
        QMessageBox::critical(parent, QString::fromLatin1(kApplicationTitle),
                              GenerationProgressDialog::tr("The generation failed: %1").arg(reason));
        return false;
    }
    // A run cancelled just as the work finished still returns false, since the flag was set.
    return !cancel.load();
}

bool RunInSlices(QWidget* parent, const QString& label, const std::function<bool(bool)>& step,
                 const std::function<double()>& progress) {
    // Short jobs end in this loop and return true with no window; step always gets false here.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < kQuietSlicesMs)
        if (step(false)) return true;

    // Passing kBarSteps as expected turns the bar on; progress() reaches it through setShare, not
    // setProduced.
    GenerationProgressDialog dialog(parent, label, kBarSteps);
    QTimer slices;
    slices.setInterval(0);
    bool finished = false, completed = false;
    // Each tick runs one slice; once Cancel is pressed step undoes work, and completed is false
    // when the finishing slice was an undo.
    QObject::connect(&slices, &QTimer::timeout, &dialog, [&] {
        const bool cancelling = dialog.cancelRequested();
        if (!step(cancelling)) {
            dialog.setShare(progress());
            return;
        }
        finished = true;
        completed = !cancelling;
        // Stopping the timer first keeps any further slice from running after the window's loop
        // ends.
        slices.stop();
        dialog.done(QDialog::Accepted);
    });
    slices.start();
    dialog.exec();
    // Left some other way (the application quitting): what was done is undone all the same.
    while (!finished)
        finished = step(true);
    return completed;
}

} // namespace korv
