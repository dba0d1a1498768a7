#pragma once
// The stop request as the service writes it: a 4-byte shared block
// {valid 1, capacity 4, length 4} holding the request, under the engine's
// shared-memory prefix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace enginebuildtest {

inline void write_stop_request(const std::string& prefix, int32_t request) {
    const std::string name = "/" + prefix + "SharedBroltData-K5800_STOP_RQ";
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT, 0660);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> bytes(16, 0);
    const int32_t header[4] = {1, 4, 4, request};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) bytes[size_t(4 * i + k)] = uint8_t(uint32_t(header[i]) >> (8 * k));
    ASSERT_EQ(::ftruncate(fd, 16), 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), 16);
    ::close(fd);
}

} // namespace enginebuildtest
