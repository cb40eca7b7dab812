/*
 * Tests the one-line proxy form "user:password@host:port[x]", read by ParseProxyText and written
 * back by ProxyText, and FindProxyText's search of a proxy table.
 */
#include <gtest/gtest.h>

#include "engine/proxy_data.h"

using namespace korv;

struct ProxyCase {
    const char* text;
    TProxyData parsed;
    const char* written; // ProxyText of the parsed entry
};

// Parsing trims spaces and takes credentials before "@" only when no "/" comes first. The host
// ends at ":" or "/". An absent or unreadable port keeps 3128, a trailing "[x]" in either case
// disables the entry, and "localhost" in any case becomes an empty host. Writing omits port 3128,
// an empty password and credentials with no host, and shows an empty host as "localhost".
TEST(ProxyData, ParsesAndWritesTheOneLineForm) {
    const ProxyCase cases[] = {
        {"192.168.1.10:1080", {"192.168.1.10", 1080, "", "", true}, "192.168.1.10:1080"},
        {"bob:secret@proxy.example",
         {"proxy.example", 3128, "bob", "secret", true},
         "bob:secret@proxy.example"},
        {"bob@proxy.example:3128[X]",
         {"proxy.example", 3128, "bob", "", false},
         "bob@proxy.example[x]"},
        {"LocalHost:8080", {"", 8080, "", "", true}, "localhost"},
        {"localhost[x]", {"", 3128, "", "", false}, "localhost[x]"},
        {"  host:notaport  ", {"host", 3128, "", "", true}, "host"},
        {"", {"", 3128, "", "", true}, "localhost"},
        {"user:pw@", {"", 3128, "user", "pw", true}, "localhost"},
        {"[x]", {"", 3128, "", "", false}, "localhost[x]"},
        {"host:81/ignored@text", {"host", 81, "", "", true}, "host:81"},
        // "/" before "@": no credentials; the host ends at the "/".
        {"proxy/path@x", {"proxy", 3128, "", "", true}, "proxy"},
        {"proxy:99/a@b", {"proxy", 99, "", "", true}, "proxy:99"},
    };
    for (const ProxyCase& c : cases) {
        SCOPED_TRACE(c.text);
        TProxyData entry = ParseProxyText(c.text);
        EXPECT_EQ(entry.Host, c.parsed.Host);
        EXPECT_EQ(entry.Port, c.parsed.Port);
        EXPECT_EQ(entry.User, c.parsed.User);
        EXPECT_EQ(entry.Password, c.parsed.Password);
        EXPECT_EQ(entry.Enabled, c.parsed.Enabled);
        EXPECT_EQ(ProxyText(entry), c.written);
    }
}

TEST(ProxyData, TheBuiltInEntryRoundTrips) {
    const TProxyData local = LocalComputerProxy();
    EXPECT_EQ(ProxyText(local), "localhost[x]");
    EXPECT_EQ(ParseProxyText(ProxyText(local)), local);
}

// Hosts compare ignoring case and ports compare exactly, while credentials and the enabled mark
// are ignored. Searching from the end returns the last match, or -1 if none matches.
TEST(ProxyData, FindMatchesHostIgnoringCaseAndPortFromTheEnd) {
    std::vector<TProxyData> table = {LocalComputerProxy(), ParseProxyText("Proxy.Example:1080"),
                                     ParseProxyText("other:1080"),
                                     ParseProxyText("proxy.example:1080[x]")};
    EXPECT_EQ(FindProxyText(table, "PROXY.example:1080"), 3) << "last match wins";
    EXPECT_EQ(FindProxyText(table, "proxy.example:1081"), -1);
    EXPECT_EQ(FindProxyText(table, "localhost[x]"), 0);
    EXPECT_EQ(FindProxyText(table, "user:pw@other:1080"), 2) << "credentials are not compared";
}
