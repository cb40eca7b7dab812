#pragma once
// Replies of registries that answer in an 8-bit character set, read as UTF-8.

#include <string>
#include <string_view>

#include "whois/whois_servers.h"

namespace korv {

// The reply as UTF-8. A reply that is valid UTF-8 already stays as it is (a registry
// that moved to UTF-8 keeps being read right); replies kept as received are not touched.
std::string ReplyToUtf8(std::string_view reply, ReplyCharset charset);

} // namespace korv
