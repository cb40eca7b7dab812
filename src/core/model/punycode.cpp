#include "model/punycode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace korv {

namespace {

constexpr uint32_t kBase = 36;
constexpr uint32_t kTMin = 1;
constexpr uint32_t kTMax = 26;
constexpr uint32_t kSkew = 38;
constexpr uint32_t kDamp = 700;
constexpr uint32_t kInitialBias = 72;
constexpr uint32_t kInitialN = 128;
constexpr char kDelimiter = '-';
constexpr uint32_t kMaxInt = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kMaxCodeUnit = 0xFFFF;

// Room for `size` units: on the stack for labels of usual length, else on the heap.
class UnitBuffer {
public:
    explicit UnitBuffer(size_t size) {
        if (size > kStackUnits) {
            heap_ = std::make_unique<char16_t[]>(size);
            data_ = heap_.get();
            room_ = size;
        }
    }
    char16_t* data() { return data_; }
    size_t room() const { return room_; }

private:
    static constexpr size_t kStackUnits = 256;
    char16_t stack_[kStackUnits];
    std::unique_ptr<char16_t[]> heap_;
    char16_t* data_ = stack_;
    size_t room_ = kStackUnits;
};

bool IsBasic(uint32_t codePoint) {
    return codePoint < 0x80;
}

// Where the last delimiter stands, or 0 without one. glibc's memrchr searches a vector at a
// time, where a loop over the label would mispredict its end on every label.
size_t LastDelimiter(std::string_view input) {
#ifdef __GLIBC__
    const void* const found = ::memrchr(input.data(), kDelimiter, input.size());
    return found ? size_t(static_cast<const char*>(found) - input.data()) : 0;
#else
    const size_t found = input.rfind(kDelimiter);
    return found == std::string_view::npos ? 0 : found;
#endif
}

char EncodeDigit(uint32_t digit) {
    return "abcdefghijklmnopqrstuvwxyz0123456789"[digit];
}

// The value of every byte as a digit, kBase for bytes that are none.
struct DigitValues {
    uint8_t of[256];
    constexpr DigitValues() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = uint8_t(c >= '0' && c <= '9'   ? c - '0' + 26
                            : c >= 'a' && c <= 'z' ? c - 'a'
                            : c >= 'A' && c <= 'Z' ? c - 'A'
                                                   : kBase);
    }
};
constexpr DigitValues kDigitValues;

uint32_t DecodeDigit(char c) {
    return kDigitValues.of[static_cast<unsigned char>(c)];
}

// k - bias clamped to [kTMin, kTMax], without branches that digits would mispredict.
constexpr uint32_t Threshold(uint32_t k, uint32_t bias) {
    const int64_t t = int64_t(k) - int64_t(bias);
    return uint32_t(std::min<int64_t>(std::max<int64_t>(t, kTMin), kTMax));
}

// Coding divides by the number of code points so far (three divisions per code point) and
// by 36 - t per digit. Importing and exporting millions of names spends most of its time
// there, so divisors up to this bound go through a multiplication by a reciprocal instead.
constexpr uint32_t kFastDivisors = 256;
constexpr uint32_t kAdaptLimit = ((kBase - kTMin) * kTMax) / 2;

__extension__ using Uint128 = unsigned __int128;

// floor(2^64 / d) + 1: exact 32-bit quotients by one 64x64 multiplication (d >= 2), whose
// high half is the quotient as it stands (no shift after the multiplication, which runs in
// the chain of steps each code point waits on).
struct Reciprocals {
    uint64_t of[kFastDivisors];
    constexpr Reciprocals() : of() {
        for (uint32_t d = 2; d < kFastDivisors; ++d)
            of[d] = UINT64_MAX / d + 1;
    }
};
constexpr Reciprocals kReciprocals;

uint32_t Divide(uint32_t x, uint32_t d) {
    if (d >= kFastDivisors) return x / d;
    if (d == 1) return x;
    return uint32_t((Uint128(x) * kReciprocals.of[d]) >> 64);
}

// The thresholds of an integer's first three digits, and the weights of its second and
// third, for every bias that Adapt gives and the initial one: one load each instead of a
// clamp and a product. Adapt gives less than 216: its loop divides a 32-bit delta by 35 while
// it is above 455, at most five times, adding 36 each time to a last step below 36.
struct ShortIntegerShape {
    uint8_t t1, t2, t3, w1;
    uint16_t w2;
};
constexpr uint32_t kShapedBiases = 256;
struct ShortIntegerShapes {
    ShortIntegerShape of[kShapedBiases];
    constexpr ShortIntegerShapes() : of() {
        for (uint32_t bias = 0; bias < kShapedBiases; ++bias) {
            const uint32_t t1 = Threshold(kBase, bias), t2 = Threshold(2 * kBase, bias);
            of[bias] = {uint8_t(t1), uint8_t(t2), uint8_t(Threshold(3 * kBase, bias)),
                        uint8_t(kBase - t1), uint16_t((kBase - t1) * (kBase - t2))};
        }
    }
};
constexpr ShortIntegerShapes kShortIntegerShapes;

// What the last step of Adapt gives for every delta it can see, with that bias's shape.
struct AdaptTail {
    ShortIntegerShape shape;
    uint8_t bias;
};
struct AdaptTails {
    AdaptTail of[kAdaptLimit + 1];
    constexpr AdaptTails() : of() {
        for (uint32_t delta = 0; delta <= kAdaptLimit; ++delta) {
            const auto bias = uint8_t((kBase - kTMin + 1) * delta / (delta + kSkew));
            of[delta] = {kShortIntegerShapes.of[bias], bias};
        }
    }
};
constexpr AdaptTails kAdaptTails;

// A bias, and the shape of the integers it reads.
struct Bias {
    uint32_t value;
    const ShortIntegerShape* shape;
};
inline constexpr Bias kInitialBiasShape = {kInitialBias, &kShortIntegerShapes.of[kInitialBias]};

// Inlined: it runs once per code point, and a call costs as much as its work. Each code
// point's integer waits on the bias the one before left: its shape comes with it, from the
// same load, rather than looked up by it after.
[[gnu::always_inline]] inline Bias Adapt(uint32_t delta, uint32_t numPoints, bool firstTime) {
    delta = firstTime ? delta / kDamp : delta / 2;
    delta += Divide(delta, numPoints);
    if (delta <= kAdaptLimit) [[likely]] {
        const AdaptTail& tail = kAdaptTails.of[delta];
        return {tail.bias, &tail.shape};
    }
    uint32_t k = 0;
    while (delta > kAdaptLimit) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    const uint32_t bias = k + kAdaptTails.of[delta].bias;
    return {bias, &kShortIntegerShapes.of[bias]};
}

// Moves units[at, count) one place up. A few units move at most: with room to spare they
// move as one block of fixed size (its units past `count` are moved along unread), else
// carried up one at a time, which is no loop the compiler makes a call of memmove of.
void MakeRoom(char16_t* units, size_t room, size_t at, size_t count) {
    constexpr size_t kBlock = 16;
    if (count - at <= kBlock && at + kBlock + 1 <= room) {
        char16_t block[kBlock];
        std::memcpy(block, units + at, sizeof block);
        std::memcpy(units + at + 1, block, sizeof block);
        return;
    }
    char16_t carried = 0;
    for (size_t j = at; j <= count; ++j)
        std::swap(carried, units[j]);
}

// The units of a label decoded so far. The first 16 are kept in order as a list of their
// indices into `values_`, four bits each, in one word: an insertion shifts part of that word.
// Past 16 units they move in memory. Parsing ACE names measured a few percent faster so than
// with every insertion moving units in memory, whose overlapping stores at other offsets the
// processor cannot forward to the loads that follow.
class DecodedUnits {
public:
    DecodedUnits(char16_t* units, size_t room) : units_(units), room_(room) {}

    size_t count() const { return count_; }
    [[gnu::always_inline]] void insert(size_t at, char16_t unit) {
        if (count_ < kListed) {
            values_[count_] = unit;
            const uint64_t below = (uint64_t(1) << (4 * at)) - 1;
            order_ = (order_ & below) | (order_ & ~below) << 4 | uint64_t(count_) << (4 * at);
        } else {
            if (count_ == kListed) writeListed();
            MakeRoom(units_, room_, at, count_);
            units_[at] = unit;
        }
        ++count_;
    }
    // Writes the listed units out, once all are in.
    void finish() {
        if (count_ <= kListed) writeListed();
    }

private:
    static constexpr size_t kListed = 16;
    // All sixteen where there is room, in a loop of fixed length whose end is never
    // mispredicted (those past the count are left over, as MakeRoom leaves units).
    void writeListed() {
        if (room_ >= kListed) {
            for (size_t m = 0; m < kListed; ++m)
                units_[m] = values_[(order_ >> (4 * m)) & 15];
        } else {
            for (size_t m = 0; m < count_; ++m)
                units_[m] = values_[(order_ >> (4 * m)) & 15];
        }
    }

    char16_t* const units_;
    const size_t room_;
    size_t count_ = 0;
    uint64_t order_ = 0;
    char16_t values_[kListed] = {};
};

// The most a short integer (three digits at most) can be: 35 + 35 * 35 + 35 * 35 * 35.
constexpr uint32_t kShortIntegerMax = 35 + 35 * 35 + 35 * 35 * 35;

// The generalized variable-length integer at digits[in] when it has three digits at most, as
// it mostly has, decoded without branching on where it ends (its digits decide that, so such
// a branch would mostly mispredict): its value is added to `value` and `in` moves past it.
// False, with nothing changed, for a longer integer or a byte that is no digit within it.
// `digits` holds the input's digit values (kBase for a byte that is none) and two more of
// kBase past the end.
bool DecodeShortInteger(const uint8_t* digits, size_t& in, const ShortIntegerShape& shape,
                        uint64_t& value) {
    const uint32_t d1 = digits[in], d2 = digits[in + 1], d3 = digits[in + 2];
    // A byte that is no digit decodes as kBase, above every threshold: it never ends one.
    const bool end1 = d1 < shape.t1, end2 = d2 < shape.t2, end3 = d3 < shape.t3;
    const bool valid = end1 | ((d1 < kBase) & (end2 | ((d2 < kBase) & end3)));
    if (!valid) return false;
    value += d1 + (end1 ? 0 : d2 * shape.w1) + (end1 | end2 ? 0 : d3 * shape.w2);
    in += end1 ? 1 : end2 ? 2 : 3;
    return true;
}

// Writes delta as a generalized variable-length integer at p; returns the end.
[[gnu::always_inline]] inline char* EncodeVariableInteger(uint32_t delta, uint32_t bias, char* p) {
    uint32_t q = delta;
    for (uint32_t k = kBase;; k += kBase) {
        const uint32_t t = Threshold(k, bias);
        if (q < t) break;
        const uint32_t quotient = Divide(q - t, kBase - t);
        *p++ = EncodeDigit(t + (q - t) - quotient * (kBase - t));
        q = quotient;
    }
    *p++ = EncodeDigit(q);
    return p;
}

// std::popcount is a library call on processors it may not assume the instruction on; this
// inlines, and runs twice per code point of every name encoded.
int CountBits(uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555;
    bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return int((bits * 0x0101010101010101) >> 56);
}

// Positions below `count` (0..64) as a mask.
uint64_t PositionsBelow(size_t count) {
    return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
}

// Encodes a label of at most 64 units (the basic ones written already) one value at a time,
// in increasing order, as PunycodeEncode below does. Each position is a bit of a mask, so
// that the units below the value at hand are counted at each occurrence, not found by a
// scan per value.
class ShortLabelEncoder {
public:
    ShortLabelEncoder(uint32_t basicCount, uint64_t basicPositions, char* out)
        : handled_(basicCount), basicCount_(basicCount), below_(basicPositions), p_(out) {}

    // Every occurrence of value m, at `positions`; m is above the values given before.
    [[gnu::always_inline]] bool encodeValue(uint32_t m, uint64_t positions) {
        delta_ += uint64_t(m - n_) * (handled_ + 1);
        size_t from = 0; // the first position not counted yet
        for (uint64_t rest = positions; rest != 0; rest &= rest - 1) {
            const auto position = size_t(std::countr_zero(rest));
            delta_ +=
                uint64_t(CountBits(below_ & PositionsBelow(position) & ~PositionsBelow(from)));
            if (delta_ > kMaxInt) return false;
            p_ = EncodeVariableInteger(uint32_t(delta_), bias_, p_);
            bias_ = Adapt(uint32_t(delta_), handled_ + 1, handled_ == basicCount_).value;
            delta_ = 0;
            ++handled_;
            from = position + 1;
        }
        delta_ += uint64_t(CountBits(below_ & ~PositionsBelow(from))) + 1;
        below_ |= positions;
        n_ = m + 1;
        return true;
    }
    char* end() const { return p_; }

private:
    uint32_t n_ = kInitialN;
    uint64_t delta_ = 0;
    uint32_t bias_ = kInitialBias;
    uint32_t handled_;
    const uint32_t basicCount_;
    uint64_t below_; // positions of the units already handled
    char* p_;
};

// The values of a label's units mostly lie within one alphabet's few dozen code points: then
// each value's positions are gathered in a mask of its own, in order, without sorting (whose
// comparisons the letters would mostly mispredict).
constexpr uint32_t kNarrowSpan = 64;
bool EncodeNarrowLabel(std::u16string_view input, uint32_t lowest, ShortLabelEncoder& encoder) {
    uint64_t positionsOf[kNarrowSpan] = {}; // by value - lowest
    uint64_t present = 0;
    for (size_t j = 0; j < input.size(); ++j) {
        if (IsBasic(input[j])) continue;
        positionsOf[input[j] - lowest] |= uint64_t(1) << j;
        present |= uint64_t(1) << (input[j] - lowest);
    }
    for (; present != 0; present &= present - 1) {
        const auto offset = uint32_t(std::countr_zero(present));
        if (!encoder.encodeValue(lowest + offset, positionsOf[offset])) return false;
    }
    return true;
}

// Any label of at most 64 units: its units sorted by value, then position.
bool EncodeSortedLabel(std::u16string_view input, ShortLabelEncoder& encoder) {
    uint32_t keys[64]; // value << 6 | position
    size_t keyCount = 0;
    for (size_t j = 0; j < input.size(); ++j)
        if (!IsBasic(input[j])) keys[keyCount++] = uint32_t(input[j]) << 6 | uint32_t(j);
    std::sort(keys, keys + keyCount);
    for (size_t k = 0; k < keyCount;) {
        const uint32_t m = keys[k] >> 6;
        uint64_t positions = 0;
        for (; k < keyCount && keys[k] >> 6 == m; ++k)
            positions |= uint64_t(1) << (keys[k] & 63);
        if (!encoder.encodeValue(m, positions)) return false;
    }
    return true;
}

// A label of at most 64 units, whose basic units are written already: at basicPositions,
// and the others' values between lowest and highest.
PunycodeStatus EncodeShortLabel(std::u16string_view input, uint32_t basicCount,
                                uint64_t basicPositions, uint32_t lowest, uint32_t highest,
                                char*& p) {
    ShortLabelEncoder encoder(basicCount, basicPositions, p);
    const bool encoded = highest < lowest + kNarrowSpan ? EncodeNarrowLabel(input, lowest, encoder)
                                                        : EncodeSortedLabel(input, encoder);
    if (!encoded) return PunycodeStatus::overflow;
    p = encoder.end();
    return PunycodeStatus::success;
}

} // namespace

PunycodeStatus PunycodeEncode(std::u16string_view input, char* out, size_t& length) {
    length = 0;
    if (input.size() >= kMaxInt) return PunycodeStatus::overflow;
    char* p = out;
    // The smallest unit not handled yet: each round handles every unit of one value.
    uint32_t m = kMaxCodeUnit + 1, highest = 0;
    uint64_t basicPositions = 0; // of a label of at most 64 units
    for (size_t j = 0; j < input.size(); ++j) {
        const uint32_t unit = input[j];
        if (IsBasic(unit)) {
            *p++ = char(unit);
            basicPositions |= uint64_t(1) << (j & 63);
        } else {
            m = std::min(m, unit);
            highest = std::max(highest, unit);
        }
    }
    const auto basicCount = uint32_t(p - out);
    if (basicCount > 0) *p++ = kDelimiter;
    if (input.size() <= 64) {
        const PunycodeStatus status =
            EncodeShortLabel(input, basicCount, basicPositions, m, highest, p);
        if (status == PunycodeStatus::success) length = size_t(p - out);
        return status;
    }

    const auto inputLength = uint32_t(input.size());
    uint32_t n = kInitialN;
    uint64_t delta = 0; // checked against 32 bits before it is written
    uint32_t bias = kInitialBias;
    for (uint32_t handled = basicCount; handled < inputLength;) {
        delta += uint64_t(m - n) * (handled + 1);
        if (delta > kMaxInt) return PunycodeStatus::overflow;
        n = m;
        m = kMaxCodeUnit + 1;
        for (const uint32_t unit : input) {
            if (unit == n) {
                if (delta > kMaxInt) return PunycodeStatus::overflow;
                p = EncodeVariableInteger(uint32_t(delta), bias, p);
                bias = Adapt(uint32_t(delta), handled + 1, handled == basicCount).value;
                delta = 0;
                ++handled;
                continue;
            }
            // Without branches: which way they go depends on the label's letters.
            delta += unit < n;
            m = std::min(m, unit > n ? unit : kMaxCodeUnit + 1);
        }
        ++delta;
        ++n;
    }
    length = size_t(p - out);
    return PunycodeStatus::success;
}

PunycodeStatus PunycodeEncode(std::u16string_view input, std::string& output) {
    if (input.size() >= kMaxInt) return PunycodeStatus::overflow;
    // Labels of usual length are encoded on the stack.
    constexpr size_t kStackUnits = 64;
    char stack[PunycodeEncodedBound(kStackUnits)];
    std::unique_ptr<char[]> heap;
    char* buffer = stack;
    if (input.size() > kStackUnits) {
        heap = std::make_unique<char[]>(PunycodeEncodedBound(input.size()));
        buffer = heap.get();
    }
    size_t length = 0;
    const PunycodeStatus status = PunycodeEncode(input, buffer, length);
    if (status == PunycodeStatus::success) output.append(buffer, length);
    return status;
}

PunycodeStatus PunycodeDecode(std::string_view input, char16_t* units, size_t room, size_t& count) {
    count = 0;
    // Inputs of nearly 4 GiB are refused, so that i (below the count of units) plus a short
    // integer always fits 32 bits.
    if (input.size() >= kMaxInt - kShortIntegerMax) return PunycodeStatus::overflow;
    // Everything before the last delimiter is basic code points, copied as they are.
    const size_t basicCount = LastDelimiter(input);
    DecodedUnits decoded(units, room);
    for (size_t j = 0; j < basicCount; ++j) {
        const auto c = static_cast<unsigned char>(input[j]);
        if (!IsBasic(c)) return PunycodeStatus::badInput;
        decoded.insert(j, char16_t(c));
    }

    // The value of every byte of the input as a digit (kBase for bytes that are none), and two
    // more of kBase past the end, for DecodeShortInteger: decoded in one pass here, so that
    // reading an integer, which each code point waits on, takes one load a digit, not two.
    constexpr size_t kStackBytes = 256;
    uint8_t stackDigits[kStackBytes + 2];
    std::unique_ptr<uint8_t[]> heapDigits;
    uint8_t* digits = stackDigits;
    if (input.size() > kStackBytes) {
        heapDigits = std::make_unique<uint8_t[]>(input.size() + 2);
        digits = heapDigits.get();
    }
    for (size_t j = 0; j < input.size(); ++j)
        digits[j] = uint8_t(DecodeDigit(input[j]));
    digits[input.size()] = digits[input.size() + 1] = kBase;

    uint32_t n = kInitialN;
    uint32_t i = 0;
    Bias bias = kInitialBiasShape;
    for (size_t in = basicCount > 0 ? basicCount + 1 : 0; in < input.size();) {
        const uint32_t oldI = i;
        // In 64 bits, so that a value beyond 32 bits is seen after the step, not before.
        uint64_t value = i;
        uint64_t w = 1;
        // A short integer needs no overflow check (see above).
        if (!DecodeShortInteger(digits, in, *bias.shape, value))
            for (uint32_t k = kBase;; k += kBase) {
                if (in >= input.size()) return PunycodeStatus::badInput;
                const uint32_t digit = DecodeDigit(input[in++]);
                if (digit >= kBase) return PunycodeStatus::badInput;
                value += digit * w;
                if (value > kMaxInt) return PunycodeStatus::overflow;
                const uint32_t t = Threshold(k, bias.value);
                if (digit < t) break;
                w *= kBase - t;
                if (w > kMaxInt) return PunycodeStatus::overflow;
            }
        i = uint32_t(value);

        const auto length = uint32_t(decoded.count() + 1);
        bias = Adapt(i - oldI, length, oldI == 0);
        const uint32_t step = Divide(i, length);
        // n is at most kMaxCodeUnit before the step: one check for both ways past it.
        if (const uint64_t next = uint64_t(n) + step; next > kMaxCodeUnit)
            return next > kMaxInt ? PunycodeStatus::overflow : PunycodeStatus::beyondBmp;
        n += step;
        i -= step * length;
        decoded.insert(i++, char16_t(n));
    }
    decoded.finish();
    count = decoded.count();
    return PunycodeStatus::success;
}

PunycodeStatus PunycodeDecode(std::string_view input, std::u16string& output) {
    output.clear();
    UnitBuffer units(input.size());
    size_t count = 0;
    const PunycodeStatus status = PunycodeDecode(input, units.data(), units.room(), count);
    if (status == PunycodeStatus::success) output.assign(units.data(), count);
    return status;
}

} // namespace korv
