#pragma once
// Helpers shared by the fuzz targets. A target is one file defining
// LLVMFuzzerTestOneInput; it is built twice: against libFuzzer under
// scripts/fuzz, and against the replay main so ctest runs its corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/streams/StreamMem.h"

namespace fuzz {

// A folder of this process's own under the system temporary folder, made on
// first use and removed with its contents at exit. Targets never write
// anywhere else.
const std::string& work_dir();

// Writes the input to a file in work_dir() (the same name each time, so a
// long run leaves one file) and returns its path.
std::string write_input(const uint8_t* data, size_t size, std::string_view name = "input.bin");

// The whole content of a file that a target wrote; empty when it cannot be read.
std::string read_file(const std::string& path);

// The input as text, for parsers that take text.
inline std::string_view as_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A socket of the given type (SOCK_STREAM listening, or SOCK_DGRAM) bound to a
// free port of 127.0.0.1, for a peer a target plays; -1 when none can be made.
int loopback_socket(int type, uint16_t& port);
// Whether the peer of a connection accepted on such a socket is a socket of
// this process: other programs on the machine that pick ports the same way
// may connect to a played peer and stall it.
bool peer_is_own_socket(int fd);

// Silences the application log so a long run does not fill a disc with the
// parsers' complaints; call it once per input (cheap).
void quiet_log();

// Stops the run with a message: libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// Reads a record from the input; when that succeeds the record must write,
// and what it writes must read back and write the same bytes again (a record
// that loses its own fields loses readings). Bytes, not fields, are compared so
// that a stored NaN counts as kept. `equal(a, b)` may add a field comparison.
template <typename Record, typename Equal>
void read_write_read(const uint8_t* data, size_t size, Equal equal) {
    quiet_log();
    k2200::StreamMem in;
    in.OpenReadOnly(data, static_cast<uint32_t>(size));
    Record first;
    if (!first.Read(in)) return;
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (!first.Write(out)) fail("a record that was read does not write");
    k2200::StreamMem back;
    back.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Record second;
    if (!second.Read(back)) fail("a written record does not read back");
    std::vector<uint8_t> again;
    k2200::StreamMem out2;
    out2.OpenVector(&again);
    if (!second.Write(out2)) fail("a record read back does not write");
    if (again != bytes) fail("a written record reads back different");
    if (!equal(first, second)) fail("a written record reads back different");
}

template <typename Record>
void read_write_read(const uint8_t* data, size_t size) {
    read_write_read<Record>(data, size, [](const Record&, const Record&) { return true; });
}

} // namespace fuzz
