/*
 * Reads RDAP bootstrap files and picks the base URL that serves a name. A bootstrap file is a JSON
 * object whose services list holds [[labels], [URLs]] pairs. LoadRdapBootstrap prefers the file in
 * the user's settings folder and falls back to the one shipped with the program.
 * UpdateRdapBootstrap loads the current file, fetches a new one, parses it, and writes it over the
 * user file only when it drops none of the current labels. Labels are stored lowercase without
 * trailing dots, so BaseFor compares them directly with a name normalized the same way.
 */
#include "whois/rdap_bootstrap.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "base/atomic_file_writer.h"
#include "settings/settings_paths.h"

namespace korv {
namespace {

using Json = nlohmann::json;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Strips every trailing dot, so "COM.." becomes "com".
std::string Label(std::string_view text) {
    std::string label = Lower(text);
    while (!label.empty() && label.back() == '.') label.pop_back();
    return label;
}

bool IsHttpUrl(std::string_view url) {
    // Only the first eight characters are lowercased, which is enough to test either scheme
    // prefix.
    const std::string lower = Lower(url.substr(0, 8));
    return lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
}

// Appends to `out`; on a non-string item it stops with a partial list, which the caller then
// discards.
bool StringsOf(const Json& array, std::vector<std::string>& out) {
    if (!array.is_array()) return false;
    for (const Json& item : array) {
        if (!item.is_string()) return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // The whole file is read before its size is checked.
    text.assign(std::istreambuf_iterator<char>(in), {});
    if (text.size() > kMaxRdapBootstrapBytes) {
        error = path + " is too long for a bootstrap file";
        return false;
    }
    return true;
}

bool LoadFile(const std::string& path, RdapBootstrap& out, std::string& error) {
    std::string text;
    if (!ReadFile(path, text, error)) return false;
    if (ParseRdapBootstrap(text, out, error)) return true;
    // Prefixes the path so the message says which file failed.
    error = path + ": " + error;
    return false;
}

// Labels of `before` that `after` no longer has, at most a few named.
std::string Dropped(const RdapBootstrap& before, const RdapBootstrap& after, size_t& count) {
    const std::vector<std::string> kept = after.Labels();
    const std::set<std::string> now(kept.begin(), kept.end());
    std::string names;
    count = 0;
    // Every missing label is counted, but only the first five are named.
    for (const std::string& label : before.Labels())
        if (!now.count(label) && ++count <= 5) names += (names.empty() ? "" : ", ") + label;
    return names;
}

bool WriteAtomically(const std::string& path, std::string_view text, std::string& error) {
    AtomicFileWriter writer(path, AtomicFileWriter::SpecialTarget::Refuse);
    // Short-circuits: Write runs only after Open succeeds and Commit only after Write, so `error`
    // holds the first failure.
    return writer.Open(error) && writer.Write(text, error) && writer.Commit(error);
}

} // namespace

std::string RdapBootstrap::BaseFor(std::string_view aceName) const {
    std::string name = Label(aceName);
    const std::pair<std::vector<std::string>, std::vector<std::string>>* best = nullptr;
    size_t bestLength = 0;
    for (const auto& service : Services)
        for (const std::string& label : service.first) {
            const bool whole = name == label || (name.size() > label.size() &&
                                                 name.compare(name.size() - label.size(), label.size(), label) == 0 &&
                                                 name[name.size() - label.size() - 1] == '.');
            // The longest matching label wins, e.g. "co.uk" over "uk"; on equal length the first
            // service found is kept.
            if (whole && label.size() > bestLength) {
                best = &service;
                bestLength = label.size();
            }
        }
    if (!best || best->second.empty()) return "";
    // An https URL is preferred; otherwise the first URL is returned, whatever its scheme.
    for (const std::string& url : best->second)
        if (Lower(url).rfind("https://", 0) == 0) return url;
    return best->second.front();
}

std::vector<std::string> RdapBootstrap::Labels() const {
    std::vector<std::string> labels;
    for (const auto& service : Services)
        labels.insert(labels.end(), service.first.begin(), service.first.end());
    return labels;
}

bool ParseRdapBootstrap(std::string_view text, RdapBootstrap& out, std::string& error) {
    if (text.size() > kMaxRdapBootstrapBytes) {
        error = "too long for a bootstrap file";
        return false;
    }
    // Parses without exceptions, so a syntax error yields a discarded value.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not JSON";
        return false;
    }
    const auto services = root.find("services");
    if (services == root.end() || !services->is_array() || services->empty()) {
        error = "no \"services\" list";
        return false;
    }
    // The result is built apart and moved into `out` only at the end, so any error leaves `out` as
    // it was.
    RdapBootstrap parsed;
    // Publication is optional and stays empty when it is absent or not a string.
    if (const auto publication = root.find("publication");
        publication != root.end() && publication->is_string())
        parsed.Publication = publication->get<std::string>();
    for (const Json& service : *services) {
        std::vector<std::string> labels, urls;
        if (!service.is_array() || service.size() != 2 || !StringsOf(service[0], labels) ||
            !StringsOf(service[1], urls) || labels.empty() || urls.empty()) {
            error = "a service is not [[labels], [URLs]]";
            return false;
        }
        // Only labels are normalized; URLs are kept as written.
        for (std::string& label : labels) label = Label(label);
        for (const std::string& url : urls)
            if (!IsHttpUrl(url)) {
                error = "not an http(s) URL: " + url;
                return false;
            }
        parsed.Services.emplace_back(std::move(labels), std::move(urls));
    }
    out = std::move(parsed);
    return true;
}

std::string ProgramRdapBootstrapFile() {
    namespace fs = std::filesystem;
    const fs::path folder = ProgramFolder();
    std::error_code ec;
    // Looks first beside the executable, then in ../share/korv relative to it. File system errors
    // count as not found.
    for (const fs::path& candidate :
         {folder / kRdapBootstrapFileName, folder / ".." / "share" / "korv" / kRdapBootstrapFileName})
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    return {};
}

std::string UserRdapBootstrapFile(const std::string& settingsPath) {
    return (std::filesystem::path(settingsPath).parent_path() / kRdapBootstrapFileName).string();
}

bool LoadRdapBootstrap(const std::string& settingsPath, RdapBootstrap& out, std::string& from,
                       std::string& error, const std::string& program) {
    std::string userError;
    const std::string user = settingsPath.empty() ? "" : UserRdapBootstrapFile(settingsPath);
    std::error_code ec;
    // A user file that exists but fails to load does not stop the search: the program's file is
    // tried next. The user file's error is reported only when there is no program file.
    if (!user.empty() && std::filesystem::exists(user, ec)) {
        if (LoadFile(user, out, userError)) {
            from = user;
            return true;
        }
    }
    if (program.empty()) {
        error = userError.empty() ? std::string(kRdapBootstrapFileName) +
                                        " not found beside the program nor in ../share/korv"
                                  : userError;
        return false;
    }
    // Here the program file's error replaces the user file's error.
    if (!LoadFile(program, out, error)) return false;
    from = program;
    return true;
}

RdapBootstrapUpdate UpdateRdapBootstrap(const std::string& url, const std::string& settingsPath,
                                        const net::RdapRequestOptions& options,
                                        net::RdapClient* client) {
    RdapBootstrapUpdate update;
    RdapBootstrap current;
    std::string from, error;
    // `from` and `error` are scratch values here; only whether a current file loaded, and its
    // contents, are used.
    const bool haveCurrent = LoadRdapBootstrap(settingsPath, current, from, error);
    if (haveCurrent) update.Publication = current.Publication;
    // Every failure path returns through here, leaving Updated false and saying which file stays
    // in use.
    auto keep = [&](const std::string& why) {
        update.Message = why + (haveCurrent ? "; the file of " + current.Publication + " stays in use"
                                            : "");
        return update;
    };

    net::RdapRequestOptions fetchOptions = options;
    // The fetch is capped at the same size the parser accepts.
    fetchOptions.maxBodyBytes = kMaxRdapBootstrapBytes;
    net::RdapClient ownClient;
    // Uses the caller's client when one is given, otherwise one made for this call.
    const net::RdapHttpAnswer answer = (client ? *client : ownClient).get(url, fetchOptions);
    if (!answer.completed) return keep("cannot fetch " + url + ": " + answer.error);
    if (answer.status != 200)
        return keep(url + " answered HTTP status " + std::to_string(answer.status));
    RdapBootstrap fetched;
    if (!ParseRdapBootstrap(answer.body, fetched, error))
        return keep("the file from " + url + " is no bootstrap file: " + error);
    size_t dropped = 0;
    // With no current file nothing can be dropped, so any valid fetched file is written.
    const std::string names = haveCurrent ? Dropped(current, fetched, dropped) : "";
    if (dropped > 0)
        return keep("the file from " + url + " no longer covers " + std::to_string(dropped) +
                    " zone(s): " + names);
    const std::string target = UserRdapBootstrapFile(settingsPath);
    // The body is written exactly as fetched, not re-serialized from the parsed form.
    if (!WriteAtomically(target, answer.body, error)) return keep("cannot write " + target + ": " + error);
    update.Updated = true;
    update.Publication = fetched.Publication;
    update.Message = "kept " + target + " (publication " + fetched.Publication + ")";
    return update;
}

} // namespace korv
