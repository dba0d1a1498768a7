/*
 * Turns one set of bump-test values into the forms other code works with: a parameter list for
 * editing, measurement items for running, and the smaller record a route point keeps. The stored
 * channel count may exceed the array, so lookup, comparison and item building limit it through
 * used_channels before they touch channels. The parameter list binds to the fields directly, and
 * MakeItems copies them into independent items.
 */
#include "core/cells/BumpTestSettings.h"

#include <algorithm>
#include <cmath>

#include "core/cells/BumpTestInRouteSettings.h"
#include "core/params/ParamsConditions.h"
#include "core/params/catalogue/ParamDstChannels.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/params/catalogue/ParamDstSwitches.h"
#include "core/params/catalogue/ParamDstUnits.h"
#include "core/records/ProjectItem.h"

namespace k2200 {

namespace {

Unit default_unit(int32_t unitSystem) { return unitSystem == 1 ? kIps : kMmPerS; }

// The channels that count: never more than the record holds.
uint32_t used_channels(uint32_t count) { return std::min(count, BumpTestSettings::kMaxChannels); }

} // namespace

BumpTestSettings::BumpTestSettings(int32_t unitSystem) : unit(default_unit(unitSystem)) {}

uint8_t BumpTestSettings::GetChannel(uint32_t index) const {
    return index < used_channels(channelCount) ? channels[index] : kNoChannel;
}

Unit BumpTestSettings::GetUnit(int32_t unitSystem) const {
    return unit.IsNone() ? default_unit(unitSystem) : unit;
}

bool BumpTestSettings::operator==(const BumpTestSettings& other) const {
    // The raw counts are compared, so 4 and 5 differ although both use four channels. Entries
    // behind the count are ignored: with a count of 1, channels {0, 1, 2, 3} and {0, 3, 2, 1} are
    // equal.
    if (channelCount != other.channelCount) return false;
    const uint32_t used = used_channels(channelCount);
    if (!std::equal(channels.begin(), channels.begin() + used, other.channels.begin())) return false;
    return hits == other.hits && value1 == other.value1 && triggerLevelPercent == other.triggerLevelPercent &&
           fmax == other.fmax && unit == other.unit && negAveraging == other.negAveraging && fmin == other.fmin;
}

std::vector<std::shared_ptr<Param>> BumpTestSettings::BuildParamList(std::shared_ptr<ParamsConditions> conditions) {
    ParamList list;
    if (!conditions) return list;
    const ParamsConditions& c = *conditions;
    const ChannelConditions channel = c.GetChannelConditions(0);
    // The single form binds channels[0] alone; channelCount is not among the fields it edits.
    const bool single = c.typeChoice == 0;
    if (single) {
        list.push_back(
            std::make_shared<ParamDstChannel>(&channels[0], channel, nullptr, nullptr, nullptr, nullptr, 0u));
    } else {
        auto count = std::make_shared<ParamDstNumChannels>(&channelCount, kMaxChannels);
        list.push_back(count);
        std::shared_ptr<ParamDstChannel> partner;
        for (uint32_t i = 0; i < kMaxChannels; ++i) {
            // Each channel parameter receives the one before it (null for the first) and the
            // shared count parameter, so count must be created before this loop.
            partner = std::make_shared<ParamDstChannel>(&channels[i], channel, nullptr, nullptr, partner, count, i + 1);
            list.push_back(partner);
        }
    }
    list.push_back(std::make_shared<ParamDstHits>(&hits));
    // The order of creation matters from here on: the highpass takes the unit parameter and the
    // range takes the highpass. The unit's conditions come from the first channel in both forms.
    auto unitParam = std::make_shared<ParamDstUnit>(&unit, make_unit_spec(c.GetUnitConditions(channels[0], true, false)));
    list.push_back(unitParam);
    const UnitScaling scaling = c.GetFrequencyScaling();
    const uint8_t zero = uint8_t(c.zeroIsNumber);
    auto highpass = std::make_shared<ParamDstHighpass>(&fmin, c.numberFormat, scaling, zero, unitParam);
    highpass->StoreInHertz(kFminKey);
    list.push_back(highpass);
    auto range = std::make_shared<ParamDstRange>(&fmax, c.numberFormat, scaling, zero, highpass,
                                                 ParamDstRange::FsProvider(), ParamDstRange::Provider());
    range->StoreInHertz(kFmaxKey);
    list.push_back(range);
    if (!single) list.push_back(std::make_shared<ParamDstNegAveraging>(&negAveraging));
    return list;
}

std::vector<k2200_item> BumpTestSettings::MakeItems(int32_t unitSystem) const {
    k2200_item item;
    make_default_measurement_item(item);
    item.settings.measPlace = MeasPlaceSettings();

    // A reference into the template item, so the assignments below change the item that is copied
    // later.
    DataCellTypeParam& cell = item.Cell().typeParam;
    cell.type = DataType::Spec;
    cell.subtype = QR7_Subtype::Measured;
    SpecParams spec;
    spec.window.kind = WinExponential;
    spec.window.shift = -20.0f;
    spec.window.length = 1000.0f;
    spec.unit = GetUnit(unitSystem);
    spec.channel = channels[0];
    spec.fmin = fmin;
    spec.fmax = fmax;
    spec.overlap = 0;
    spec.avgnum = hits;
    spec.lines = bump_test_lines(fmax);
    // Puts a SpecParams into params; the std::get<SpecParams> in the loop depends on this and
    // would throw if another type were held.
    cell.params = spec;

    std::vector<k2200_item> items;
    // A count of 0 gives an empty list, and a count above 4 gives four items.
    const uint32_t count = used_channels(channelCount);
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        items.push_back(item);
        items.back().id = i + 1;
        // Replaces the template's channels[0] with the copy's own channel; besides the id this is
        // the only difference between the items.
        std::get<SpecParams>(items.back().Cell().typeParam.params).channel = GetChannel(i);
    }
    return items;
}

// Channels, hits, band and unit are not carried over.
BumpTestInRouteSettings::BumpTestInRouteSettings(const BumpTestSettings& settings)
    : negAveraging(settings.negAveraging), value1(settings.value1), triggerLevelPercent(settings.triggerLevelPercent) {}

std::vector<std::shared_ptr<Param>> BumpTestInRouteSettings::BuildParamList() {
    return {std::make_shared<ParamDstNegAveraging>(&negAveraging)};
}

// Doubles from 25 while the next step still fits. The default fmax of 400 gives a limit of 800 and
// so 25, 50, 100, 200, 400, 800; an fmax of 300 gives a limit of 600 and stops at 400.
int32_t bump_test_lines(float fmax) {
    // In double: twice a float far beyond the table cannot overflow there.
    const double limit = std::trunc(2.0 * double(fmax));
    // Written as a negated comparison so that a NaN, for which every ordered comparison is false,
    // also returns 0. An fmax of 12.5 just reaches 25 lines.
    if (!(limit >= 25.0)) return 0;
    int32_t lines = 25;
    // The bound on k ends the loop for an infinite limit too, before lines could exceed an
    // int32_t.
    for (int k = 1; k <= 17 && double(lines) * 2.0 <= limit; ++k) lines *= 2;
    return lines;
}

} // namespace k2200
