// The parameter list of a recorder's settings.
#include <algorithm>
#include <memory>

#include "core/params/catalogue/ParamDstChannels.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstEnums.h"
#include "core/params/catalogue/ParamDstReals.h"
#include "core/params/catalogue/ParamDstTiming.h"
#include "core/recordings/RecordParamsConditions.h"
#include "core/recordings/RecordSettings.h"
#include "core/recordings/SignalSourceSettings.h"

namespace k2200 {

namespace {

// The number of an input across groups, as the caption shows it (a byte, as
// the instrument's inputs are numbered).
uint8_t input_number(uint64_t number) { return uint8_t(std::min<uint64_t>(number, 255)); }

} // namespace

std::vector<std::shared_ptr<Param>> RecordSettings::BuildParamList(SignalSourceSettings& source,
                                                                   const RecordParamsConditions& c) {
    ParamList list;
    // Rows and units follow the group and start as they are now.
    const uint64_t group = source.group;

    list.push_back(std::make_shared<ParamDstFsRecord>(&source.fs, c.numberFormat, c.frequencyUnit));
    auto groupParam = std::make_shared<ParamDstGroup>(&source.group, c.lastGroup);
    list.push_back(groupParam);

    for (uint32_t i = 0; i < c.acPerGroup && i < SignalSourceSettings::kAcSlots; ++i)
        list.push_back(std::make_shared<ParamDstRecordChannel>(
            &source.acEnabled[i],
            RecordChannelConditions{0, input_number(i + 4 * group), uint8_t(c.acPerGroup > 1)}, groupParam));
    for (uint32_t i = 0; i < c.dcPerGroup && i < SignalSourceSettings::kDcSlots; ++i)
        list.push_back(std::make_shared<ParamDstRecordChannel>(
            &source.dcEnabled[i],
            RecordChannelConditions{1, input_number(i + 4 * group), uint8_t(c.dcPerGroup > 1)}, groupParam));
    // One tacho input per group: its number is the group's.
    for (uint32_t i = 0; i < c.tachoPerGroup && i < SignalSourceSettings::kTachoSlots; ++i)
        list.push_back(std::make_shared<ParamDstRecordChannel>(
            &source.tachoEnabled, RecordChannelConditions{2, input_number(i + group), uint8_t(c.tachoPerGroup > 1)},
            groupParam));

    ParamDstRecordLength::SpaceFunction space;
    if (c.recordLengthCheck) {
        // The space of the settings as they are now.
        space = [check = c.recordLengthCheck, sourceNow = source, recordingNow = *this] {
            return check(sourceNow, recordingNow);
        };
    }
    list.push_back(std::make_shared<ParamDstRecordLength>(&length, c.numberFormat, &lengthUnit, std::move(space)));
    auto start = std::make_shared<ParamDstStartOfRec>(&triggerMode);
    list.push_back(start);

    if (triggerMode == QR7_RecorderTrigger::Amplitude) {
        ChannelConditions trigger;
        trigger.role = 5;
        trigger.lastIndex = c.acPerGroup > 0 ? uint8_t(c.acPerGroup - 1) : 0;
        trigger.groupSize = c.acPerGroup;
        list.push_back(
            std::make_shared<ParamDstChannel>(&triggerChannel, trigger, groupParam, nullptr, nullptr, nullptr, 0u));
        // Counted in 64 bits: a stored group far out of range must not wrap
        // into the input list.
        const uint64_t input = triggerChannel + 4 * group;
        const Unit unit = input < c.acInputs.size() ? c.acInputs[size_t(input)].unit : Unit();
        list.push_back(std::make_shared<ParamDstTrigLevel>(&triggerLevel, c.numberFormat, unit));
    }

    list.push_back(std::make_shared<ParamDstPretrig>(&pretrigger, c.numberFormat, &pretriggerUnit, start));
    return list;
}

} // namespace k2200
