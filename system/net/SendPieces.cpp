/*
 * Keeps the non-empty pieces as an iovec list and sends them over repeated SendSome calls,
 * resuming at first_; the bytes themselves are not copied, so they must stay in place until Done.
 */
#include "system/net/SendPieces.h"

#include <sys/socket.h>

#include <cerrno>

namespace utils {

SendPieces::SendPieces(std::initializer_list<BytePiece> pieces) {
    parts_.reserve(pieces.size());
    for (const BytePiece& piece : pieces)
        if (piece.size > 0) parts_.push_back(iovec{const_cast<void*>(piece.data), piece.size});
}

ssize_t SendPieces::SendSome(int fd, int flags) {
    if (Done()) return 0;
    msghdr message{};
    message.msg_iov = parts_.data() + first_;
    message.msg_iovlen = parts_.size() - first_;
    const ssize_t n = ::sendmsg(fd, &message, flags | MSG_NOSIGNAL);
    if (n <= 0) return n;
    // Past what was taken: whole pieces, then into the next one.
    size_t taken = size_t(n);
    // Pieces of 10 and 100 bytes with 30 taken: the first is passed over, the second then starts
    // 20 bytes in with 80 left.
    while (taken > 0 && !Done()) {
        iovec& part = parts_[first_];
        if (taken < part.iov_len) {
            part.iov_base = static_cast<uint8_t*>(part.iov_base) + taken;
            part.iov_len -= taken;
            taken = 0;
        } else {
            taken -= part.iov_len;
            ++first_;
        }
    }
    return n;
}

} // namespace utils
