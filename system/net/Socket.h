#pragma once
// A thin owner of one BSD socket. Every call goes straight to the socket call
// of the same kind; a failure becomes a thrown SocketError whose message names
// the socket, the call, the error number and the system's text for it.
#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "system/utils/UtilsError.h"

namespace utils {

// The error of a failed socket call: a utility error holding one message.
// Like every utility error it writes its message to the log (level 0) when it
// is built.
class SocketError : public UtilsError {
public:
    SocketError(const std::string& message, int code);
    // The error number (errno) of the failed call.
    int Code() const { return code_; }

private:
    int code_;
};

class Socket {
public:
    explicit Socket(std::string name);
    // Closes an open socket; a failure is logged, never thrown.
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Opens a socket (close-on-exec); an open one is closed first.
    void Create(int family, int type, int protocol = 0);
    void Connect(const sockaddr* address, socklen_t length);
    // A listening side: Bind, Listen (SOMAXCONN when backlog is 0), then
    // Accept, which blocks until a peer connects and returns its socket named
    // after this one; the peer's address goes to address when given.
    void Bind(const sockaddr* address, socklen_t length);
    void Listen(int backlog = 0);
    std::unique_ptr<Socket> Accept(sockaddr* address = nullptr, socklen_t* addressLength = nullptr);
    // Ends both directions without releasing the socket: a call blocked in
    // Accept or Recv on another thread returns (it may then be closed safely).
    // Errors are ignored: a socket never connected has nothing to shut down.
    void Shutdown();
    int SetOpt(int level, int option, const void* value, socklen_t length);
    // Receive and send time-outs in milliseconds (0: none). A receive that
    // times out counts as a time-out in RecvAll and is told apart in RecvDatagram.
    void SetRecvTimeout(uint32_t ms);
    void SetSendTimeout(uint32_t ms);

    // Sends every byte (repeating partial sends) or throws. A closed peer is an
    // error, never a signal to the process.
    void Send(const void* data, size_t length, int flags = 0);
    // One datagram; returns the bytes sent.
    size_t SendTo(const sockaddr* address, socklen_t addressLength, const void* data, size_t length,
                  int flags = 0);
    // One receive: the bytes received, 0 when the peer has closed. A time-out throws.
    size_t Recv(void* buffer, size_t length, int flags = 0);
    // One datagram, telling a time-out from an empty datagram and a datagram
    // cut to the buffer from a whole one: length is the datagram's true length
    // (may exceed the buffer; only min(length, buffer) bytes were stored).
    struct Datagram {
        bool timedOut = false;
        size_t length = 0;
        bool Truncated(size_t bufferLength) const { return !timedOut && length > bufferLength; }
    };
    Datagram RecvDatagram(sockaddr* address, socklen_t* addressLength, void* buffer, size_t length, int flags = 0);
    // Fills exactly length bytes. While keepReading is given and true, up to 3
    // receive time-outs in a row are logged and survived; the 4th, a time-out
    // after the flag was cleared, a closed peer or any other error throws.
    void RecvAll(void* buffer, size_t length, int flags = 0, const std::atomic<bool>* keepReading = nullptr);

    // Closes the socket; nothing when none is open. The socket counts as closed
    // afterwards even when the system reports an error (the number is released).
    void Close();

    // Takes over an open descriptor (from accept, or one end of a socket
    // pair); an open one is closed first.
    void Adopt(int fd);

    bool IsOpen() const { return fd_ >= 0; }
    int Handle() const { return fd_; }
    const std::string& Name() const { return name_; }

private:
    [[noreturn]] void Fail(const char* call, int code) const;

    std::string name_;
    std::atomic<int> fd_{-1};
};

} // namespace utils
