/*
 * Compares the sensors a project expects with those set on the instrument, copies over the ones
 * that differ and tells the user which are now in use. ApplyProjectSensorsTo walks the used
 * channels twice through one visitor: first to compare, mark and collect text, then, if something
 * differed, to copy. Screen::ApplyProjectSensors runs it on the global instrument, shows the lines
 * unless the screen keeps its sensor settings, and calls the board hook last, when the slots are
 * up to date.
 */
#include "app/screens/ProjectSensors.h"

#include "app/screens/Screen.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/texts/CommonSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "system/utils/UserPrompt.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/SensorTexts.h"

namespace screens {

namespace {

// Turns a source and its channel into one global number: source 2, channel 3 is 2 * 4 + 3 = 11.
// The sets of used channels are looked up with such numbers.
constexpr unsigned kPerSource = 4;
constexpr uint32_t kLengthClass = 2;

std::string axis_suffix(uint32_t axis) { return axis == 1 ? " A" : axis == 2 ? " B" : ""; }

std::string line(const std::string& name, uint32_t axis, const std::string& channel, const std::string& text) {
    return name + axis_suffix(axis) + " " + k2200::texts::Common.PrepositionOn_OnChannel + " " + channel + ": " + text;
}

} // namespace

std::function<void()>& BoardChannelsHook() {
    static std::function<void()> hook;
    return hook;
}

bool ApplyProjectSensorsTo(Instrument& instrument, const k2200::MeasPlaceSettings& first,
                           const std::set<unsigned>& usedAc, std::set<unsigned>& usedDc,
                           std::vector<std::string>& lines) {
    lines.clear();
    // The places in chain order, one per source, as far as the instrument has slots.
    std::vector<std::pair<const k2200::MeasPlaceSettings*, SourceSlot*>> pairs;
    // A place's index in the pairs is its source number. The first missing slot ends the loop:
    // with two slots and three places, the third is left out.
    for (const k2200::MeasPlaceSettings* place : first.GetChain()) {
        SourceSlot* slot = instrument.GetSlot(static_cast<uint32_t>(pairs.size()));
        if (!slot) break;
        pairs.emplace_back(place, slot);
    }
    // Settling time, and the DC channels of the displacement probes.
    for (size_t s = 0; s < pairs.size(); ++s) {
        auto& [place, slot] = pairs[s];
        slot->settings.word1 = place->word1;
        auto* p = const_cast<k2200::MeasPlaceSettings*>(place);
        for (unsigned c = 0; c < kPerSource; ++c) {
            const k2200::Sensor* sensor = p->GetSensor(c);
            if (!sensor || !usedAc.count(static_cast<unsigned>(s) * kPerSource + c)) continue;
            // Has to come before visit, which reads usedDc: a number added here is then tested
            // there like the caller's own.
            if (sensor->GetUnit().QuantityClass() == kLengthClass && sensor->GetDcChannel() < kPerSource)
                usedDc.insert(sensor->GetDcChannel());
        }
    }
    // Every used channel whose project record has a unit, in source and
    // channel order: AC first, then DC.
    const auto visit = [&](const auto& onAc, const auto& onDc) {
        // Both passes share this filter, so the copy pass reaches the same channels that were
        // compared.
        for (size_t s = 0; s < pairs.size(); ++s) {
            auto& [place, slot] = pairs[s];
            auto* p = const_cast<k2200::MeasPlaceSettings*>(place);
            for (unsigned c = 0; c < kPerSource; ++c) {
                const unsigned global = static_cast<unsigned>(s) * kPerSource + c;
                const k2200::Sensor* project = p->GetSensor(c);
                if (usedAc.count(global) && project && !project->GetUnit().IsNone())
                    onAc(*slot, c, global, *project);
                const k2200::ChannelSettings* channel = p->GetChannel(c);
                if (usedDc.count(global) && channel && !channel->unit.IsNone()) onDc(*slot, c, global, *channel);
            }
        }
    };
    bool same = true;
    // visit alternates between AC and DC channel by channel; two lists let the final text name the
    // AC sensors before the DC ones.
    std::vector<std::string> acLines, dcLines;
    visit(
        [&](SourceSlot& slot, unsigned c, unsigned global, const k2200::Sensor& project) {
            const k2200::Sensor* own = slot.GetAcChannel(c);
            // A named sensor matches by name and number alone; a nameless one has to be equal as a
            // whole. An empty instrument channel never matches.
            const bool equal = own && (project.name.empty() ? project == *own : project.SameNameAndNumber(*own));
            // The mark is read before the next line sets it, so a first application counts as a
            // change even with an equal sensor. Once false, same stays false, while marks and
            // lines go on for the remaining channels.
            if (same) same = slot.acAssigned[c] && equal;
            slot.acAssigned[c] = 1;
            acLines.push_back(line(project.name, project.sensorNumber, ui::ChannelNameToText(static_cast<int>(global)),
                                   ui::SensorAcToText(project, nullptr, false)));
        },
        [&](SourceSlot& slot, unsigned c, unsigned global, const k2200::ChannelSettings& channel) {
            const k2200::ChannelSettings* own = slot.GetDcChannel(c);
            const bool equal =
                own && (channel.name.empty() ? own->IsSameChannel(channel) : channel.SameNameAndNumber(*own));
            if (same) same = slot.dcAssigned[c] && equal;
            slot.dcAssigned[c] = 1;
            dcLines.push_back(line(channel.name, channel.channelNumber,
                                   ui::DcChannelNameToText(static_cast<int>(global)),
                                   ui::SensorDcToText(channel, false)));
        });
    if (same) return false;
    lines = acLines;
    lines.insert(lines.end(), dcLines.begin(), dcLines.end());
    // The project's sensors onto the instrument.
    visit(
        [](SourceSlot& slot, unsigned c, unsigned, const k2200::Sensor& project) {
            const k2200::Sensor* own = slot.GetAcChannel(c);
            // A matching named sensor stays as the instrument has it, so values that differ
            // outside name and number are not overwritten.
            if (own && !project.name.empty() && project.SameNameAndNumber(*own)) return;
            k2200::Sensor copy = project;
            // Zero in the project record gives way to the instrument's own source channel; this
            // needs a local copy, as the project is const.
            if (own && copy.sourceChannel == 0) copy.sourceChannel = own->sourceChannel;
            slot.SetAcChannel(c, &copy);
        },
        [](SourceSlot& slot, unsigned c, unsigned, const k2200::ChannelSettings& channel) {
            const k2200::ChannelSettings* own = slot.GetDcChannel(c);
            if (!own || channel.name.empty() || !channel.SameNameAndNumber(*own)) slot.SetDcChannel(c, &channel);
        });
    return true;
}

} // namespace screens

void Screen::ApplyProjectSensors(const k2200::MeasPlaceSettings& first, const std::set<unsigned>& usedAc,
                                 std::set<unsigned>& usedDc, bool& changed) {
    std::vector<std::string> lines;
    changed = screens::ApplyProjectSensorsTo(Instrument::Global(), first, usedAc, usedDc, lines);
    if (!changed) return;
    if (!KeepsSensorSettings()) {
        UpdateStatusBar();
        std::string text;
        for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
        const auto& common = k2200::texts::Common;
        utils::GetUserPrompt().ShowMessage(lines.size() <= 1 ? common.UsedSensor : common.UsedSensors, text);
    }
    // Runs whether or not the message was shown, but not when nothing changed.
    if (const auto& hook = screens::BoardChannelsHook()) hook();
}
