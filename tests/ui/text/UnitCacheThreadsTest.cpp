// The unit caches are read by data processors while the user changes the
// units: every copy a reader gets must be one unit's factor with that unit's
// name. Runs in the ThreadSanitizer list of scripts/sanitize.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/units/UnitTable.h"
#include "settings/instrument/UnitNames.h"
#include "tests/ui/text/GlobalsScope.h"
#include "ui/text/UnitTexts.h"

namespace {

bool consistent(const ui::UnitCacheCopy& c) {
    return (c.name == "Hz" && c.factor == 1.0 && c.unit == k2200::kHz) ||
           (c.name == "RPM" && c.factor == 60.0 && c.unit == k2200::kRPM) ||
           (c.name == "CPM" && c.factor == 60.0 && c.unit == k2200::kCPM);
}

TEST(UnitCacheThreads, ReadersSeeWholeUnitsWhileSettingsChange) {
    uitest::GlobalsScope scope;
    ui::InstallUnitNames();
    const int32_t ids[] = {k2200::kUnitHertz, k2200::kUnitRpm, k2200::kUnitCpm};
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    auto reader = [&] {
        const auto names = GetUnitNames();
        while (!stop.load()) {
            if (!consistent(ui::FrequencyUnitCopy()) || !consistent(ui::SpeedUnitCopy())) ++bad;
            const double f = names->GetSpeedUnitFactor();
            if (f != 1.0 && f != 60.0) ++bad;
        }
    };
    std::thread a(reader), b(reader);
    for (int i = 0; i < 3000; ++i) ui::ChangeFrequencyAndSpeedUnits(ids[i % 3], ids[(i + 1) % 3]);
    stop = true;
    a.join();
    b.join();
    SetUnitNames(nullptr);
    EXPECT_EQ(bad.load(), 0);
}

} // namespace
