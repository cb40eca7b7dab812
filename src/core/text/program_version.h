#pragma once

#include <string_view>

namespace korv {

// The program's file version, four numbers ("0.1.0.0"): the window title, the user
// agent and the documents' writer version all show this one.
std::string_view ProgramFileVersion();

} // namespace korv
