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

} // namespace

void AppendJsonText(std::string& out, std::string_view bytes) {
    out += '"';
    for (size_t i = 0; i < bytes.size();) {
        // Printable ASCII and valid UTF-8 sequences go out unchanged, a whole run at once.
        size_t plain = i;
        size_t len = 0;
        for (uint64_t word; plain + sizeof word <= bytes.size(); plain += sizeof word) {
            std::memcpy(&word, bytes.data() + plain, sizeof word);
            if (!allPlain(word)) break;
        }
        while (plain < bytes.size()) {
            if (isPlain(static_cast<unsigned char>(bytes[plain]))) {
                ++plain;
            } else if (static_cast<unsigned char>(bytes[plain]) >= 0x80 &&
                       (len = ValidUtf8SequenceLength(bytes, plain)) != 0) {
                plain += len;
            } else {
                break;
            }
        }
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
