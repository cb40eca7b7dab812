#pragma once
// Words from a mask: literal text, keys ("\" and a key of the key table, standing for each of
// its characters in turn) and groups: "(" ... ")" whose chosen word "$k" repeats anywhere
// after the k-th group. Nothing in a mask is an error: malformed parts are literal text and
// an undefined key adds no character (but makes the combination count 0).
//
// Words come in order of the keys' character positions, the last key varying fastest.
// Generation streams: the words are made one at a time, so however large a mask's product
// is, no more than the requested number of words is ever built or held.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "namegen/generation_control.h"
#include "namegen/mask_keys.h"

namespace korv {

// The most words one expansion hands over when generating names.
inline constexpr std::size_t kMaskWordLimit = 1'000'000;
// Combination counts stop here: a count this large means "this many or more".
inline constexpr std::uint64_t kMaskCountSaturated = std::numeric_limits<std::uint64_t>::max();

// The words of one mask in order, made on demand. Copies what it needs from the key table.
class MaskWords {
public:
    // Groups are numbered from groupNumber + 1.
    MaskWords(const MaskKeyTable& keys, std::string_view pattern, std::size_t groupNumber = 0);
    // Parentheses and "$" are literal text here.
    static MaskWords ofSegment(const MaskKeyTable& keys, std::string_view segment);

    // The product of the keys' character counts, saturating at kMaskCountSaturated.
    std::uint64_t combinationCount() const { return combinationCount_; }
    // How many words next() yields, saturating. Differs from combinationCount() only when a
    // key is undefined: such a key contributes one word with no character.
    std::uint64_t wordCount() const { return wordCount_; }

    // Moves to the next word (the first on the first call); false when none is left.
    bool next();
    const std::string& word() const { return word_; }

private:
    struct Alphabet {
        std::string characters;
        std::vector<std::size_t> bounds; // character i is [bounds[i], bounds[i + 1])
        std::size_t size() const { return bounds.size() - 1; }
    };
    struct Slot {
        std::size_t alphabet = 0;
        std::size_t index = 0; // the character currently chosen
        std::size_t piece = 0;
    };
    static constexpr std::size_t kLiteral = std::numeric_limits<std::size_t>::max();
    struct Piece {
        std::size_t slot = kLiteral;
        std::size_t begin = 0, size = 0; // literal text within pattern_
    };
    struct Range {
        std::size_t first = 0, last = 0; // pieces [first, last)
    };
    struct Group {
        Range before, inside;
        std::string reference; // "$k"
    };

    MaskWords(const MaskKeyTable& keys, std::string_view pattern, std::size_t groupNumber,
              bool parseGroups);
    Range parseSegment(const MaskKeyTable& keys, std::size_t begin, std::size_t end);
    std::size_t alphabetFor(const MaskKeyTable& keys, std::string_view key);
    void countWords();
    bool needsReferences() const;

    void appendPiece(std::string& out, const Piece& piece) const;
    void appendRange(std::string& out, Range range) const;
    void renderFrom(std::size_t piece);
    void renderWithReferences();

    std::string pattern_;
    std::vector<Alphabet> alphabets_;
    std::vector<std::size_t> alphabetOfKey_; // per key byte; kLiteral when not yet seen
    std::vector<Piece> pieces_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> varyingSlots_; // slots with more than one character
    std::vector<std::size_t> pieceStart_;   // where each piece begins in word_
    std::vector<Group> groups_;
    Range tail_;
    bool substitutes_ = false;
    std::uint64_t combinationCount_ = 1, wordCount_ = 1;
    bool started_ = false, finished_ = false;
    std::string word_, scratch_, inside_;
};

// The words of a text without groups, appended to `words` (at most `limit` of them unless
// countOnly); returns the combination count.
std::uint64_t ExpandSegment(const MaskKeyTable& keys, std::string_view segment,
                            std::vector<std::string>& words, bool countOnly = false,
                            std::size_t limit = kMaskWordLimit);
// The words of a mask, appended to `words`: the first `limit` of its full product, in order,
// unless countOnly. Returns the combination count. Callers start with group number 0.
// Stopped through `control`, it appends nothing (the count is still returned).
std::uint64_t ExpandMask(const MaskKeyTable& keys, std::string_view pattern,
                         std::vector<std::string>& words, bool countOnly = false,
                         std::size_t limit = kMaskWordLimit, std::size_t groupNumber = 0,
                         const GenerationControl& control = {});
std::uint64_t CountCombinations(const MaskKeyTable& keys, std::string_view pattern);

} // namespace korv
