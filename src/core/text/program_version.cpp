#include "text/program_version.h"

#ifndef KORV_VERSION
#define KORV_VERSION "0.0.0"
#endif

namespace korv {

std::string_view ProgramFileVersion() {
    return KORV_VERSION ".0";
}

} // namespace korv
