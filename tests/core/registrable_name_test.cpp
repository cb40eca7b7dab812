#include "model/registrable_name.h"

#include <gtest/gtest.h>

#include <string>

namespace korv {
namespace {

TEST(RegistrableName, OnlyLabelsARegistryCouldTake) {
    struct Case {
        std::string label;
        bool registrable;
    };
    const Case cases[] = {
        {"example", true},
        {"a", true},
        {"EXAMPLE-1", true},
        {"0-9", true},
        {"пример", true}, // xn--e1afmkfd
        {"xn--e1afmkfd", true},
        {"XN--E1AFMKFD", true},
        {std::string(63, 'a'), true},
        {"", false},
        {std::string(64, 'a'), false},
        {"-", false},
        {"--", false},
        {"-lead", false},
        {"trail-", false},
        {"ab--cd", false},         // "--" in positions 3-4, not an ACE label
        {"xn--", false},           // no Punycode at all
        {"xn--e1afmkfd-", false},  // trailing hyphen
        {"xn--zzzzzzzzz9", false}, // does not decode
        {"a--b", true},            // "--" elsewhere is fine
        {"under_score", false},
        {"with space", false},
        {"dot.ted", false},
        {"bad!", false},
        {"при!мер", false},                  // stays invalid after conversion
        {"\xff\xfe", false},                 // not UTF-8
        {std::string(60, 'a') + "ü", false}, // ACE form longer than 63 bytes
        {std::string(50, 'a') + "ü", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRegistrableLabel(c.label), c.registrable) << '"' << c.label << '"';
}

} // namespace
} // namespace korv
