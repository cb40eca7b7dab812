#include "base/text_file.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace korv {

// Sixteen bytes at a time where the processor has SSE2 (every x86-64 one has), then eight:
// lists of names are short lines, where a call of memchr per line and per break character
// would cost more than the search.
const char* FindLineBreak(const char* from, const char* end) {
#ifdef __SSE2__
    const __m128i lineFeeds = _mm_set1_epi8('\n'), carriageReturns = _mm_set1_epi8('\r');
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int breaks = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, carriageReturns)));
        if (breaks != 0) return from + std::countr_zero(unsigned(breaks));
    }
#endif
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHigh = kOnes * 0x80;
    // The high bit of each byte of v that is zero, and perhaps of bytes after such a one.
    const auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    // The first flagged byte in memory is the lowest one only where words are little-endian.
    constexpr bool kWordsAtATime = std::endian::native == std::endian::little;
    for (; kWordsAtATime && end - from >= 8; from += 8) {
        uint64_t word;
        std::memcpy(&word, from, sizeof word);
        const uint64_t breaks = zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r'));
        // The lowest flagged byte is always a true one: a false flag needs a borrow from a
        // true zero byte below it.
        if (breaks != 0) return from + std::countr_zero(breaks) / 8;
    }
    while (from < end && *from != '\n' && *from != '\r')
        ++from;
    return from;
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    const char* const end = text.data() + text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        i = size_t(FindLineBreak(text.data() + i, end) - text.data());
        if (i == text.size()) break;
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
