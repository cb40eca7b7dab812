#pragma once
// The core's user-visible texts, translated through Qt's translators.

#include <string>
#include <vector>

namespace korv {

extern const char* const kCoreTextContext;

struct CoreTextEntry {
    std::string code;
    std::string english;
};
// The texts this program offers its translators, in table order.
std::vector<CoreTextEntry> CoreTextEntries();

// Makes the core ask Qt's installed translators for its texts.
void InstallCoreTranslator();

} // namespace korv
