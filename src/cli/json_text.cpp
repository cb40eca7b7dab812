#include "json_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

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

bool isTwoByteSequence(std::string_view bytes, size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    return lead >= 0xC2 && lead <= 0xDF && at + 1 < bytes.size() &&
           (static_cast<unsigned char>(bytes[at + 1]) & 0xC0) == 0x80;
}

// The end of the run from `at` that goes out unchanged: printable ASCII, eight bytes at a
// time, and valid UTF-8 sequences, the two-byte ones (Cyrillic, Greek, accents) checked here.
size_t plainRunEnd(std::string_view bytes, size_t at) {
    const auto plainWordAt = [&bytes](size_t from) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + from, sizeof word);
        return allPlain(word);
    };
    while (at < bytes.size()) {
        while (at + 8 <= bytes.size() && plainWordAt(at))
            at += 8;
        // A tail shorter than a word: the last word of the text covers it.
        if (at + 8 > bytes.size() && bytes.size() >= 8 && plainWordAt(bytes.size() - 8))
            return bytes.size();
        if (at == bytes.size()) break;
        size_t length = 0;
        if (isPlain(static_cast<unsigned char>(bytes[at])))
            ++at;
        else if (isTwoByteSequence(bytes, at))
            at += 2;
        else if (static_cast<unsigned char>(bytes[at]) >= 0x80 &&
                 (length = ValidUtf8SequenceLength(bytes, at)) != 0)
            at += length;
        else
            break;
    }
    return at;
}

} // namespace

void AppendJsonText(std::string& out, std::string_view bytes) {
    out += '"';
    for (size_t i = 0; i < bytes.size();) {
        const size_t plain = plainRunEnd(bytes, i);
        out.append(bytes.data() + i, plain - i);
        if ((i = plain) == bytes.size()) break;
        // What stopped the run: a byte of no valid sequence, a quote, a backslash or a
        // control character.
        const auto c = static_cast<unsigned char>(bytes[i]);
        char buf[8];
        if (c >= 0x80) { // as JsonText shows it, its backslash escaped
            std::snprintf(buf, sizeof buf, "\\\\x%02X", c);
            out += buf;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else {
            switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            }
        }
        ++i;
    }
    out += '"';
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
