#include "model/list_import.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace korv {

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

TDomainArray AddDomainsFromLines(const std::vector<std::string_view>& lines) {
    TDomainArray names;
    names.reserve(lines.size());
    TDomainName name;
    for (std::string_view line : lines)
        if (ParseDomainName(line, name)) names.push_back(name);
    return names;
}

std::string_view ImportedLineText(std::string_view line) {
    const size_t comma = line.find(',');
    return comma != std::string_view::npos && comma >= 3 ? line.substr(0, comma) : line;
}

TDomainArray ImportDomainListText(std::string_view text) {
    std::vector<std::string_view> lines = SplitTextLines(text);
    for (std::string_view& line : lines)
        line = ImportedLineText(line);
    return AddDomainsFromLines(lines);
}

bool ImportDomainListFile(const std::string& path, TDomainArray& names, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": read error";
        return false;
    }
    names = ImportDomainListText(text.str());
    return true;
}

} // namespace korv
