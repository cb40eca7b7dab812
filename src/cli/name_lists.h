#pragma once

#include <string>
#include <vector>

#include "model/domain_name.h"

namespace korv::cli {

// The names of the list files, read as imported lists are, or of stdin when there
// are none. False with a message when a file cannot be read.
bool ReadNameLists(const std::vector<std::string>& files, TDomainArray& names, std::string& error);

} // namespace korv::cli
