/*
 * Obtains the running speed and the line frequency that a set of measurements needs, by a
 * detection cell, a choice among spectrum peaks or a typed value. Prepare decides what is needed
 * and creates the detection cells, GetCells hands their buffers out for measuring, ShowProgress
 * updates the notice meanwhile, and Finish turns the readings into values and copies them out.
 * Prepare must come first, because the later calls work on the cells, need flags and values it
 * leaves in the object. A value counts as present when it has a unit, so a reset value means
 * nothing was obtained. Questions and errors go through smart::Dialogs().
 */
#include "graphs/entry/SpeedEntry.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

#include "core/exceptions/TextConversionError.h"
#include "core/params/LimitLists.h"
#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SpeedDetectionSection.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "engine/status/EngineTexts.h"
#include "graphs/entry/SmartEntry.h"
#include "processing/peaks/SpeedCandidates.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"

using namespace k2200::texts;

namespace {

const k2200::Unit kHz(k2200::kUnitHertz, k2200::kNoPrefix);

// A current-analysis cell (also inside a density or min/max cell) whose fixed
// speed, or fixed line frequency, is 0 or less: it must be detected.
bool needs_speed_detection(const k2200::DataCellTypeParam& p) {
    // Null when the cell has no such parameters; the test below then answers no instead of reading
    // through it.
    const auto* m = p.Member<k2200::McsaParams>();
    return p.GetEffectiveType() == k2200::DataType::Mcsa && m && m->speedFreq <= 0;
}
bool needs_line_freq_detection(const k2200::DataCellTypeParam& p) {
    const auto* m = p.Member<k2200::McsaParams>();
    return p.GetEffectiveType() == k2200::DataType::Mcsa && m && m->lineFreq <= 0;
}

// The program's spectrum description of a detection: 800 lines, 0 to 800 Hz.
k2200::DataCellTypeParam detection_spectrum() {
    k2200::DataCellTypeParam d = k2200::DataCellTypeParam::Default();
    d.SetType(k2200::DataType::Spec, InstrumentGlobals::Global().unitsType, true);
    const int32_t lines = 800;
    const float fmin = 0, fmax = 800;
    d.SetLines(&lines);
    d.SetHighpass(&fmin);
    d.SetLowpass(&fmax);
    return d;
}

// What usable_channel found out. The other two fields have a meaning only when usable is true; for
// a disabled channel the sensor is not asked and they keep their defaults.
struct Usable {
    bool usable = false;
    bool displacement = false;
    int32_t integration = 0;
};
// A channel that exists and whose sensor gives a vibration velocity (or else
// a displacement) without differentiating.
Usable usable_channel(uint32_t ch) {
    Usable u;
    Instrument& inst = Instrument::Global();
    u.usable = inst.IsAcChannelEnabled(ch) && inst.GetVibrationKind(ch, u.integration, u.displacement);
    return u;
}

// Tests the index against the total first, so the two lookups after it see existing indexes only.
// Unlike usable_channel it does not ask for a vibration sensor, since the line frequency is
// measured on a current input.
bool existing_measuring_channel(uint32_t ch) {
    Instrument& inst = Instrument::Global();
    return ch < inst.GetAcChannelTotal() && inst.IsAcChannelEnabled(ch) && inst.GetAcChannel(ch) != nullptr;
}

} // namespace

RunningSpeedEntry::RunningSpeedEntry() = default;
// The window goes before the cells it reports on.
RunningSpeedEntry::~RunningSpeedEntry() { notifyWnd_.reset(); }

// Describes a spectrum on one channel picked from those of all measurements: the lowest velocity
// channel, or the lowest displacement channel when there is none. With displacement on 0 and
// velocity on 2 and 3, channel 2 is taken. Without a usable channel a message is added, out stays
// untouched and the result is false.
bool RunningSpeedEntry::BuildSpeedDetection(const Measurements& measurements, k2200::DataCellTypeParam& out,
                                            std::vector<std::string>& messages) {
    Instrument& inst = Instrument::Global();
    // A set drops channels shared by several cells and sorts the rest, so the pick does not depend
    // on the order of the measurements.
    std::set<uint32_t> channels;
    for (const k2200::DataBuffer* b : measurements) {
        if (!b) continue;
        const k2200::DataCellTypeParam& p = b->CellParams();
        const std::vector<uint8_t> own = p.GetAcChannels();
        bool anyUsable = false;
        for (uint8_t ch : own) anyUsable = anyUsable || usable_channel(ch).usable;
        // A fault-source identification cell on other inputs (currents, say)
        // is stood for by a vibration input of its board.
        if (p.IsKorim() && !anyUsable && !own.empty()) {
            // When a channel is found, it replaces the cell's own ones. When the search throws,
            // control falls through to the insert below; the cell's own channels then go in but
            // are passed over later as unusable.
            try {
                channels.insert(inst.FindSpeedChannel(own.front()));
                continue;
            } catch (const std::runtime_error&) {
            }
        }
        channels.insert(own.begin(), own.end());
    }
    std::optional<uint32_t> vibration, displacement;
    int32_t integration = 0;
    for (uint32_t ch : channels) { // ascending
        const Usable u = usable_channel(ch);
        if (!u.usable) continue;
        // The integration count is kept for the chosen velocity channel alone; it decides about
        // the lower frequency limit at the end.
        if (!u.displacement && !vibration) {
            vibration = ch;
            integration = u.integration;
        }
        if (u.displacement && !displacement) displacement = ch;
    }
    if (!vibration && !displacement) {
        messages.push_back(SpeedDetection.ImproperSensor);
        return false;
    }
    out = detection_spectrum();
    // Velocity wins even when a displacement channel has a lower number. The unit below follows
    // the same choice, so channel and unit must be changed together.
    const uint8_t ch = static_cast<uint8_t>(vibration ? *vibration : *displacement);
    out.SetChannel1(&ch);
    const k2200::Unit unit = vibration ? inst.GetVelocityUnit() : inst.GetDisplacementUnit();
    out.SetUnit(&unit);
    // A quantity that must be integrated gets no DC line.
    if (vibration && integration > 0) {
        // Replaces the 0 Hz lower limit that detection_spectrum set.
        const float fmin = 1;
        out.SetHighpass(&fmin);
    }
    return true;
}

// Takes the first measurement that lacks its line frequency and whose first channel exists and is
// enabled; its further channels are not tried. Measurements that do not qualify are skipped, and
// the message appears only when none is left.
bool RunningSpeedEntry::BuildLineFreqDetection(const Measurements& measurements, k2200::DataCellTypeParam& out,
                                               std::vector<std::string>& messages) {
    for (const k2200::DataBuffer* b : measurements) {
        if (!b) continue;
        const k2200::DataCellTypeParam& p = b->CellParams();
        if (!needs_line_freq_detection(p)) continue;
        const std::vector<uint8_t> own = p.GetAcChannels();
        if (own.empty() || !existing_measuring_channel(own.front())) continue;
        out = detection_spectrum();
        const uint8_t ch = own.front();
        out.SetChannel1(&ch);
        const k2200::Unit ampere(k2200::kUnitAmpere, k2200::kNoPrefix);
        out.SetUnit(&ampere);
        return true;
    }
    messages.push_back(SpeedDetection.ImproperSensor);
    return false;
}

// Resets the results of an earlier run, then settles the speed and after it the line frequency. A
// current-analysis cell without a speed gets a cell of type Speed, whatever typeOnly and
// givenSpeed say. Otherwise the given speed, the settings and askAlways decide whether a speed is
// needed, and typeOnly whether it is typed at once or detected from a spectrum.
void RunningSpeedEntry::Prepare(const Measurements& measurements, bool askAlways, bool typeOnly, bool linear,
                                const k2200::ValueWithUnit& givenSpeed, const SpeedDetectionSettings& source) {
    // Kept for ShowProgress and Finish, which get no such argument.
    linear_ = linear;
    speed_ = givenSpeed;
    speedMeasured_ = lineFrequencyMeasured_ = false;
    lineFrequency_.Reset();
    speedCell_.reset();
    lineFrequencyCell_.reset();
    bool failed = false;
    // A detection cell from its build; a failed build shows its messages.
    auto makeCell = [&](bool isSpeed) {
        // On failure the error is shown here and the cell pointer stays null from the reset above,
        // so the caller only has to note the failure.
        k2200::DataCellTypeParam d;
        std::vector<std::string> messages;
        const bool built = isSpeed ? BuildSpeedDetection(measurements, d, messages)
                                   : BuildLineFreqDetection(measurements, d, messages);
        if (!built) {
            ShowNotDetected(isSpeed, messages);
            return false;
        }
        (isSpeed ? speedCell_ : lineFrequencyCell_) =
            std::make_unique<k2200::CellWrapper>(d, isSpeed ? kSpeedCellId : kLineFrequencyCellId);
        return true;
    };

    // One measurement with a need is enough, so the flags gather over the whole list; null entries
    // are skipped.
    bool mcsaSpeed = false, mcsaLine = false, korim = false;
    for (const k2200::DataBuffer* b : measurements) {
        if (!b) continue;
        mcsaSpeed = mcsaSpeed || needs_speed_detection(b->CellParams());
        mcsaLine = mcsaLine || needs_line_freq_detection(b->CellParams());
        korim = korim || b->CellParams().IsKorim();
    }

    if (mcsaSpeed) {
        speedNeeded_ = true;
        k2200::DataCellTypeParam d = k2200::DataCellTypeParam::Default();
        d.SetType(k2200::DataType::Speed, InstrumentGlobals::Global().unitsType, true);
        speedCell_ = std::make_unique<k2200::CellWrapper>(d, kSpeedCellId);
    } else {
        // A given speed ends the need only if its unit fits the mode: a velocity for linear, a
        // frequency otherwise. A speed in Hz therefore does not count in linear mode, and the
        // source settings decide.
        const bool rightKind = linear ? givenSpeed.HasUnit() && givenSpeed.IsVelocity()
                                      : givenSpeed.HasUnit() && givenSpeed.IsFrequency();
        if (rightKind)
            speedNeeded_ = false;
        else if (source.speedSource <= 0)
            speedNeeded_ = askAlways || korim;
        else
            speedNeeded_ = askAlways && source.flag;
        if (speedNeeded_ && !typeOnly) {
            failed = !makeCell(true);
        } else if (speedNeeded_) {
            // The typed value replaces speed_ right away and no speed cell is made. Cancelling
            // stores 0 with a unit, so AllValid still accepts the speed.
            if (!EnterValue(true, linear, speed_, true))
                speed_.Set(0, linear ? k2200::Unit(k2200::kUnitMeterPerSecond, k2200::kNoPrefix) : kHz);
        }
    }

    lineFrequencyNeeded_ = mcsaLine;
    // Tried even if the speed cell has already failed, so the user sees both errors.
    if (mcsaLine && !makeCell(false)) failed = true;
    // One failed build drops both cells, so a detection never starts with half of what it needs.
    // The need flags keep their values.
    if (failed) {
        speedCell_.reset();
        lineFrequencyCell_.reset();
    }

    // The old notice goes before a new one is made. Without a cell there is no caption and so no
    // window, which ShowProgress allows for.
    notifyWnd_.reset();
    const std::string* caption = nullptr;
    if (lineFrequencyCell_)
        caption = speedCell_ ? &SpeedDetection.LineFreqAndSpeedDetection : &SpeedDetection.LineFreqDetection;
    else if (speedCell_)
        caption = &SpeedDetection.SpeedDetection;
    if (caption) notifyWnd_ = std::make_unique<CNotifyWnd>(*caption, false, false);
}

// Appends the speed buffer before the line frequency buffer and keeps what out already holds.
// Absent cells and cells without a buffer add nothing.
void RunningSpeedEntry::GetCells(Measurements& out) const {
    for (const auto* cell : {speedCell_.get(), lineFrequencyCell_.get()})
        if (cell && cell->GetBuffer()) out.push_back(cell->GetBuffer());
}

// Gathers the reading of one cell into a plain record and lets the other Evaluate decide on it. No
// cell means nothing to evaluate and counts as success, so Finish goes on.
bool RunningSpeedEntry::Evaluate(bool isSpeed) {
    const k2200::CellWrapper* cell = isSpeed ? speedCell_.get() : lineFrequencyCell_.get();
    if (!cell) return true;
    k2200::DataBuffer* b = cell->GetBuffer();
    // Left as it is when no data came; the other Evaluate takes that as a missing reading and asks
    // for a typed value.
    DetectionRecord r;
    if (b && b->hasData) {
        const k2200::MeasHeader& h = b->CurrentHeader();
        const k2200::DataCellTypeParam& p = b->CurrentParams();
        r.present = true;
        r.statusFlags = static_cast<int32_t>(h.status);
        r.isStatic = p.IsStaticType();
        r.headerSpeed = h.speed;
        r.isSpectrum = p.GetEffectiveType() == k2200::DataType::Spec;
        r.values = b->GetData();
        // The count is 0 when there are no values, and is capped because it goes from unsigned to
        // signed 32 bits.
        r.count = r.values ? static_cast<int32_t>(std::min<uint32_t>(b->ValueCount(), INT32_MAX)) : 0;
        r.lineSpacing = b->GetLineSpacing();
        r.window = p.GetWindowKind();
        r.buffer = b;
    }
    // References to the members, so the call below writes its result straight into the object.
    k2200::ValueWithUnit& value = isSpeed ? speed_ : lineFrequency_;
    bool& measured = isSpeed ? speedMeasured_ : lineFrequencyMeasured_;
    return Evaluate(isSpeed, linear_, r, value, measured);
}

namespace {
// The flag is read under the buffer's own lock, which is released on return. A missing cell or
// buffer counts as no reading.
bool has_reading(const k2200::CellWrapper* cell) {
    k2200::DataBuffer* b = cell ? cell->GetBuffer() : nullptr;
    if (!b) return false;
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    return b->hasData;
}
} // namespace

void RunningSpeedEntry::ShowProgress() const {
    if (!notifyWnd_) return;
    // The line frequency found (or not needed) while the speed has not come:
    // a tacho speed waits for its pulses. Without a tacho none come and
    // nothing ends the wait but STOP, after which the speed is typed.
    const bool onlySpeedMissing =
        speedCell_ && !has_reading(speedCell_.get()) && (!lineFrequencyCell_ || has_reading(lineFrequencyCell_.get()));
    // Also clears the hint once the speed has arrived, as the window would otherwise keep the old
    // text.
    if (!onlySpeedMissing) {
        notifyWnd_->SetInfoText(std::string());
        return;
    }
    notifyWnd_->SetInfoText(k2200::format("%s - %s: %s", engine_texts::texts().WaitingSpeed.Get().c_str(),
                                          Buttons.Stop.c_str(),
                                          (linear_ ? MenuAnalyzer.EnterLinearSpeed : MenuAnalyzer.EnterSpeed).c_str()));
}

void RunningSpeedEntry::Finish(k2200::ValueWithUnit& speed, bool& speedMeasured, k2200::ValueWithUnit& lineFrequency,
                               bool& lineFrequencyMeasured) {
    // The detection has run: its notice would stand behind the questions that follow.
    notifyWnd_.reset();
    // The line frequency comes first; if it yields nothing, for example because its dialog was
    // cancelled, the speed is not asked for. The copies below are made in either case, so the
    // caller may receive a value without a unit.
    if (Evaluate(false)) Evaluate(true);
    speed = speed_;
    speedMeasured = speedMeasured_;
    lineFrequency = lineFrequency_;
    lineFrequencyMeasured = lineFrequencyMeasured_;
}

namespace {
// Puts a line break between the entries and none at the ends: "a" and "b" give "a", a break, "b".
// An empty list gives an empty text.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
    return text;
}
} // namespace

void RunningSpeedEntry::ShowNotDetected(bool isSpeed, const std::vector<std::string>& lines) {
    smart::Dialogs().ShowError(isSpeed ? SpeedDetection.SpeedCouldNotBeDetected
                                       : SpeedDetection.LineFreqCouldNotBeDetected,
                               join_lines(lines));
}

// The caption follows from the cells that exist, so this has to be called while they are still
// there; without one the caption is empty.
void RunningSpeedEntry::ShowDetectionFailed(const std::vector<std::string>& lines) const {
    std::string caption;
    if (speedCell_ && lineFrequencyCell_)
        caption = SpeedDetection.SpeedAndLineFreqCouldNotBeDetected;
    else if (speedCell_)
        caption = SpeedDetection.SpeedCouldNotBeDetected;
    else if (lineFrequencyCell_)
        caption = SpeedDetection.LineFreqCouldNotBeDetected;
    smart::Dialogs().ShowError(caption, join_lines(lines));
}

// Tests for a unit and not for a number above zero: a speed of 0 with a unit passes, a reset value
// does not. What is not needed passes regardless.
bool RunningSpeedEntry::AllValid() const {
    return (!speedNeeded_ || speed_.HasUnit()) && (!lineFrequencyNeeded_ || lineFrequency_.HasUnit());
}

// The line frequency is tested first, so linear has no effect on it. The linear speed unit comes
// complete from the settings, while the other two are stored as bare unit numbers and get no
// prefix.
k2200::Unit RunningSpeedEntry::DialogUnit(bool isSpeed, bool linear) {
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    if (!isSpeed) return k2200::Unit(static_cast<uint32_t>(g.frequencyUnit), k2200::kNoPrefix);
    if (linear) return g.GetLinearSpeedUnit();
    return k2200::Unit(static_cast<uint32_t>(g.speedUnit), k2200::kNoPrefix);
}

// Three outcomes: accepted; refused with a message, when the value is over the limit; refused
// without one, when the text is not a number. The value stays in the typed unit and is converted
// for the comparison only.
RunningSpeedEntry::Check RunningSpeedEntry::CheckTypedValue(const std::string& text, const k2200::Unit& unit,
                                                            const std::string& caption, const std::string& prompt) {
    Check out;
    double typed = 0;
    try {
        typed = k2200::text_to_double(text);
    } catch (const k2200::Exceptions::TextConversionError&) {
        return out;
    }
    // The sign is dropped, so -1500 is taken as 1500.
    out.value = std::fabs(typed);
    const k2200::Unit hz(k2200::kUnitHertz, k2200::kNoPrefix), ms(k2200::kUnitMeterPerSecond, k2200::kNoPrefix);
    double factor = 1, offset = 0;
    double limit = 0;
    std::string lead;
    k2200::Unit target;
    // The unit itself tells which limit applies: what converts to Hz gets the frequency limit,
    // what converts to m/s the velocity limit. A unit that converts to neither is accepted
    // unchecked.
    if (k2200::get_conversion(unit, hz, factor, offset)) {
        limit = kMaxHz;
        lead = caption;
        target = hz;
    } else if (k2200::get_conversion(unit, ms, factor, offset)) {
        limit = kMaxMetresPerSecond;
        lead = prompt;
        target = ms;
    } else {
        out.accepted = true; // nothing to check against
        return out;
    }
    // With a factor of 1/60, a typed 1500 is compared as 25 Hz. A value equal to the limit is
    // accepted.
    if (out.value * factor + offset <= limit) {
        out.accepted = true;
        return out;
    }
    // Turns the limit back into the typed unit, so the message names a number the user can enter:
    // with a factor of 60 a limit of 100 Hz would read 6000.
    double back = 1, backOffset = 0;
    k2200::get_conversion(target, unit, back, backOffset);
    const std::string limitText = k2200::format_limit_bound(limit * back + backOffset) + " " + ui::UnitToText(&unit);
    if (!lead.empty() && !limitText.empty())
        out.message = k2200::format("%s: %s %s", lead.c_str(), Messages.MustBeLessOrEq.c_str(), limitText.c_str());
    return out;
}

// Repeats the dialog until a value is accepted or the user cancels. Cancelling returns false and
// leaves value alone, so callers that must not keep an old value reset it first.
bool RunningSpeedEntry::EnterValue(bool isSpeed, bool linear, k2200::ValueWithUnit& value, bool showWarning) {
    const std::string caption = !isSpeed ? Common.LineFrequency : linear ? Common.LinearSpeed : Common.Speed;
    const std::string prompt =
        !isSpeed ? SpeedDetection.EnterLineFreq : linear ? MenuAnalyzer.EnterLinearSpeed : MenuAnalyzer.EnterSpeed;
    const k2200::Unit unit = DialogUnit(isSpeed, linear);
    const std::string title = k2200::format("%s [%s]", prompt.c_str(), ui::UnitToText(&unit).c_str());
    const std::string hint = isSpeed && showWarning ? SpeedDetection.EnterSpeedWarning : std::string();
    for (;;) {
        const auto typed = smart::Dialogs().TypeText(title, "", 0, 1, hint);
        if (!typed) return false;
        // The linear prompt can be passed for each kind, because the check uses it only for units
        // that convert to m/s.
        const Check c = CheckTypedValue(*typed, unit, caption, MenuAnalyzer.EnterLinearSpeed);
        if (c.accepted) {
            // Stored in the unit of the dialog, not in Hz as a chosen candidate is; readers of the
            // value have to look at its unit.
            value.Set(c.value, unit);
            return true;
        }
        // Unreadable text or a value over the limit: the dialog opens again.
        if (!c.message.empty()) smart::Dialogs().ShowError(Messages.Error, c.message);
    }
}

// Offers the candidates with manual entry as the last choice. With three candidates, index 1 takes
// the second one and index 3 leads to typing. Cancelling the list changes neither value nor
// measured.
bool RunningSpeedEntry::SelectCandidate(bool isSpeed, bool linear, k2200::ValueWithUnit& value, bool& measured,
                                        const std::vector<double>& candidates, const k2200::DataBuffer* spectrum) {
    const std::string title = isSpeed ? k2200::format("%s [%s]", SpeedDetection.SpeedEntryRequired.c_str(),
                                                      ui::GetSpeedUnitName().c_str())
                                      : k2200::format("%s [%s]", SpeedDetection.LineFreqEntryRequired.c_str(),
                                                      ui::GetFrequencyUnitName().c_str());
    const auto chosen = smart::Dialogs().SelectSpeed(title, candidates, isSpeed, spectrum);
    if (!chosen) return false;
    // A value picked or typed by the user does not count as measured.
    measured = false;
    if (*chosen >= 0 && static_cast<size_t>(*chosen) < candidates.size()) {
        value.Set(candidates[static_cast<size_t>(*chosen)], k2200::Unit(k2200::kUnitHertz, k2200::kNoPrefix));
        return true;
    }
    // Reset before typing, so that cancelling the editor leaves no earlier value behind.
    value.Reset();
    return EnterValue(isSpeed, linear, value, true);
}

// Goes from the best source to the last resort: a positive speed in the header of a faultless
// reading, then a choice among spectrum peaks, and typing after an error message when the reading
// is missing, unusable or flagged. False means that no value was obtained.
bool RunningSpeedEntry::Evaluate(bool isSpeed, bool linear, const DetectionRecord& record, k2200::ValueWithUnit& value,
                                 bool& measured) {
    if (!record.present) {
        // No reading came (a tacho without pulses, a stop before the first):
        // said as a detection that failed, then typed.
        smart::Dialogs().ShowError(
            isSpeed ? SpeedDetection.SpeedCouldNotBeDetected : SpeedDetection.LineFreqCouldNotBeDetected, "");
        measured = false;
        value.Reset();
        return EnterValue(isSpeed, linear, value, true);
    }
    // A static reading with speed 0 is unusable even if no status flag is set, so this is worked
    // out before the flags are tested for zero.
    const bool unusable = (record.statusFlags & k2200::MS_LOW_SPEED) != 0 || (record.isStatic && record.headerSpeed == 0);
    bool warning = true;
    if (!unusable && record.statusFlags == 0) {
        // The header speed serves the speed only; for the line frequency it is passed over and the
        // spectrum is searched. Here the value is taken without asking and marked as measured.
        if (isSpeed && record.headerSpeed > 0) {
            value.Set(record.headerSpeed, k2200::Unit(k2200::kUnitHertz, k2200::kNoPrefix));
            measured = true;
            return true;
        }
        // Without spectrum lines there are no peaks to offer, so this ends without a dialog and
        // leaves value as it was.
        if (!record.isSpectrum) return false;
        const std::vector<double> candidates = SpeedCandidates(
            record.values, record.count, record.lineSpacing, InstrumentGlobals::Global().peakSchema, record.window);
        return SelectCandidate(isSpeed, linear, value, measured, candidates, record.buffer);
    }
    // An unusable reading gets a fixed error and no warning hint in the editor that follows; other
    // status flags are spelled out in the message and the hint stays on.
    if (unusable) {
        smart::Dialogs().ShowError(SpeedDetection.SpeedCouldNotBeMeasured, "");
        warning = false;
    } else {
        const std::string& title =
            isSpeed ? SpeedDetection.SpeedCouldNotBeDetected : SpeedDetection.LineFreqCouldNotBeDetected;
        smart::Dialogs().ShowError(title, ui::StatusFlagsToText(record.statusFlags, record.statusDetails));
    }
    measured = false;
    value.Reset();
    return EnterValue(isSpeed, linear, value, warning);
}
