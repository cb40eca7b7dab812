// Which addresses count as the user's own machine and networks.

#include "net/address_scope.h"

#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace korv::net {
namespace {

// Tries IPv4 first and then IPv6, writing into a zeroed sockaddr_storage where only the family and
// the address are set. Text that is neither records a test failure and returns the storage with no
// family set.
sockaddr_storage AddressOf(const std::string& text) {
    sockaddr_storage storage{};
    // Both pointers alias the same storage. Only the view whose parse succeeds gets its family
    // written.
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
    } else if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
    } else {
        ADD_FAILURE() << "not an address: " << text;
    }
    return storage;
}

TEST(AddressScopeTest, LocalAndPublicAddresses) {
    struct Case {
        const char* address;
        bool local;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.255.255.254", true},
        {"0.0.0.0", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"192.168.1.1", true},
        {"169.254.10.20", true},
        {"100.64.0.1", true},
        {"255.255.255.255", true},
        {"::1", true},
        {"::", true},
        {"fe80::1", true},
        {"febf::1", true},
        {"fc00::1", true},
        {"fd12:3456::1", true},
        {"fec0::1", true},
        {"::ffff:127.0.0.1", true},
        {"::ffff:192.168.0.7", true},
        {"::127.0.0.1", true},
        {"8.8.8.8", false},
        {"1.1.1.1", false},
        {"11.0.0.1", false},
        {"172.15.255.255", false},
        {"172.32.0.1", false},
        {"192.169.0.1", false},
        {"169.253.1.1", false},
        {"100.128.0.1", false},
        {"126.255.255.255", false},
        {"2a00:1450:4001::1", false},
        {"2001:db8::1", false},
        {"fe7f::1", false},
        {"::ffff:8.8.8.8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const sockaddr_storage address = AddressOf(c.address);
        // Each address is checked both as a parsed socket address and as text, so the two entry
        // points must give the same answer.
        EXPECT_EQ(IsLocalNetworkAddress(reinterpret_cast<const sockaddr&>(address)), c.local);
        EXPECT_EQ(NamesLocalNetwork(c.address), c.local) << "the same address as text";
    }
}

TEST(AddressScopeTest, NamesThatNeedNoResolutionToBeLocal) {
    struct Case {
        const char* host;
        bool local;
    };
    // These names must be judged without any lookup. The localhost name counts in any case, with a
    // trailing dot or as a subdomain, and so do the short and numeric IPv4 spellings listed.
    // Look-alike names and the empty name do not.
    const Case cases[] = {
        {"localhost", true},
        {"LocalHost.", true},
        {"whois.localhost", true},
        {"127.1", true},
        {"0x7f000001", true},
        {"2130706433", true},
        {"notlocalhost", false},
        {"localhost.example", false},
        {"whois.example.com", false},
        {"8.8.8.8", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(NamesLocalNetwork(c.host), c.local);
    }
}

} // namespace
} // namespace korv::net
