/*
 * Collects domain names from list files, or from stdin when no file is given, into one array, and
 * words the count of skipped over-long lines.
 */
#include "name_lists.h"

#include <cstdio>

#include "model/list_import.h"

namespace korv::cli {

bool ReadNameLists(const std::vector<std::string>& files, TDomainArray& names, std::string& error) {
    ListImportCounts counts;
    if (files.empty()) {
        if (!ImportDomainListStream(stdin, "standard input", names, counts, error)) return false;
    }
    for (const std::string& file : files) {
        TDomainArray more;
        // Each file goes into its own array and is then appended, keeping file order. The shared
        // counts sum long lines over all files. The first unreadable file stops the loop, leaving
        // the names of earlier files in `names`.
        if (!ImportDomainListFile(file, more, error, &counts)) return false;
        names.insert(names.end(), more.begin(), more.end());
    }
    if (counts.longLines > 0)
        std::fprintf(stderr, "korv-cli: %s\n", LongLinesText(counts.longLines).c_str());
    return true;
}

// A count of 1 gives the singular "line".
std::string LongLinesText(size_t count) {
    return "skipped " + std::to_string(count) + (count == 1 ? " line" : " lines") +
           " with a name longer than " + std::to_string(kMaxNameLineBytes) + " bytes";
}

} // namespace korv::cli
