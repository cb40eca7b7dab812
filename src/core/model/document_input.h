#pragma once
// Sequential input of a document, from memory or from a stream of known length.
// Every request is checked against the bytes the file still holds before anything is
// read or allocated, so a count or size in a damaged file can never make the reader
// allocate more than the file itself holds.

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "model/document_bytes.h"

namespace korv {

class DocumentInput {
public:
    explicit DocumentInput(std::string_view bytes);
    DocumentInput(std::istream& in, uint64_t size);

    uint64_t position() const { return streamPos_ - (end_ - begin_); }
    uint64_t remaining() const { return size_ - position(); }

    // A cursor over the next n bytes, valid until the next call. Throws
    // DocumentFormatError naming `what` when fewer are left or they cannot be read.
    ByteCursor take(uint64_t n, std::string_view what);

private:
    void requireLeft(uint64_t n, std::string_view what) const;
    void refill(size_t n, std::string_view what);

    std::istream* in_ = nullptr;
    uint64_t size_ = 0;
    std::string buffer_;    // stream input only
    std::string_view data_; // the memory, or the filled part of buffer_
    size_t begin_ = 0, end_ = 0;
    uint64_t streamPos_ = 0; // file offset just after data_[end_ - 1]
};

} // namespace korv
