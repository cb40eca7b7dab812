#pragma once
// Finds the reply for a queried name in the replies folder. Files are read on every
// query, so a test may change them while the server runs.
//
// Lookup order, first existing regular file wins:
//   1. <name>, <name>.tmpl                      (only for names safe as file names)
//   2. default.<zone>, default.<zone>.tmpl      for each parent zone, longest first
//                                               ("a.msk.ru": default.msk.ru, default.ru)
//   3. default, default.tmpl
//   4. the built-in "No entries found for the selected source(s).\r\n"
// Files are sent byte for byte, except that in *.tmpl files "%NAME%" becomes the
// queried name and "%NAME_UPPER%" the same in upper case.

#include <filesystem>
#include <optional>
#include <string>

namespace korv::fakewhois {

struct Reply {
    std::string text;
    std::string file;       // file name inside the folder, "" for the built-in text
    bool isDefault = false; // not the name's own file
};

class ReplyStore {
public:
    // An empty folder path means every name gets the built-in reply.
    explicit ReplyStore(std::filesystem::path folder);

    Reply lookup(const std::string& name) const;

    static const char* const kBuiltInReply;

private:
    std::optional<Reply> readCandidate(const std::string& baseName,
                                       const std::string& queriedName) const;

    std::filesystem::path folder_;
};

} // namespace korv::fakewhois
