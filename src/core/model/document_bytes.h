#pragma once
// Little-endian building blocks of the document format: a bounds-checked cursor for
// reading and an appending writer. Documents come from disk and may be damaged or
// hostile, so every read checks what is left before it touches a byte, and every
// length is checked before anything is allocated for it.

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korv {

// A document that cannot be read as it stands: ends early, holds an impossible
// count, size or value.
class DocumentFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads from a span of bytes; `baseOffset` is the span's position in the file, so
// messages name file offsets.
class ByteCursor {
public:
    ByteCursor(std::string_view bytes, uint64_t baseOffset = 0)
        : bytes_(bytes), baseOffset_(baseOffset) {}

    size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    uint64_t fileOffset() const { return baseOffset_ + pos_; }

    uint8_t byte() { return uint8_t(take(1)[0]); }
    uint16_t uint16() { return littleEndian<uint16_t>(); }
    int32_t int32() { return int32_t(littleEndian<uint32_t>()); }
    int64_t int64() { return int64_t(littleEndian<uint64_t>()); }
    double float64() {
        const uint64_t bits = littleEndian<uint64_t>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    std::string_view take(size_t n) {
        if (n > remaining())
            throw DocumentFormatError("data ends early at byte " + std::to_string(fileOffset()));
        const std::string_view out(bytes_.data() + pos_, n);
        pos_ += n;
        return out;
    }
    void skip(size_t n) { take(n); }

    // A fixed field of capacity + 1 bytes: a length byte, then the text padded out.
    std::string_view shortText(size_t capacity) {
        const uint64_t at = fileOffset();
        std::string_view field = take(capacity + 1);
        const size_t length = uint8_t(field[0]);
        if (length > capacity)
            throw DocumentFormatError("text length " + std::to_string(length) +
                                      " exceeds its field of " + std::to_string(capacity) +
                                      " bytes at byte " + std::to_string(at));
        return field.substr(1, length);
    }

    // An int32 byte count followed by the text.
    std::string_view longText() {
        const uint64_t at = fileOffset();
        const int32_t length = int32();
        if (length < 0)
            throw DocumentFormatError("negative text length at byte " + std::to_string(at));
        return take(size_t(length));
    }

private:
    // One load on a little-endian processor: every row holds a dozen numbers.
    template <typename Unsigned> Unsigned littleEndian() {
        const std::string_view b = take(sizeof(Unsigned));
        Unsigned value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, b.data(), sizeof value);
        } else {
            for (size_t i = sizeof value; i-- > 0;)
                value = Unsigned((value << 8) | uint8_t(b[i]));
        }
        return value;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
    uint64_t baseOffset_;
};

// Appends little-endian values to a byte string.
class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out_(out) {}

    void byte(uint8_t value) { out_.push_back(char(value)); }
    void uint16(uint16_t value) { put(value, 2); }
    void int32(int32_t value) { put(uint32_t(value), 4); }
    void int64(int64_t value) { put(uint64_t(value), 8); }
    void float64(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        put(bits, 8);
    }
    void zeros(size_t n) { out_.append(n, '\0'); }
    void bytes(std::string_view data) { out_.append(data); }

    // `text` must fit (at most `capacity` bytes); the rest of the field is zero.
    void shortText(std::string_view text, size_t capacity) {
        if (text.size() > capacity || capacity > 255)
            throw std::length_error("text does not fit its document field");
        byte(uint8_t(text.size()));
        bytes(text);
        zeros(capacity - text.size());
    }
    void longText(std::string_view text) {
        if (text.size() > size_t(INT32_MAX))
            throw std::length_error("text too long for a document");
        int32(int32_t(text.size()));
        bytes(text);
    }

private:
    void put(uint64_t value, int size) {
        char buffer[8];
        for (int i = 0; i < size; ++i)
            buffer[i] = char(uint8_t(value >> (8 * i)));
        out_.append(buffer, size_t(size));
    }

    std::string& out_;
};

} // namespace korv
