// One RDAP query of a worker against the loopback RDAP server: every kind of answer ends
// in a result code the passes understand.

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "whois/rdap_answer.h"
#include "whois/rdap_query.h"
#include "support/fake_rdap.h"
#include "support/temp_dir.h"

using namespace korv;
using korv::test::FakeRdap;
using korv::test::TempDir;

// Each reply kind maps to a state: the stored registry answer gives delegated, and a name with no
// reply file gives a 404 and free. A 429 with Retry-After 7 gives banned with a seven-second ban.
// A 503 or an empty body gives not recognised, and a server that never answers gives not
// accessible.
TEST(RdapQuery, EachKindOfAnswerGivesItsCode) {
    TempDir replies;
    std::ifstream in(std::string(KORV_TEST_DATA_DIR) + "/rdap/pir_wicar.org.json", std::ios::binary);
    replies.write("wicar.org.json", std::string(std::istreambuf_iterator<char>(in), {}));
    // Two default-constructed iterators read nothing, so this reply body is empty.
    replies.write("other.org.json", std::string(std::istreambuf_iterator<char>(), {}));
    FakeRdap server({"--replies", replies.path().string(), "--behave", "busy.org=429", "--behave",
                     "down.org=503", "--behave", "silent.org=hang", "--retry-after", "7"});
    net::RdapRequestOptions options;
    options.caFile = server.caFile();
    // Short, so the hanging "silent.org" case ends in about half a second.
    options.timeoutMs = 500;
    const TDateTime today = EncodeDateTime({2026, 12, 13, 0, 0, 0, 0});
    struct Case {
        const char* name;
        int8_t state;
        long banSeconds;
        const char* replyHas;
    } cases[] = {
        {"wicar.org", dsDelegated, 0, "PublicDomainRegistry"},
        {"free.org", dsFree, 0, "HTTP 404"},
        {"busy.org", rcErrBanned, 7, "HTTP 429"},
        {"down.org", rcErrNotRecogn, 0, "HTTP 503"},
        {"other.org", rcErrNotRecogn, 0, "not JSON"},
        {"silent.org", rcErrNotAccess, 0, "Query failed"},
    };
    // One client serves every case, so one case's answer must not leak into the next.
    net::RdapClient client;
    for (const Case& c : cases) {
        const RdapQueryOutcome outcome = QueryRdap(client, server.baseUrl(), c.name, options, today);
        EXPECT_EQ(outcome.result.State, c.state) << c.name << ": " << outcome.replyText;
        EXPECT_EQ(outcome.banSeconds, c.banSeconds) << c.name;
        EXPECT_NE(outcome.replyText.find(c.replyHas), std::string::npos) << c.name << ": " << outcome.replyText;
    }
}
