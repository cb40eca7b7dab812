#include "name_lists.h"

#include <iostream>
#include <sstream>

#include "model/list_import.h"

namespace korv::cli {

bool ReadNameLists(const std::vector<std::string>& files, TDomainArray& names, std::string& error) {
    if (files.empty()) {
        std::ostringstream text;
        text << std::cin.rdbuf();
        names = ImportDomainListText(text.str());
        return true;
    }
    for (const std::string& file : files) {
        TDomainArray more;
        if (!ImportDomainListFile(file, more, error)) return false;
        names.insert(names.end(), more.begin(), more.end());
    }
    return true;
}

} // namespace korv::cli
