#pragma once
// Long generations (a million names, a million mask words) run on a worker thread, so the
// window keeps painting and answering. The caller's result is written only by `work` and
// only when it completes: a cancelled run leaves it as it was.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

#include "namegen/generation_control.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace korv {

// Runs `work` off the calling thread. A run that ends within a moment shows nothing; a longer
// one shows a modal progress window whose bar goes up to `expected` items and whose Cancel
// button stops the work through its control. True when the work ran to its end; false when
// it was cancelled, or when it failed (the failure has been shown to the user then).
bool RunGeneration(QWidget* parent, const QString& label, std::uint64_t expected,
                   const std::function<void(const GenerationControl&)>& work);

// Work that must stay on the window's thread (filling an editor) is done in slices of a few
// milliseconds between turns of the event loop, with the same progress window after a moment.
// `step(cancelling)` does one slice and returns true when nothing is left to do; after Cancel
// it is called with cancelling = true and undoes what it did, again returning true when
// through. `progress()` is the share done, 0 to 1. True when the work ran to its end.
bool RunInSlices(QWidget* parent, const QString& label, const std::function<bool(bool)>& step,
                 const std::function<double()>& progress);

// The progress window of RunGeneration and RunInSlices; found by its object name in tests.
class GenerationProgressDialog : public QDialog {
    Q_OBJECT
public:
    static inline const char* const kObjectName = "generationProgress";

    GenerationProgressDialog(QWidget* parent, const QString& label, std::uint64_t expected);

    void setProduced(std::uint64_t produced);
    void setShare(double share);
    bool cancelRequested() const { return cancelRequested_; }
    QPushButton* cancelButton() const { return cancelButton_; }

signals:
    void cancelClicked();

public slots:
    // Escape and the close box cancel too; the window stays until the work has stopped.
    void reject() override;

private:
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;
    std::uint64_t expected_;
    bool cancelRequested_ = false;
};

} // namespace korv
