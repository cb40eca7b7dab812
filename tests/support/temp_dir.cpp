/*
 * Makes a uniquely named folder under the system temporary directory with mkdtemp and removes it
 * recursively on destruction. write and read resolve names relative to that folder, and write
 * creates missing intermediate folders first.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace korv::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korv-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place inside pattern's buffer, so pattern then holds
    // the created path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& relativeName,
                                     std::string_view content) const {
    const std::filesystem::path file = path_ / relativeName;
    std::error_code error;
    // Errors here are ignored; a folder that could not be made shows up as the failed write below.
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    // Checked after close, so a failure while flushing the data is caught too.
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::string TempDir::read(const std::string& relativeName) const {
    const std::filesystem::path file = path_ / relativeName;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace korv::test
