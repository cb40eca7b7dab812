/*
 * Appends names to a TDomainItems list in one call when they fit one slice; otherwise it adds one
 * slice per timeout of a zero-interval timer while a modal progress dialog runs exec(), and an
 * exception caught in a slice is rethrown once exec() returns.
 */
#include "list/add_in_slices.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QTimer>

#include <exception>

#include "model/domain_items.h"

namespace korv {
namespace {

// A progress dialog the user cannot close: a list half filled by an Escape would surprise
// more than the second it takes to finish.
class AddingProgress : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    // An empty reject() ignores Escape and the close button, so only done() from the timer's
    // lambda ends exec().
    void reject() override {}
};

} // namespace

bool AddNamesInSlices(QWidget* parent, TDomainItems& list, std::span<const TDomainName> names,
                      int group) {
    if (names.size() <= kNamesPerSlice) {
        list.AddNames(names, group);
        return true;
    }
    AddingProgress progress(QCoreApplication::translate("AddNames", "Adding names to the list..."), QString(), 0,
                            int(names.size() / kNamesPerSlice) + 1, parent);
    progress.setWindowTitle(QCoreApplication::translate("AddNames", "Adding names"));
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    // With both off, reaching the maximum neither hides nor resets the dialog.
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    size_t next = 0;
    std::exception_ptr failure;
    QTimer slices;
    slices.setInterval(0);
    QObject::connect(&slices, &QTimer::timeout, &progress, [&] {
        const std::span<const TDomainName> slice =
            names.subspan(next, std::min(kNamesPerSlice, names.size() - next));
        try {
            list.AddNames(slice, group);
        } catch (...) {
            failure = std::current_exception();
        }
        next += slice.size();
        progress.setValue(int(next / kNamesPerSlice));
        if (failure || next == names.size()) {
            slices.stop();
            progress.done(QDialog::Accepted);
        }
    });
    slices.start();
    progress.exec();
    slices.stop();
    if (failure) std::rethrow_exception(failure);
    return next == names.size();
}

} // namespace korv
