#pragma once
// The Tools menu's update of the RDAP bootstrap file: fetches IANA's current file off the
// window's thread, with a Cancel that aborts the fetch, and says what came of it.

#include <string>

class QWidget;

namespace korv {

// `url` is IANA's address unless a test points elsewhere. Returns whether the file was
// replaced; the user has been told either way.
bool UpdateRdapBootstrapWithProgress(QWidget* parent, const std::string& settingsPath,
                                     const std::string& url);

} // namespace korv
