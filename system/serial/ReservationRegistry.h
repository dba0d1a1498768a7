#pragma once
// Lends the serial link of each COM port to one holder at a time and keeps a
// port open between holders. One link per port number, created on the port's
// first reservation and kept for the registry's lifetime. A reservation waits
// for a port held by somebody else, in steps of kStepMs, up to kWaitMs without
// a change of holder (every change grants kWaitMs again); when the wait runs
// out the port is restarted and the reservation fails.
//
// Any thread may reserve and release. The lock is held only for the map and
// the flags, never while sleeping or while a link opens, closes or restarts.
//
// The global instance is shared: Get hands out a share of it, and a holder of
// one of its links keeps that share until it has released the link, so the
// registry and its links end with their last user, never under one.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "system/serial/SerialCom.h"

namespace utils {

class ReservationRegistry {
public:
    static constexpr uint32_t kWaitMs = 6000;
    static constexpr uint32_t kStepMs = 100;
    static constexpr uint32_t kPauseAfterOpenMs = 1000;

    using Sleep = std::function<void(uint32_t ms)>;
    using LinkFactory = std::function<std::unique_ptr<SerialCom>(int32_t port)>;

    // Real sleeps and links that restart their devices through Devcon.
    ReservationRegistry();
    // Empty functions take the defaults.
    ReservationRegistry(Sleep sleep, LinkFactory makeLink);
    ReservationRegistry(const ReservationRegistry&) = delete;
    ReservationRegistry& operator=(const ReservationRegistry&) = delete;

    // The global instance; null before Create and after Destroy.
    static std::shared_ptr<ReservationRegistry> Get();
    // Replaces any previous global instance, which ends with its last user.
    static void Create();
    // Lets the global instance go: Get gives null from now on, and the
    // instance ends when the last share of it does.
    static void Destroy();

    // The link of the settings' port, lent to the holder (opened when it is
    // not open, with SerialCom::Open's logging flags), or null: for a negative
    // port, when the open fails, or when the port stayed held by others for
    // the whole wait.
    SerialCom* Reserve(const std::string& holder, const SerialPortSettings& settings, bool logProgress,
                       bool logErrors, bool pauseAfterOpen);
    // Gives the link back and clears the holder's pointer; with close set the
    // link is closed first and the result is the close's. True for a null link.
    bool Release(SerialCom*& link, bool close);

    // The holder of a reserved port; empty when the port is free or unknown.
    std::string HolderOf(int32_t port) const;

private:
    struct Entry {
        bool reserved = false;
        std::string holder;
        std::unique_ptr<SerialCom> link;
    };

    mutable std::mutex lock_;
    std::map<int32_t, Entry> entries_;
    Sleep sleep_;
    LinkFactory makeLink_;
};

} // namespace utils
