/*
 * Converts a whois reply to UTF-8 according to its server's charset. Latin-1 is mapped byte by
 * byte, and every other 8-bit charset goes through Cp1251ToUtf8.
 */
#include "whois/reply_charset.h"

#include "base/utf8_validation.h"
#include "whois/cp1251.h"

namespace korv {
namespace {

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Each Latin-1 byte is the code point of the same value, so 0x80 to 0xFF take two
            // UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
            out += char(0xC0 | (byte >> 6));
            out += char(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

} // namespace

std::string ReplyToUtf8(std::string_view reply, ReplyCharset charset) {
    if (charset == ReplyCharset::AsReceived || charset == ReplyCharset::Utf8 || IsValidUtf8(reply))
        return std::string(reply);
    // Any charset that is neither kept as received, UTF-8 nor Latin1 is read as code page 1251.
    return charset == ReplyCharset::Latin1 ? Latin1ToUtf8(reply) : Cp1251ToUtf8(reply);
}

} // namespace korv
