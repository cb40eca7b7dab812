#pragma once

#include <string>
#include <vector>

#include "model/domain_name.h"

namespace korv::cli {

// The names of the list files, read as imported lists are, or of stdin when there
// are none. False with a message when a file cannot be read.
// Lines whose name part is too long for a name are skipped and counted on stderr.
bool ReadNameLists(const std::vector<std::string>& files, TDomainArray& names, std::string& error);
// "skipped N lines with a name longer than 128 bytes".
std::string LongLinesText(size_t count);

} // namespace korv::cli
