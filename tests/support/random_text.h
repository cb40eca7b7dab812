#pragma once
// Random texts glued together from given pieces, for tests that compare two ways of doing one
// thing over thousands of inputs.

#include <random>
#include <span>
#include <string>
#include <string_view>

namespace korv::test {

// fewest + (0 .. spread - 1) pieces, each picked at random.
inline std::string RandomPieces(std::mt19937& random, std::span<const std::string_view> pieces,
                                int fewest, int spread) {
    std::string text;
    const int count = fewest + int(random() % unsigned(spread));
    for (int i = 0; i < count; ++i)
        text += pieces[random() % pieces.size()];
    return text;
}

} // namespace korv::test
