#pragma once
// Starting a scan over millions of rows queues and offers each of them, which takes longer
// than a window may stop answering. The start runs in slices between turns of the event
// loop, under a modal progress window that keeps the list out of the user's reach until the
// scan has started.

#include <vector>

class QWidget;

namespace korv {

class ScanControl;

// ScanControl::StartScan, in slices. `selectedRows` ascending, read when onlySelected is set.
void StartScanInSlices(QWidget* parent, ScanControl& control, bool onlySelected, bool onlyUnknown,
                       std::vector<int> selectedRows);

} // namespace korv
