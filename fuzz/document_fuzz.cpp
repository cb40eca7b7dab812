// The document reader on arbitrary bytes: every input must load, or be refused with a
// result and a message, without a crash, a sanitizer report or a large allocation
// (scripts/fuzz-document.sh caps single allocations).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/document_file.h"
#include "model/domain_items.h"
#include "whois/whois_fields.h"

namespace {

korv::TDomainItems& whoisList() {
    static korv::TDomainItems* list = [] {
        auto* made = new korv::TDomainItems;
        made->BuildFields({korv::WhoisFieldSpecs()});
        return made;
    }();
    return *list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::TDomainItems& list = whoisList();
    std::string error;
    korv::DocumentInfo info;
    const auto result = korv::LoadDocumentFromBytes(
        list, std::string_view(reinterpret_cast<const char*>(data), size), error, &info);
    if (result != korv::dlSuccess && error.empty()) __builtin_trap();
    // Whatever was loaded must be fit to show, as the list view would.
    for (int row = 0; row < list.RowCount(); ++row)
        for (int field = 0; field < list.FieldCount(); ++field)
            (void)list.DisplayText(row, field);
    for (int field = 0; field < list.FieldCount(); ++field)
        (void)list.SortedOrder(field, true);
    return 0;
}
