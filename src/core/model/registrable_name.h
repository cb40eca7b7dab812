#pragma once
// Whether any registry could register a name. The list accepts every name; a name that
// fails this test is never sent to a server, since a registry's "no match" for it would
// read as "Free".

#include <string_view>

namespace korv {

// `label` is a row's name (what stands before its zone), UTF-8. Registrable: in its ACE
// form 1 to 63 bytes of ASCII letters, digits and '-', neither beginning nor ending with
// '-', and with "--" in positions 3-4 only as a valid "xn--" label (Punycode that decodes
// to at least one non-ASCII character).
bool IsRegistrableLabel(std::string_view label);

} // namespace korv
