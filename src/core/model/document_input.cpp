/*
 * Serves a document's bytes in checked slices, straight from memory or through a refilled window
 * over a stream of known length. take checks the request against the bytes left, refills the
 * window when it holds too few, and returns a ByteCursor over the next n bytes; a refill moves or
 * replaces buffer_, so that cursor dies with the next call. position() is streamPos_ minus the
 * unconsumed window, so begin_, end_ and streamPos_ must move together.
 */
#include "model/document_input.h"

#include <algorithm>
#include <cstring>

namespace korv {
namespace {

constexpr size_t kWindowBytes = size_t(1) << 20;

} // namespace

// streamPos_ starts at the full size, so position() is size - (size - 0) = 0.
DocumentInput::DocumentInput(std::string_view bytes)
    : size_(bytes.size()), data_(bytes), end_(bytes.size()), streamPos_(bytes.size()) {}

DocumentInput::DocumentInput(std::istream& in, uint64_t size) : in_(&in), size_(size) {}

void DocumentInput::requireLeft(uint64_t n, std::string_view what) const {
    if (n > remaining())
        throw DocumentFormatError("the file ends early at byte " + std::to_string(size_) + " (" +
                                  std::string(what) + " needs " + std::to_string(n) +
                                  " bytes from byte " + std::to_string(position()) + ")");
}

// Makes at least n bytes available from begin_; the caller checked they exist.
void DocumentInput::refill(size_t n, std::string_view what) {
    const size_t kept = end_ - begin_;
    if (buffer_.size() < std::max(n, kWindowBytes)) {
        std::string larger(std::max(n, kWindowBytes), '\0');
        std::memcpy(larger.data(), buffer_.data() + begin_, kept);
        buffer_.swap(larger);
    } else {
        std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
    }
    begin_ = 0;
    end_ = kept;
    const uint64_t unread = size_ - streamPos_;
    // Never asks the stream for more than the known size still holds.
    const size_t want = size_t(std::min<uint64_t>(buffer_.size() - kept, unread));
    in_->read(buffer_.data() + kept, std::streamsize(want));
    const size_t got = size_t(in_->gcount());
    end_ += got;
    streamPos_ += got;
    data_ = std::string_view(buffer_.data(), end_);
    if (got < want && end_ - begin_ < n)
        throw DocumentFormatError("cannot read " + std::string(what) + " at byte " +
                                  std::to_string(position()) +
                                  ": the file is shorter than it was or unreadable");
    // A short read that still covers n clears the stream's fail state, so a later refill retries
    // and throws there.
    if (got < want) in_->clear(); // what is needed is there; a later request will fail
}

ByteCursor DocumentInput::take(uint64_t n, std::string_view what) {
    requireLeft(n, what);
    // For memory input requireLeft already guarantees the bytes are in data_, so refill, which
    // uses in_, runs only for streams.
    if (n > end_ - begin_) refill(size_t(n), what);
    const uint64_t at = position();
    ByteCursor cursor(data_.substr(begin_, size_t(n)), at);
    begin_ += size_t(n);
    return cursor;
}

} // namespace korv
