#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "online/SharedMemBlock.h"
#include "platform/ByteOrder.h"
#include "platform/Time.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandTable.h"
#include "server/host/FileUtils.h"
#include "server/host/ServiceLog.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"
#include "system/process/SystemClock.h"

namespace k2200::service {
namespace {

constexpr size_t kTimeSize = 16;
constexpr size_t kSerialSize = 64;

plat::SystemTime read_time(const uint8_t* data) {
    plat::SystemTime t;
    uint16_t* fields[] = {&t.year, &t.month, &t.dayOfWeek, &t.day, &t.hour, &t.minute, &t.second, &t.milliseconds};
    for (size_t i = 0; i < 8; ++i) *fields[i] = plat::load_le<uint16_t>(data + 2 * i);
    return t;
}

std::vector<uint8_t> time_bytes(const plat::SystemTime& t) {
    std::vector<uint8_t> out(kTimeSize);
    const uint16_t fields[] = {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
    for (size_t i = 0; i < 8; ++i) plat::store_le<uint16_t>(out.data() + 2 * i, fields[i]);
    return out;
}

std::vector<uint8_t> int_bytes(int32_t value) {
    std::vector<uint8_t> out(4);
    plat::store_le<int32_t>(out.data(), value);
    return out;
}

void get_serial(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    WriteLog("C%04d: GetSN", r.client);
    const int fd = ::open(c.paths->serialNumberFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    std::vector<uint8_t> serial(kSerialSize, 0);
    const size_t got = ReadUpTo(fd, serial.data(), serial.size());
    ::close(fd);
    if (got == 0) return;
    a.data = std::move(serial);
    a.result = kResultDone;
}

void set_time(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    WriteLog("C%04d: CMD SetTime(size :%d)", r.client, int(r.length));
    if (!r.data || r.length != kTimeSize) {
        WriteLog("C%04d: CMD SetTime(%d)", r.client, kResultFailed);
        return;
    }
    const plat::SystemTime wanted = read_time(r.data);
    WriteLog("C%04d: CMD Set Time - %04d/%02d/%02d %02d:%02d:%02d.%02d", r.client, wanted.year, wanted.month,
             wanted.day, wanted.hour, wanted.minute, wanted.second, wanted.milliseconds);
    plat::FileTime now = 0, requested = 0;
    if (!plat::systemtime_to_filetime(wanted, requested) ||
        !plat::systemtime_to_filetime(c.clock->LocalNow(), now)) {
        // An impossible date: the clock is left alone.
        a.result = kResultClockNotSet;
        WriteLog("C%04d: CMD SetTime(%d) - Error", r.client, kResultClockNotSet);
        return;
    }
    const int64_t diffMs = std::llabs((requested - now) / plat::kTicksPerMs);
    if (c.settings->GetMinimalTimeDiffMSec() > diffMs) {
        a.result = kResultDone;
        WriteLog("C%04d: CMD SetTime(%d) small time diff - OK", r.client, 0);
        return;
    }
    if (c.clock->SetLocalTime(wanted) && c.clock->SetLocalTime(wanted)) {
        a.result = kResultDone;
        WriteLog("C%04d: CMD SetTime(%d) - OK (diff:%d)", r.client, 0, int32_t(diffMs));
    } else {
        a.result = kResultClockNotSet;
        WriteLog("C%04d: CMD SetTime(%d) - Error", r.client, kResultClockNotSet);
    }
}

void set_system_time(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    WriteLog("C%04d: CMD SetSystemTime(size :%d)", r.client, int(r.length));
    if (!r.data || r.length != kTimeSize) {
        WriteLog("C%04d: CMD SetSystemTime(%d)", r.client, kResultFailed);
        return;
    }
    const plat::SystemTime t = read_time(r.data);
    if (c.clock->SetUtcTime(t) && c.clock->SetUtcTime(t)) {
        a.result = kResultDone;
        WriteLog("C%04d: CMD SetSystemTime(%d) - %04d/%02d/%02d %02d:%02d:%02d.%02d", r.client, 0, t.year, t.month,
                 t.day, t.hour, t.minute, t.second, t.milliseconds);
    } else {
        a.result = kResultClockNotSet;
        WriteLog("C%04d: CMD SetSystemTime(%d)", r.client, kResultClockNotSet);
    }
}

void ts_confirm(CommandAnswer& a) {
    a.result = kResultDone;
    int32_t value = 0;
    SharedMemBlock block("TS_CONFIRM");
    if (block.Exists()) {
        block.Close();
        if (block.Open(SharedMemBlock::kModeReadWrite, false) || block.Open(SharedMemBlock::kModeRead, false)) {
            uint8_t bytes[4] = {};
            int32_t length = sizeof bytes;
            if (block.Read(bytes, length) && length == 4) value = plat::load_le<int32_t>(bytes);
            else block.Close();
        }
    }
    a.data = int_bytes(value == 0 ? 1 : 0);
}

} // namespace

void RegisterUnitCommands(CommandTable& table, const CommandContext& c) {
    table.Register(0, [](const CommandRequest& r, CommandAnswer& a) {
        WriteLog("C%04d: CMD Ping", r.client);
        a.result = kResultDone;
    });
    table.Register(8, [c](const CommandRequest& r, CommandAnswer& a) { get_serial(c, r, a); });
    table.Register(9, [c](const CommandRequest& r, CommandAnswer& a) {
        WriteLog("C%04d: Start Meas", r.client);
        if (c.startWatchdog) c.startWatchdog();
        a.result = kResultDone;
    });
    table.Register(10, [c](const CommandRequest& r, CommandAnswer& a) {
        WriteLog("C%04d: Stop Meas", r.client);
        if (c.stopWatchdog) c.stopWatchdog();
        a.result = kResultDone;
    });
    table.Register(11, [c](const CommandRequest& r, CommandAnswer& a) { set_time(c, r, a); });
    table.Register(12, [c](const CommandRequest& r, CommandAnswer& a) {
        a.data = time_bytes(c.clock->LocalNow());
        a.result = kResultDone;
        WriteLog("C%04d: CMD GetTime", r.client);
    });
    table.Register(13, [](const CommandRequest&, CommandAnswer& a) { ts_confirm(a); });
    table.Register(14, [c](const CommandRequest& r, CommandAnswer& a) { set_system_time(c, r, a); });
    table.Register(15, [c](const CommandRequest& r, CommandAnswer& a) {
        a.data = time_bytes(c.clock->UtcNow());
        a.result = kResultDone;
        WriteLog("C%04d: CMD GetSystemTime", r.client);
    });
    table.Register(16, [](const CommandRequest& r, CommandAnswer& a) {
        WriteLog("C%04d: Get Ver", r.client);
        a.data = int_bytes(2);
        a.result = kResultDone;
    });
    table.Register(27, [c](const CommandRequest& r, CommandAnswer& a) {
        WriteLog("C%04d: Get meas state", r.client);
        a.data = int_bytes(c.watchdogRunning && c.watchdogRunning() ? 1 : 0);
        a.result = kResultDone;
    });
}

} // namespace k2200::service
