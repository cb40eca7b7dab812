/*
 * Resolves a queried name to reply text from the replies folder, reading candidate files from disk
 * on every lookup. lookup chooses candidate base names in order and stops at the first hit.
 * readCandidate tries each base name as a plain file, then as a .tmpl file expanded by
 * ExpandTemplate. When nothing is found, the built-in text is used.
 */
#include "reply_store.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "query_name.h"

namespace korv::fakewhois {

const char* const ReplyStore::kBuiltInReply = "No entries found for the selected source(s).\r\n";

namespace {

// One pass, so a name that itself looks like a placeholder is not expanded again.
std::string ExpandTemplate(const std::string& text, const std::string& name) {
    static const std::string kName = "%NAME%";
    static const std::string kNameUpper = "%NAME_UPPER%";
    std::string out;
    out.reserve(text.size() + name.size());
    std::size_t at = 0;
    // Example: the text "%NAME% / %NAME_UPPER%" with the name "x.ru" gives "x.ru / X.RU"; a lone
    // '%' is copied as is.
    while (at < text.size()) {
        if (text.compare(at, kName.size(), kName) == 0) {
            out += name;
            at += kName.size();
        } else if (text.compare(at, kNameUpper.size(), kNameUpper) == 0) {
            out += AsciiUpper(name);
            at += kNameUpper.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    // Missing paths, folders and errors all give nullopt, so the lookup simply moves on to the
    // next candidate.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

ReplyStore::ReplyStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<Reply> ReplyStore::readCandidate(const std::string& baseName,
                                               const std::string& queriedName) const {
    // Results come back with isDefault true; lookup clears it only for the name's own file.
    if (auto text = ReadRegularFile(folder_ / baseName)) return Reply{*text, baseName, true};
    const std::string templateName = baseName + ".tmpl";
    auto text = ReadRegularFile(folder_ / templateName);
    if (!text) return std::nullopt;
    return Reply{ExpandTemplate(*text, queriedName), templateName, true};
}

Reply ReplyStore::lookup(const std::string& name) const {
    if (folder_.empty()) return Reply{kBuiltInReply, "", true};
    // Unsafe names skip their own file and also the zone defaults, because the zone candidates are
    // built from the name as well.
    if (IsSafeFileName(name)) {
        if (auto own = readCandidate(name, name)) {
            own->isDefault = false;
            return *own;
        }
        // Visits the dots from left to right, so the suffixes run from longest to shortest; a name
        // without a dot goes straight to the folder default.
        for (std::size_t dot = name.find('.'); dot != std::string::npos;
             dot = name.find('.', dot + 1)) {
            if (auto zoneDefault = readCandidate("default" + name.substr(dot), name))
                return *zoneDefault;
        }
    }
    if (auto folderDefault = readCandidate("default", name)) return *folderDefault;
    return Reply{kBuiltInReply, "", true};
}

} // namespace korv::fakewhois
