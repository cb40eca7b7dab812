#pragma once
// The data sources the program is built with: the one place where the engine meets
// the sources it runs.

#include <vector>

#include "engine/scan_manager.h"

namespace korv {

// The registry every TScanManager of the program is made from, in source order.
const std::vector<SourceRegistryEntry>& BuiltInSources();

} // namespace korv
