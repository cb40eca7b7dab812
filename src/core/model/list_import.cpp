#include "model/list_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text_file.h"

namespace korv {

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

bool ForEachBoundedLine(std::FILE* stream, const std::string& name, size_t keep,
                        const std::function<void(std::string_view line, bool cut)>& onLine,
                        std::string& error, const ReadControl* control) {
    std::string line;
    size_t length = 0;     // of the whole line, kept or not
    bool afterCr = false;  // an LF right after CR ends no further line
    bool lineOpen = false; // bytes (or nothing yet) of a line not yet passed on
    const auto endLine = [&] {
        onLine(line, length > line.size());
        line.clear();
        length = 0;
        lineOpen = false;
    };
    char buffer[65536];
    size_t n = 0;
    uint64_t total = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        if (control) {
            control->report(total += n);
            if (control->cancelled()) {
                error = name + ": the import was cancelled";
                return false;
            }
        }
        const char* const end = buffer + n;
        for (const char* p = buffer; p < end;) {
            if (afterCr && *p == '\n') ++p;
            afterCr = false;
            // The line's bytes in this buffer, taken at once.
            const char* const stop = FindLineBreak(p, end);
            const size_t bytes = size_t(stop - p);
            if (length == 0 && stop != end && bytes <= kMaxListLineBytes) {
                // The whole line lies in the buffer: passed on where it is, not copied.
                onLine(std::string_view(p, std::min(bytes, keep)), bytes > keep);
                afterCr = *stop == '\r';
                p = stop + 1;
                continue;
            }
            line.append(p, std::min(bytes, keep - std::min(keep, line.size())));
            length += bytes;
            lineOpen = lineOpen || bytes > 0;
            if (length > kMaxListLineBytes) {
                error = name + ": a line longer than " + std::to_string(kMaxListLineBytes) +
                        " bytes; not a list of names";
                return false;
            }
            if (stop == end) break;
            afterCr = *stop == '\r';
            endLine();
            p = stop + 1;
        }
    }
    if (std::ferror(stream)) { // a folder opens but fails on the first read (EISDIR)
        error = name + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    if (lineOpen) endLine();
    return true;
}

bool ImportDomainListStream(std::FILE* stream, const std::string& name, TDomainArray& names,
                            ListImportCounts& counts, std::string& error,
                            const ReadControl* control) {
    TDomainName parsed;
    return ForEachBoundedLine(
        stream, name, kMaxNameLineBytes + 1,
        [&](std::string_view line, bool) {
            // A comma within the kept bytes ends the name part, whatever was cut after it.
            const std::string_view text = ImportedLineText(line);
            if (text.size() > kMaxNameLineBytes) {
                ++counts.longLines;
                return;
            }
            if (ParseDomainName(text, parsed)) names.push_back(parsed);
        },
        error, control);
}

namespace {

// Opened without blocking (opening a FIFO for reading waits for a writer), checked, then
// read as a stream. Null with a message in `error`.
std::FILE* openRegularFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    const int statError = ::fstat(fd, &st) != 0 ? errno : 0;
    if (statError != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + ": " +
                (statError != 0        ? std::string(std::strerror(statError))
                 : S_ISDIR(st.st_mode) ? std::string(std::strerror(EISDIR))
                                       : std::string(kNotARegularFileReason));
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
    }
    return file;
}

} // namespace

bool ImportDomainListFile(const std::string& path, TDomainArray& names, std::string& error,
                          ListImportCounts* counts, const ReadControl* control) {
    std::FILE* file = openRegularFile(path, error);
    if (!file) return false;
    ListImportCounts ignored;
    TDomainArray read;
    errno = 0;
    const bool ok =
        ImportDomainListStream(file, path, read, counts ? *counts : ignored, error, control);
    std::fclose(file);
    if (ok) names = std::move(read);
    return ok;
}

} // namespace korv
