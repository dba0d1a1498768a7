#pragma once
// The regulator of an online cell decides which completed readings are
// stored and queued; the online path installs its maker. A cell without a
// regulator keeps its latest reading but stores nothing.
#include <cstdint>
#include <memory>

#include "platform/Time.h"
#include "system/utils/ServiceSlot.h"

namespace k2200 {

class Logger;
class OnlineData;

// The end of an all-readings mode that has none (all bits set).
inline constexpr plat::FileTime kOnlineNoEnd = -1;

class OnlineRegulator {
public:
    virtual ~OnlineRegulator() = default;
    // A completed reading; the result is the regulator's decision code.
    virtual uint8_t OnReading() = 0;
    // Save the next reading (logs "one reading").
    virtual void OneReading() = 0;
    // All-readings mode with its end (local-time FILETIME, all ones: none).
    virtual void AllReadings(bool on, plat::FileTime until) = 0;
    // The mode after its end-time check.
    virtual bool IsAllReadingsOn() = 0;
};

class OnlineRegulatorMaker {
public:
    virtual ~OnlineRegulatorMaker() = default;
    // The regulator of one cell over its data and logs (either log may be null).
    virtual std::unique_ptr<OnlineRegulator> Create(OnlineData& data, Logger* cellLog, Logger* summaryLog) = 0;
};

utils::ServiceSlot<OnlineRegulatorMaker>& online_regulator_maker();

} // namespace k2200
