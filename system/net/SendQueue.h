#pragma once
// What the system still holds of the bytes written to a connected TCP socket.
// Bytes sent and not yet acknowledged are not counted: they are on their way,
// and a close that is not a reset still delivers them. Bytes not sent yet wait
// for the peer's window, that is for the peer to read.
namespace utils {

// The bytes written that the system has not sent yet; -1 when it does not tell.
int UnsentBytes(int socket);

// With `on`, poll reports the socket writable only once the system has sent
// all that was written to it (one who waits for that needs no ticks); off
// gives the system's usual threshold back. False when the system offers none.
bool WritableWhenAllSent(int socket, bool on);

} // namespace utils
