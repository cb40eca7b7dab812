#pragma once
// Adding a million names to the list takes longer than a window may stop answering. Large
// batches go in slices, one per turn of the event loop, under a modal progress dialog that
// keeps the window drawn and its commands out of reach until the last slice is in.

#include <span>

#include "model/domain_name.h"

class QWidget;

namespace korv {

class TDomainItems;

// Appends every name to the end of `list` with group `group`. Returns false when the
// application was told to quit before all slices were added (the rows already added
// stay). Throws what TDomainItems::AddNames throws; the slices added before stay.
bool AddNamesInSlices(QWidget* parent, TDomainItems& list, std::span<const TDomainName> names,
                      int group);

// Names per slice: small enough to keep each turn of the event loop well under 50 ms.
inline constexpr size_t kNamesPerSlice = 50000;

} // namespace korv
