/*
 * Hands out one serial link per port number and makes later callers wait until the current holder
 * gives it back. Reserve marks the entry under the lock, then opens the link outside it; Release
 * closes the link if asked and only then clears the mark. That mark is what keeps two holders off
 * one link while the lock is free. The global instance sits in its own slot with a separate lock.
 */
#include "system/serial/ReservationRegistry.h"

#include <chrono>
#include <thread>

namespace utils {

namespace {

struct GlobalSlot {
    std::mutex lock;
    std::shared_ptr<ReservationRegistry> registry;
};

GlobalSlot& global_slot() {
    static GlobalSlot slot;
    return slot;
}

// Puts next in the slot; the one it held ends here, outside the lock, unless
// somebody still holds a share of it.
void replace_global(std::shared_ptr<ReservationRegistry> next) {
    GlobalSlot& slot = global_slot();
    {
        std::lock_guard lock(slot.lock);
        // The swap leaves the old registry in next, which is destroyed after this block, so
        // closing its links can't hold up Get.
        slot.registry.swap(next);
    }
}

} // namespace

ReservationRegistry::ReservationRegistry() : ReservationRegistry(nullptr, nullptr) {}

ReservationRegistry::ReservationRegistry(Sleep sleep, LinkFactory makeLink)
    : sleep_(std::move(sleep)), makeLink_(std::move(makeLink)) {
    if (!sleep_) sleep_ = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (!makeLink_) makeLink_ = [](int32_t) { return std::make_unique<SerialCom>(); };
}

std::shared_ptr<ReservationRegistry> ReservationRegistry::Get() {
    GlobalSlot& slot = global_slot();
    std::lock_guard lock(slot.lock);
    return slot.registry;
}

void ReservationRegistry::Create() { replace_global(std::make_shared<ReservationRegistry>()); }

void ReservationRegistry::Destroy() { replace_global(nullptr); }

SerialCom* ReservationRegistry::Reserve(const std::string& holder, const SerialPortSettings& settings,
                                        bool logProgress, bool logErrors, bool pauseAfterOpen) {
    const int32_t port = settings.port;
    if (port < 0) return nullptr;
    uint32_t remaining = kWaitMs;
    std::string lastSeen;
    Entry* entry = nullptr;
    for (;;) {
        bool taken = false;
        {
            std::lock_guard lock(lock_);
            // The pointer stays usable after the lock is dropped: a std::map never moves its
            // nodes, and no entry is erased or given a second link.
            entry = &entries_[port];
            if (!entry->link) entry->link = makeLink_(port);
            if (entry->reserved) {
                // Only a different name counts as a change of holder; the same name taking the
                // port again does not renew the wait.
                if (!lastSeen.empty() && lastSeen != entry->holder) remaining = kWaitMs;
                lastSeen = entry->holder;
            } else {
                entry->reserved = true;
                entry->holder = holder;
                taken = true;
            }
        }
        if (taken) break;
        sleep_(kStepMs);
        const uint32_t before = remaining;
        remaining = before > kStepMs ? before - kStepMs : 0;
        // From 6000 ms in steps of 100 ms this allows 60 sleeps under one holder. The last starts
        // with 100 ms remaining and falls through to the restart.
        if (before > kStepMs) continue;
        // Held too long by somebody else: perhaps a hung port.
        entry->link->Restart("access error " + holder);
        return nullptr;
    }

    SerialCom* link = entry->link.get();
    // A link left open by the previous holder is only renamed. The settings passed in take effect
    // only when the port has to be opened.
    if (link->IsOpen()) {
        link->SetName(holder);
        return link;
    }
    if (link->Open(holder, settings, logProgress, logErrors)) {
        if (pauseAfterOpen) sleep_(kPauseAfterOpenMs);
        return link;
    }
    std::lock_guard lock(lock_);
    // Without this a failed open would leave the port reserved with nobody to release it.
    entry->reserved = false;
    return nullptr;
}

bool ReservationRegistry::Release(SerialCom*& link, bool close) {
    if (!link) return true;
    // Closing comes before the mark is cleared, so the next holder can't open the link while it is
    // still being closed.
    const bool result = close ? link->Close() : true;
    {
        std::lock_guard lock(lock_);
        const auto it = entries_.find(link->GetPort());
        // The pointer is compared as well, so a link that is not this registry's own leaves the
        // entry alone.
        if (it != entries_.end() && it->second.link.get() == link) it->second.reserved = false;
    }
    link = nullptr;
    return result;
}

// no program calls this: the tests check with it that a port was handed back
std::string ReservationRegistry::HolderOf(int32_t port) const {
    std::lock_guard lock(lock_);
    const auto it = entries_.find(port);
    return it != entries_.end() && it->second.reserved ? it->second.holder : std::string();
}

} // namespace utils
