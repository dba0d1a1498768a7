#pragma once
// The places of one kind (connections, sessions, monitored items) that the
// server's peers share: one peer holds at most its share, and a share never
// reaches the whole table, so one peer can never keep the others out. A peer
// is what tells clients apart: on loopback the account that owns the peer's
// socket, else its address.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace k2200::opcua {

class ShareTable {
public:
    // total places in all (0: no limit), at most perShare of them to one share
    // (0: no limit of its own, still below the total). With halfOfFree a share
    // also holds at most half of the places that the other shares leave free,
    // so that however many peers take what they may, the next one still finds
    // half of what is left: alone half of the table, a second a quarter, and
    // so on.
    ShareTable(uint32_t total, uint32_t perShare, bool halfOfFree = false);

    // The most one share may hold: perShare, always below a total of two or more.
    uint32_t shareLimit() const { return shareLimit_; }
    enum class Verdict { Granted, ShareFull, TableFull };
    // May share take count more places? The empty share (a peer not known)
    // has only the total as its limit.
    Verdict check(std::string_view share, uint32_t count = 1) const;
    void take(std::string_view share, uint32_t count = 1);
    // Gives places back; never below none.
    void give(std::string_view share, uint32_t count = 1);
    uint32_t held(std::string_view share) const;

private:
    uint32_t total_, shareLimit_;
    bool halfOfFree_;
    uint32_t all_ = 0;
    std::map<std::string, uint32_t, std::less<>> held_;
};

} // namespace k2200::opcua
