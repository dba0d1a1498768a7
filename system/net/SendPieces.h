#pragma once
// The pieces of one message on a stream socket (a header and its payload),
// handed to the system in one sendmsg: what it takes whole leaves as one
// segment, so the payload never waits behind its header for the peer's
// delayed acknowledgement. After a partial send the rest goes the same way.
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace utils {

struct BytePiece {
    const void* data = nullptr;
    size_t size = 0;
};

class SendPieces {
public:
    // Empty pieces are dropped.
    SendPieces(std::initializer_list<BytePiece> pieces);

    // One sendmsg of what is left (flags as for send; MSG_NOSIGNAL is
    // added): the bytes taken, or -1 with errno set.
    ssize_t SendSome(int fd, int flags);
    bool Done() const { return first_ == parts_.size(); }

private:
    std::vector<iovec> parts_;
    size_t first_ = 0;
};

} // namespace utils
