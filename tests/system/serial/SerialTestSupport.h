#pragma once
// The port folder pointed at a temporary one, the application log captured,
// and one command-and-answer exchange over a link.
#include <gtest/gtest.h>

#include <string>

#include "system/serial/ComPorts.h"
#include "system/serial/SerialCom.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace serialtest {

class SerialTest : public ::testing::Test {
protected:
    SerialTest() { utils::SetComPortFolder(ports.Path().string()); }
    ~SerialTest() override { utils::SetComPortFolder(""); }

    // Log lines holding the part.
    int Count(const std::string& part) const { return static_cast<int>(log.Count(part)); }

    testsupport::TempDir ports;
    testsupport::AppLogCapture log;
};

// Sends "<command>;" and reads the answer up to its ';'; empty on a failure.
inline std::string Exchange(utils::SerialCom& link, const std::string& command) {
    const std::string line = command + ";";
    if (!link.Write(line.data(), line.size())) return {};
    std::string answer;
    uint8_t byte = 0;
    while (answer.size() < 64 && link.ReadByte(byte)) {
        answer += static_cast<char>(byte);
        if (byte == ';') return answer;
    }
    return {};
}

} // namespace serialtest
