#pragma once
// A fixture with a memory stream over a growable byte vector, for record
// round trips and exact-byte checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/streams/StreamMem.h"

namespace testsupport {

class MemoryStreamTest : public ::testing::Test {
protected:
    std::vector<uint8_t> data;
    k2200::StreamMem stream;

    void SetUp() override { ASSERT_TRUE(stream.OpenVector(&data)); }
    // Replaces the stream's content with the bytes and rewinds.
    void Load(const std::string& bytes) {
        data.assign(bytes.begin(), bytes.end());
        ASSERT_TRUE(stream.Rewind());
    }
    std::string Bytes() const { return std::string(data.begin(), data.end()); }
};

} // namespace testsupport
