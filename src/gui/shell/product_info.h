#pragma once
// Who makes the program and where users reach them. The ".example" names are
// reserved (RFC 2606): no request made with them can reach a stranger's server.

namespace korv {

inline constexpr const char* kApplicationTitle = "Korv";
inline constexpr const char* kProductUrl = "https://korv.example/";
inline constexpr const char* kContactEmail = "team@korv.example";
inline constexpr const char* kHelpUrl = "https://korv.example/help/";
inline constexpr const char* kDefaultInfoHost = "korv.example";

} // namespace korv
