/*
 * Builds the registry of built-in sources once, on its first call, and returns that same list to
 * every caller.
 */
#include "app/sources.h"

#include "whois/whois_scanner.h"

namespace korv {

const std::vector<SourceRegistryEntry>& BuiltInSources() {
    static const std::vector<SourceRegistryEntry> registry = {
        {[]() -> std::unique_ptr<TKorvScanner> { return std::make_unique<TWhoisScanner>(); },
         "Whois", "Whois", 3, ""},
    };
    return registry;
}

} // namespace korv
