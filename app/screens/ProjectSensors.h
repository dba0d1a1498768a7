#pragma once
// A project's sensors put on the instrument's channels before the project is
// measured: for each signal source its measuring place's AC sensors and DC
// channel records, on the channels the caller uses (global numbers source × 4
// + channel). A channel counts as changed unless it was applied before and
// holds the same sensor; the lines name what is now in use.
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace k2200 {
class MeasPlaceSettings;
}
class Instrument;

namespace screens {

// Compares, marks and copies; usedDc grows by the DC channels of the
// displacement probes on used AC channels. True when anything changed; the
// lines (one per compared channel) are filled only then.
bool ApplyProjectSensorsTo(Instrument& instrument, const k2200::MeasPlaceSettings& first,
                           const std::set<unsigned>& usedAc, std::set<unsigned>& usedDc,
                           std::vector<std::string>& lines);

// What gives the boards their new channel settings afterwards (the sensors
// menu's SetBoardChannels); nothing while empty.
std::function<void()>& BoardChannelsHook();

} // namespace screens
