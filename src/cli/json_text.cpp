#include "json_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/utf8_validation.h"

namespace korv::cli {
namespace {

// Printable ASCII other than the quote and the backslash: copied as it is.
bool isPlain(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// Whether all eight bytes of `word` are plain (see isPlain). It may answer false for some
// plain words (after a control byte), never true for a word with a byte that is not.
bool allPlain(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHigh = kOnes * 0x80;
    const auto hasZeroByte = [](uint64_t v) { return (v - kOnes) & ~v; };
    const uint64_t flagged = word | ((word - kOnes * 0x20) & ~word) |
                             hasZeroByte(word ^ (kOnes * '"')) | hasZeroByte(word ^ (kOnes * '\\'));
    return (flagged & kHigh) == 0;
}

// Whether `word` is four whole two-byte UTF-8 sequences (as Cyrillic, Greek and most
// accented letters take): each lead 110xxxxx but no overlong C0 or C1, each second byte
// 10xxxxxx. Bytes lie in memory order, so only on little-endian words.
bool allTwoByteSequences(uint64_t word) {
    if constexpr (std::endian::native != std::endian::little) return false;
    constexpr uint64_t kLeads = 0x00FF00FF00FF00FF;
    const bool shaped = (word & 0xC0E0C0E0C0E0C0E0) == 0x80C080C080C080C0;
    // Lead bits 1 to 4 are not all zero: adding 0x7F to them carries into bit 7.
    const uint64_t notOverlong =
        ((word & kLeads & 0x1E1E1E1E1E1E1E1E) + (kLeads & 0x7F7F7F7F7F7F7F7F)) &
        (kLeads & 0x8080808080808080);
    return shaped && notOverlong == (kLeads & 0x8080808080808080);
}

bool isTwoByteSequence(std::string_view bytes, size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    return lead >= 0xC2 && lead <= 0xDF && at + 1 < bytes.size() &&
           (static_cast<unsigned char>(bytes[at + 1]) & 0xC0) == 0x80;
}

// Writes the escape of byte c, which is a quote, a backslash, a control character or a
// byte of no valid UTF-8 sequence; the end.
char* writeEscape(char* out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr char kLowerHex[] = "0123456789abcdef";
    *out++ = '\\';
    if (c >= 0x80) { // as JsonText shows it, its backslash escaped
        std::memcpy(out, "\\x", 2);
        out[2] = kHex[c >> 4];
        out[3] = kHex[c & 15];
        return out + 4;
    }
    switch (c) {
    case '"':
    case '\\':
        *out++ = char(c);
        break;
    case '\b':
        *out++ = 'b';
        break;
    case '\f':
        *out++ = 'f';
        break;
    case '\n':
        *out++ = 'n';
        break;
    case '\r':
        *out++ = 'r';
        break;
    case '\t':
        *out++ = 't';
        break;
    default:
        std::memcpy(out, "u00", 3);
        out[3] = kLowerHex[c >> 4];
        out[4] = kLowerHex[c & 15];
        out += 5;
    }
    return out;
}

} // namespace

// Printable ASCII goes eight bytes at a time, each word stored as soon as it is checked:
// the output has room for it, as every byte takes at least one byte there.
char* WriteJsonChars(char* out, std::string_view bytes) {
    const size_t size = bytes.size();
    const char* const text = bytes.data();
    const auto wordAt = [text](size_t at) {
        uint64_t word;
        std::memcpy(&word, text + at, sizeof word);
        return word;
    };
    size_t at = 0;
#ifdef __SSE2__
    // Longer texts (addresses, whole pasted lines) go sixteen plain bytes at a time first.
    for (; at + 16 <= size; at += 16, out += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        // Signed, so that bytes from 0x80 up count as below 0x20.
        const __m128i special =
            _mm_or_si128(_mm_cmplt_epi8(chunk, _mm_set1_epi8(0x20)),
                         _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')),
                                      _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'))));
        if (_mm_movemask_epi8(special) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
    }
#endif
    while (at < size) {
        if (at + 8 <= size) {
            const uint64_t word = wordAt(at);
            if (allPlain(word) || allTwoByteSequences(word)) {
                std::memcpy(out, &word, sizeof word);
                out += 8;
                at += 8;
                continue;
            }
        } else if (const uint64_t word = size >= 8 ? wordAt(size - 8) : 0;
                   size >= 8 && (allPlain(word) || allTwoByteSequences(word))) {
            // A tail of plain bytes or whole two-byte letters: the text's last word covers it,
            // and its bytes before the tail went out unchanged (no byte of such a word is
            // escaped, whatever way it took), so it can be stored over them.
            std::memcpy(out + (size - at) - 8, &word, sizeof word);
            out += size - at;
            break;
        }
        // Byte by byte to the end of the word that held something else.
        for (const size_t stop = std::min(at + 8, size); at < stop;) {
            const auto c = static_cast<unsigned char>(text[at]);
            const size_t length = isPlain(c)                     ? 1
                                  : isTwoByteSequence(bytes, at) ? 2
                                  : c >= 0x80 ? ValidUtf8SequenceLength(bytes, at)
                                              : 0;
            if (length == 0) {
                out = writeEscape(out, c);
                ++at;
                continue;
            }
            for (size_t k = 0; k < length; ++k)
                *out++ = text[at++];
        }
    }
    return out;
}

char* WriteJsonText(char* out, std::string_view bytes) {
    *out++ = '"';
    out = WriteJsonChars(out, bytes);
    *out++ = '"';
    return out;
}

void AppendJsonText(std::string& out, std::string_view bytes) {
    const size_t size = out.size();
    out.resize(size + JsonTextBound(bytes.size()));
    out.resize(size_t(WriteJsonText(out.data() + size, bytes) - out.data()));
}

std::string JsonText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        if (size_t len = ValidUtf8SequenceLength(bytes, i)) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(bytes[i]));
            out += buf;
            ++i;
        }
    }
    return out;
}

} // namespace korv::cli
