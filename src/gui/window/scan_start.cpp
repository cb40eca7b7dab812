#include "window/scan_start.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <limits>

#include "engine/scan_control.h"
#include "shell/product_info.h"

namespace korv {
namespace {

// Rows per call into the control: a few milliseconds of work, so a slice ends near its time.
constexpr int kRowsPerStep = 20000;
constexpr qint64 kSliceMs = 20;
constexpr int kBarSteps = 1000;

// A half-started scan would be neither the old list nor the new scan: no Cancel, and
// Escape does nothing.
class StartingProgress : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    void reject() override {}
};

// True when the start is through.
bool RunSlice(ScanControl& control) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kSliceMs)
        if (control.ContinueStartScan(kRowsPerStep)) return true;
    return false;
}

} // namespace

void StartScanInSlices(QWidget* parent, ScanControl& control, bool onlySelected, bool onlyUnknown,
                       std::vector<int> selectedRows) {
    control.BeginStartScan(onlySelected, onlyUnknown, std::move(selectedRows));
    if (RunSlice(control)) return;

    StartingProgress progress(QCoreApplication::translate("ScanStart", "Starting the scan..."),
                              QString(), 0, kBarSteps, parent);
    progress.setWindowTitle(QString::fromLatin1(kApplicationTitle));
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QTimer slices;
    slices.setInterval(0);
    QObject::connect(&slices, &QTimer::timeout, &progress, [&] {
        if (RunSlice(control)) {
            slices.stop();
            progress.done(QDialog::Accepted);
            return;
        }
        progress.setValue(int(control.StartProgress() * kBarSteps));
    });
    slices.start();
    progress.exec();
    slices.stop();
    // Left some other way (the application quitting): the start is finished all the same.
    while (!control.ContinueStartScan(std::numeric_limits<int>::max())) {
    }
}

} // namespace korv
