// Writes seed documents for document_fuzz into the folder given: documents from the
// writer (empty, scanned, with groups, deleted rows and international names) and the
// same bytes marked as every older format version.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>

#include "app/sources.h"
#include "engine/document_sources.h"
#include "engine/scan_manager.h"
#include "model/document_file.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/zones.h"
#include "whois/whois_fields.h"

namespace {

using namespace korv;

// The description the program itself writes: that of its scan manager's sources.
std::vector<DocumentSourceInfo> whoisSource() {
    // The dispatcher and the manager exist only for this call, so every save builds a new manager
    // just to describe the built-in sources.
    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    return DescribeSources(manager);
}

void fillScanned(TDomainItems& list) {
    // Four rows are added: row 1 takes its zone as the raw value 8, and row 3, "gone", is deleted
    // at the end.
    list.AddNames({{"example", dzCom, 0},
                   {"пример", TDomainZone(8), 0},
                   {"xn--e1afmkfd", dzRu, 0},
                   {"gone", dzCom, 0}},
                  0);
    list.SetGroupNames({"first", "второй"});
    // The setter is chosen from the deduced type of the argument: a string literal arrives as
    // const char* and goes to SetString, a double literal goes to SetReal, and ints (including the
    // cast state codes) go to SetInt. Each call looks the field up by its name.
    const auto set = [&](int row, const char* field, auto value) {
        if constexpr (std::is_same_v<decltype(value), const char*>)
            list.SetString(row, list.FieldIndex(field), value);
        else if constexpr (std::is_same_v<decltype(value), double>)
            list.SetReal(row, list.FieldIndex(field), value);
        else
            list.SetInt(row, list.FieldIndex(field), value);
    };
    set(0, "State", int(dsDelegated));
    set(0, "Server", 3);
    set(0, "Verified", 1);
    set(0, "Person", "Private Person");
    set(0, "Registrar", "EXAMPLE-REG");
    set(0, "Created", 40000.0);
    set(0, "PaidTill", 46000.5);
    set(0, "NServer", "ns1.example.com ns2.example.com");
    set(0, "RegDmnId", "123_DOMAIN");
    set(0, "RegIanaId", 1234);
    set(1, "State", int(dsFree));
    set(1, "Note", "заметка");
    set(2, "State", int(rcErrBanned));
    // Deleting the row after the fill means scanned.krv carries a deleted row.
    list.DeleteRow(3);
}

bool save(const TDomainItems& list, const std::string& path) {
    std::string error;
    // Each failing save prints the writer's message, and main then exits with 1.
    if (SaveDocument(list, whoisSource(), path, error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

// Copies the saved file and writes the version into bytes 25 to 28, least significant byte first:
// version 5 becomes 05 00 00 00.
bool writeVersion(const std::string& from, const std::string& to, int32_t version) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < 4; ++i)
        bytes[size_t(25 + i)] = char(uint8_t(uint32_t(version) >> (8 * i)));
    std::ofstream out(to, std::ios::binary);
    out << bytes;
    // True only when every write to the output stream succeeded.
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: document_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    TDomainItems list;
    // The fields come from WhoisFieldSpecs alone, as in document_fuzz, so the seeds match the
    // fuzzer's list layout.
    list.BuildFields({WhoisFieldSpecs()});
    // Saved before the fill, so this seed holds only the field layout and no rows.
    if (!save(list, folder + "/empty.krv")) return 1;
    fillScanned(list);
    if (!save(list, folder + "/scanned.krv")) return 1;
    // Writes seven files, scanned-v2.krv through scanned-v8.krv, all with the bytes of
    // scanned.krv.
    for (int32_t version = 2; version <= 8; ++version)
        if (!writeVersion(folder + "/scanned.krv",
                          folder + "/scanned-v" + std::to_string(version) + ".krv", version))
            return 1;
    return 0;
}
