#pragma once
// A unique folder under the temporary directory, removed with everything in it when
// the object goes.

#include <filesystem>
#include <string>
#include <string_view>

namespace korv::test {

class TempDir {
public:
    // Throws std::runtime_error when no folder can be made.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `content` byte for byte to path()/relativeName, making missing folders;
    // returns the full path. Throws std::runtime_error on failure.
    std::filesystem::path write(const std::string& relativeName, std::string_view content) const;
    // The file's bytes; throws std::runtime_error when it cannot be read.
    std::string read(const std::string& relativeName) const;

private:
    std::filesystem::path path_;
};

} // namespace korv::test
