#include "base/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

std::vector<std::string> TextFileLines(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> lines;
    for (std::string_view line : SplitTextLines(text))
        lines.emplace_back(line);
    return lines;
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error, size_t maxBytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string data;
    char buffer[65536];
    size_t n = 0;
    while (data.size() <= maxBytes && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.append(buffer, n);
    // A folder opens but fails on the first read (EISDIR).
    const int readError = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    if (readError != 0) {
        error = path + ": " + std::strerror(readError);
        return false;
    }
    text = std::move(data);
    return true;
}

} // namespace korv
