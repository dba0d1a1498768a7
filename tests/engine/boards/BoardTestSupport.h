#pragma once
// Serial boards on pseudo-terminals: the port folder pointed at a temporary
// one, the application log captured, and a reservation registry that does not sleep.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "system/serial/ComPorts.h"
#include "system/serial/ReservationRegistry.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace boardtest {

class SerialBoardTest : public ::testing::Test {
protected:
    SerialBoardTest()
        : registry([](uint32_t) {}, [](int32_t) { return std::make_unique<utils::SerialCom>([](int32_t) {}); }) {
        utils::SetComPortFolder(ports.Path().string());
    }
    ~SerialBoardTest() override { utils::SetComPortFolder(""); }

    // Log lines holding the part.
    int Count(const std::string& part) const { return static_cast<int>(log.Count(part)); }

    testsupport::TempDir ports;
    testsupport::AppLogCapture log;
    utils::ReservationRegistry registry;
};

} // namespace boardtest
