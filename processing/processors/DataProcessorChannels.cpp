// The channel lists of a processor local to its module, and the factors that
// turn each sensor's unit into the cell's unit.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamsConditions.h"
#include "core/params/catalogue/ParamDstDataType.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/SensorHelpers.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/MessagesSection.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"
#include "processing/processors/DataProcessor.h"
#include "settings/instrument/ChannelNumberText.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/support/OrbitConverter.h"

namespace SignalAnalysis {

namespace {

constexpr uint32_t kMilli = 5;
const k2200::Unit kMillivolt{k2200::kUnitVolt, kMilli};
const k2200::Unit kMilliampere{k2200::kUnitAmpere, kMilli};
const k2200::Unit kHertz{k2200::kUnitHertz, k2200::kNoPrefix};

// Section texts may come from a language file: never a printf format.
std::string format1(const std::string& fmt, const std::string& a) {
    return k2200::FormatText(k2200::texts::Messages, fmt, a);
}

// The name of the cell's measurement type in the messages; the number for a
// value that names no type.
std::string measurement_text(const k2200::DataCellTypeParam& cell) {
    const int32_t type = int32_t(cell.GetEffectiveType());
    const auto& texts = k2200::data_type_long_texts();
    if (type >= 0 && size_t(type) < texts.size() && texts[size_t(type)]) return texts[size_t(type)]->Get();
    return std::to_string(type);
}

// The resistance is used as a divisor, so a setting of zero or less is replaced by 1, which leaves
// the value as it is.
double dc_resistor() {
    const double r = ::InstrumentGlobals::Global().dcInputResistor;
    return r > 0 ? r : 1.0;
}

} // namespace

// Translates the cell's channel numbers, which count across all boards, into numbers local to this
// slot, and resets gains, offsets and flags to neutral values. A channel that belongs to another
// slot ends the setup at once. A channel that is merely absent from the record adds an error and
// the loop goes on, so the user sees all the absent ones together.
bool DataProcessor::SetupChannels(const k2200::DataBuffer* buf, const SlotView& slot, Errors& errors) {
    if (!buf) {
        AddErrorWithSource(errors, "null params", "DataProcessor", 757);
        return false;
    }
    const k2200::DataCellTypeParam& cell = buf->CellParams();
    // At least 1, since onSlot divides by it.
    const uint32_t perSource = std::max<uint32_t>(slot.BoardsPerSource(), 1);
    const uint32_t acPer = slot.AcPerBoard();
    const uint32_t dcPer = slot.DcPerBoard();
    bool result = true;
    auto incorrect = [&] {
        errors.push_back(k2200::texts::Messages.IncorrectChannels);
        return false;
    };
    // Splits a board number into source and position: with 2 boards per source, board 5 is source
    // 2, position 1. With 4 AC channels per board, channel 22 lies on that board 5 and has the
    // local number 2.
    auto onSlot = [&](uint32_t board) {
        return board / perSource == slot.SourceIndex() && board % perSource == slot.BoardIndex();
    };

    const std::vector<uint8_t> ac = cell.GetAcChannels();
    acChannels.assign(ac.size(), 0);
    integrations.assign(ac.size(), 0);
    acGains.assign(ac.size(), 1.0);
    acOffsets.assign(ac.size(), 0.0);
    icpErrors.assign(ac.size(), false);
    acOverloads.assign(ac.size(), false);
    for (size_t i = 0; i < ac.size(); ++i) {
        // The zero test must stay in front, as it guards the division and the remainder after it.
        if (acPer == 0 || !onSlot(ac[i] / acPer)) return incorrect();
        const uint32_t local = ac[i] % acPer;
        if (local >= acPer * slot.BoardsTotal()) return incorrect();
        acChannels[i] = uint8_t(local);
        if (!slot.HasAcChannel(local)) {
            errors.push_back(
                format1(k2200::texts::Messages.RecordNotContainsAcChannel, ChannelNumberToText(&ac[i], 1)));
            result = false;
        }
    }

    const std::vector<uint8_t> dc = cell.GetDcChannels();
    dcChannels.assign(dc.size(), 0);
    dcGains.assign(dc.size(), 1.0);
    dcOffsets.assign(dc.size(), 0.0);
    dcOverloads.assign(dc.size(), false);
    const uint32_t dcBoards = slot.GlobalDc() ? slot.BoardsTotal() : perSource;
    for (size_t i = 0; i < dc.size(); ++i) {
        if (dcPer == 0 || !onSlot(dc[i] / dcPer)) return incorrect();
        const uint32_t local = dc[i] % dcPer;
        if (local >= dcBoards * dcPer) return incorrect();
        dcChannels[i] = uint8_t(local);
        if (!slot.HasDcChannel(local)) {
            errors.push_back(
                format1(k2200::texts::Messages.RecordNotContainsDcChannel, DcChannelNumberToText(&dc[i], 1)));
            result = false;
        }
    }

    const std::vector<uint8_t> tacho = cell.GetSpeedChannels();
    tachoChannels.assign(tacho.size(), 0);
    tachoGains.assign(tacho.size(), 1.0);
    tachoOffsets.assign(tacho.size(), 0.0);
    tachoFlags.assign(tacho.size(), false);
    for (size_t i = 0; i < tacho.size(); ++i) {
        // A speed channel's number is compared directly as a board number, without dividing by a
        // count of channels per board.
        if (!onSlot(tacho[i]) || dcBoards == 0) return incorrect();
        if (slot.Kind() == 1 && !slot.HasTacho()) return incorrect();
    }
    return result;
}

// Looks for a direct conversion from the sensor's unit first and goes by way of millivolts only if
// there is none and the sensitivity is not zero. The outputs are written only on success, so after
// a refusal the caller's gain, offset and steps keep their former values.
bool DataProcessor::ConvertAcSensor(const k2200::Unit& target, const k2200::Sensor& sensor, double* gain,
                                    double* offset, int* steps, bool integrationAllowed, bool derivationAllowed) {
    double g = 1.0, o = 0.0;
    int32_t order = 0;
    bool found = k2200::get_conversion_ex(sensor.unit, target, g, o, order);
    if (!found && sensor.sensitivity != 0.0f) {
        found = k2200::get_conversion_ex(kMillivolt, target, g, o, order);
        g *= sensor.sensitivity;
    }
    if (!found) return false;
    // The sign of the order tells the direction: 0 passes for any cell, 2 needs integration to be
    // allowed, and -1 needs derivation to be allowed.
    const bool accepted = order == 0 || (order > 0 && integrationAllowed) || (order < 0 && derivationAllowed);
    if (!accepted) return false;
    *gain = g;
    *offset = o;
    *steps = order;
    return true;
}

bool DataProcessor::ConvertDcChannel(const SlotView& slot, const k2200::Unit& target,
                                     const k2200::ChannelSettings& dc, double* gain, double* offset) const {
    return ConvertDcValue(slot, target, dc.unit, gain, offset, dc.sensitivity, dc.offset);
}

// Tries three routes in turn: the channel's own unit with its sensitivity, plain millivolts, and
// plain milliamperes for a slot that measures current. The first that reaches the target unit
// wins, and the outputs stay untouched if none does. The two plain routes use neither the
// sensitivity nor dcOffset.
bool DataProcessor::ConvertDcValue(const SlotView& slot, const k2200::Unit& target, const k2200::Unit& from,
                                   double* gain, double* offset, double sensitivity, double dcOffset) const {
    double g = 1.0, h = 0.0;
    // The result amounts to (raw - dcOffset) * g / sensitivity + h. With g 1, h 0, sensitivity 8
    // and dcOffset 400 the gain is 0.125 and the offset -50, so a raw 2000 gives 200. The zero
    // test guards the division.
    if (sensitivity != 0.0 && k2200::get_conversion(from, target, g, h)) {
        *gain = g / sensitivity;
        *offset = h - dcOffset * g / sensitivity;
        // Only the gain is divided by the resistor, because only the raw input has to be turned
        // into a current; dcOffset is already counted on the current's side.
        if (slot.DcInMilliampere()) *gain /= dc_resistor();
        return true;
    }
    if (k2200::get_conversion(kMillivolt, target, g, h)) {
        *gain = g;
        *offset = h;
        return true;
    }
    if (slot.DcInMilliampere() && k2200::get_conversion(kMilliampere, target, g, h)) {
        *gain = g / dc_resistor();
        *offset = h;
        return true;
    }
    return false;
}

// Prefers the conditions that come with naming and falls back to the program's own. The fallback
// pointer is built on an empty owner, so it counts no references and deletes nothing when it goes.
std::shared_ptr<const k2200::ParamsConditions> DataProcessor::CellConditions() const {
    if (std::shared_ptr<k2200::ParamsConditions> own = naming ? naming->Conditions() : nullptr) return own;
    // The program's conditions live as long as the program.
    return std::shared_ptr<const k2200::ParamsConditions>(std::shared_ptr<void>(), &k2200::params_conditions());
}

// Fills the gains and offsets for the channels that SetupChannels listed, so it has to run after
// it. Errors are collected rather than ending the work at the first, and the result is false if
// there was at least one. A cell without a unit skips all three channel loops and keeps the
// neutral factors of 1 and 0.
bool DataProcessor::SetupConversions(const k2200::DataBuffer* buf, const SlotView& slot, Errors& errors) {
    const k2200::DataCellTypeParam& cell = buf->CellParams();
    bool result = true;
    const std::string typeText = measurement_text(cell);
    if (!slot.PulsesPerRotationValid()) {
        errors.push_back(format1(k2200::texts::Messages.PulsesPerRotationInvalidValue, typeText));
        result = false;
    }
    if (cell.RequiresSpeedMultiplierOne() && !slot.SpeedMultiplierIsOne()) {
        errors.push_back(format1(k2200::texts::Messages.SpeedMultiplierError, typeText));
        result = false;
    }
    const k2200::Unit* target = cell.GetUnit();
    // Dereferences target, so it may be called only after the loops have tested it for null. The
    // channel number passed in starts at 1: with 4 channels per board, board index 1 and local
    // channel 2 it is 7.
    auto unrelated = [&](const k2200::Unit& from, unsigned globalChannel) {
        errors.push_back(k2200::FormatText(k2200::texts::Messages, k2200::texts::Messages.UnrelatedUnits, typeText,
                                           target->ToText(), from.ToText(), int(globalChannel)));
        result = false;
    };
    const bool integrationAllowed = cell.IsIntegrationAllowed();
    const bool derivationAllowed = cell.IsDerivationAllowed();
    bool fminReported = false;
    const std::shared_ptr<const k2200::ParamsConditions> conditions = CellConditions();
    for (size_t i = 0; i < acChannels.size(); ++i) {
        if (!target) continue;
        const k2200::Sensor* sensor = slot.GetAcSensor(acChannels[i]);
        if (!sensor) {
            errors.push_back("Missing sensor");
            result = false;
            continue;
        }
        if (!ConvertAcSensor(*target, *sensor, &acGains[i], &acOffsets[i], &integrations[i], integrationAllowed,
                             derivationAllowed)) {
            unrelated(sensor->unit, slot.AcPerBoard() * slot.BoardIndex() + acChannels[i] + 1);
        } else if (integrations[i] >= 1 && !fminReported &&
                   !cell.IsFminValidForIntegration(*conditions, integrations[i])) {
            // One line for the cell: the band limit is the cell's, not the channel's.
            char fmin[64];
            std::snprintf(fmin, sizeof fmin, "%g", cell.GetLowFrequency());
            errors.push_back(format1(k2200::texts::Messages.UnrelatedUnitsIntegration, fmin));
            fminReported = true;
            result = false;
        }
    }
    for (size_t i = 0; i < dcChannels.size(); ++i) {
        if (!target) continue;
        const k2200::ChannelSettings* dc = slot.GetDcChannel(dcChannels[i]);
        if (!dc) {
            errors.push_back("Missing sensor");
            result = false;
            continue;
        }
        if (!ConvertDcChannel(slot, *target, *dc, &dcGains[i], &dcOffsets[i]))
            unrelated(dc->unit, slot.DcPerBoard() * slot.BoardIndex() + dcChannels[i] + 1);
    }
    for (size_t i = 0; i < tachoChannels.size(); ++i) {
        if (!target) continue;
        // Speed channels have no sensor unit to start from: their values are taken as hertz, so
        // the cell's unit must be reachable from that.
        if (!k2200::get_conversion(kHertz, *target, tachoGains[i], tachoOffsets[i])) {
            errors.push_back(k2200::FormatText(k2200::texts::Messages, k2200::texts::Messages.InAdmissibleUnit,
                                               typeText, target->ToText()));
            result = false;
        }
    }
    return result;
}

// Applies only to cells that work on a pair of channels; others pass at once. The angles come from
// the AC pair or the DC pair, and if both lists hold two channels the DC angles replace the AC
// ones.
bool DataProcessor::CheckSensorAngles(const k2200::DataBuffer* buf, const SlotView& slot, Errors& errors) {
    const k2200::DataCellTypeParam& cell = buf->CellParams();
    if (!cell.IsTwoChannel() && !cell.IsDualChannel()) return true;
    // FLT_MAX marks an angle that no channel pair has supplied; it is tested again below.
    double a1 = FLT_MAX, a2 = FLT_MAX;
    if (acChannels.size() == 2) {
        const k2200::Sensor* s1 = slot.GetAcSensor(acChannels[0]);
        const k2200::Sensor* s2 = slot.GetAcSensor(acChannels[1]);
        if (!s1 || !s2) {
            errors.push_back("Missing sensors");
            return false;
        }
        a1 = s1->GetAngle();
        a2 = s2->GetAngle();
    }
    if (dcChannels.size() == 2) {
        const k2200::ChannelSettings* c1 = slot.GetDcChannel(dcChannels[0]);
        const k2200::ChannelSettings* c2 = slot.GetDcChannel(dcChannels[1]);
        if (!c1 || !c2) {
            errors.push_back("Missing sensors");
            return false;
        }
        a1 = c1->angle;
        a2 = c2->angle;
    }
    // Neither list held exactly two channels, so there is no pair to compare and the check passes.
    if (a1 == FLT_MAX && a2 == FLT_MAX) return true;
    if (!k2200::is_valid_angle(a1) || !k2200::is_valid_angle(a2)) {
        errors.push_back(k2200::texts::Messages.SensorPositionsUndefined);
        return false;
    }
    // Probes on one line give no frame whatever the setting allows (it may be 0).
    const double minimumSine = ::InstrumentGlobals::Global().minimalSensorAnglesDifference;
    // The sine measures how far the probes are from lying on one line: 45 and -45 degrees differ
    // by 90 and give 1, while 0 and 180 give practically 0. Taking the absolute value makes the
    // order of the two channels irrelevant.
    if (!OrbitConverter::GivesFrame(a1, a2) || minimumSine > std::fabs(std::sin((a1 - a2) * M_PI / 180.0))) {
        errors.push_back(
            k2200::FormatText(k2200::texts::Messages, k2200::texts::Messages.SensorPositionsError, int(a1), int(a2)));
        return false;
    }
    return true;
}

// Refuses two combinations: an averaged cell that needs a trigger on a slot of kind 0, and a cell
// barred from external triggering on a slot of kind 1.
bool DataProcessor::CheckTriggerKind(const k2200::DataBuffer* buf, const SlotView& slot, Errors& errors) {
    const k2200::DataCellTypeParam& cell = buf->CellParams();
    const std::string typeText = measurement_text(cell);
    const uint32_t kind = slot.TriggerKind();
    if (cell.IsAveraged() && cell.AveragingNeedsTrigger() && kind == 0) {
        errors.push_back(format1(k2200::texts::Messages.AvgTrigError, typeText));
        return false;
    }
    if (cell.IsNotAllowedWithExternalTrigger() && kind == 1) {
        errors.push_back(format1(k2200::texts::Messages.ExternalTrigError, typeText));
        return false;
    }
    return true;
}

// Finds the DC channel that belongs to an AC sensor. True with gapIndex left unwritten means that
// the sensor has none, so the caller must preset it to a value it can recognise. False means that
// a channel is named but does not match the sensor or cannot be converted.
bool DataProcessor::SetupGapChannel(const SlotView& slot, unsigned acLocal, const k2200::Unit& target,
                                    int* gapIndex, double* gain, double* offset) const {
    const k2200::Sensor* sensor = slot.GetAcSensor(acLocal);
    if (!sensor) return true;
    const uint32_t q = sensor->unit.QuantityClass();
    if (q != k2200::kQuantityLength && q != k2200::kQuantityVoltage) return true;
    const uint8_t g = sensor->GetDcChannel();
    // Channel numbers from 4 upwards stand for no DC channel, which is not an error.
    if (g >= 4) return true;
    const k2200::ChannelSettings* dc = slot.GetDcChannel(g);
    // Both channels must describe the same probe, so unit and angle have to be exactly equal. The
    // sensitivity is compared only if the slot does not measure current.
    if (!dc || !(dc->unit == sensor->unit)) return false;
    if (!slot.DcInMilliampere() && dc->sensitivity != sensor->sensitivity) return false;
    if (dc->angle != sensor->angle) return false;
    if (!ConvertDcChannel(slot, target, *dc, gain, offset)) return false;
    *gapIndex = g;
    return true;
}

} // namespace SignalAnalysis
