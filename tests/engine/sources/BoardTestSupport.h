#pragma once
// A simulated board behind the fake USB-serial driver, a clock that only
// moves when slept on, and the application log captured.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/sources/BoardLink.h"
#include "engine/sources/SourceClock.h"
#include "platform/usbserial/FakeUsbSerial.h"
#include "settings/instrument/BoardTable.h"
#include "tests/peers/SimulatedBoard.h"
#include "tests/support/AppLogCapture.h"

namespace enginetest {

// Moves only when slept on; keeps the sleeps. Waits on events are short real
// waits (the reading thread hands blocks over through them).
class SteppingClock : public SourceClock {
public:
    uint32_t TickCount() override { return now; }
    void Sleep(uint32_t ms) override {
        std::lock_guard guard(lock);
        sleeps.push_back(ms);
        now += ms;
    }
    plat::WaitResult Wait(plat::Event& event, uint32_t ms) override { return event.Wait(ms < 10 ? ms : 10); }
    std::vector<uint32_t> Sleeps() {
        std::lock_guard guard(lock);
        return sleeps;
    }
    std::atomic<uint32_t> now{1'000'000};
    std::mutex lock;
    std::vector<uint32_t> sleeps;
};

class BoardFixture {
public:
    BoardFixture() {
        driver = std::make_shared<plat::FakeUsbDriver>();
        board = std::make_shared<testpeers::SimulatedBoard>("QR7", "FTB0001");
        driver->Add(board);
        plat::set_usb_serial_driver(driver);
        BoardTable::Global().Clear();
    }
    ~BoardFixture() {
        plat::set_usb_serial_driver(nullptr);
        BoardTable::Global().Clear();
    }
    BoardFixture(const BoardFixture&) = delete;
    BoardFixture& operator=(const BoardFixture&) = delete;

    std::shared_ptr<plat::FakeUsbDriver> driver;
    std::shared_ptr<testpeers::SimulatedBoard> board;
    std::shared_ptr<SteppingClock> clock = std::make_shared<SteppingClock>();
    testsupport::AppLogCapture log;
};

} // namespace enginetest
