/*
 * Turns readings of a known reference into correction constants and stores them in the board's
 * flash record once the operator agrees. In a writing mode CanStart reads the record, and the
 * first mode also makes sure the defaults are on the board. When the run stops, OnStopped calls
 * Evaluate, which fills that same record in memory, and offer_write asks and writes it. A
 * successful write moves the screen to its next mode; the last mode only measures. The record
 * member thus carries state from CanStart to OnStopped, so the mode must not change in between.
 */
#include "modules/calibration/CalibScreens.h"

#include <cmath>
#include <cstdio>

#include "core/buffers/DataBuffer.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/text/UnitCaption.h"
#include "core/texts/MenuSensorsSection.h"
#include "engine/devices/QR7Device.h"
#include "modules/calibration/TestScreenHost.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

namespace calibration {

namespace {

constexpr const char* kInvalidConstant = "Invalid calibration constant!";

// The format has to take its arguments in this order: text, number, value. It may stop early, as
// "%s %d: " in DrawChannels does, because C ignores surplus arguments. Results longer than 159
// characters are cut.
std::string formatted(const char* format, const std::string& text, int number, double value) {
    char buffer[160];
    snprintf(buffer, sizeof buffer, format, text.c_str(), number, value);
    return buffer;
}

std::string value_text(const ChannelReading& r) {
    return r.valid ? ui::NumberToText(r.value, 6, false, false, false, false) : std::string(ui::InvalidValueText);
}

// One channel's evaluated line: "%s %d: %g ", "WARNING" outside the limits.
std::string limit_line(const std::string& input, int channel, double shown, double lo, double hi) {
    std::string line = formatted("%s %d: %g ", input, channel, shown);
    // The negated range test also catches NaN, which fails both comparisons. With limits 0.5 and
    // 1.5 a gain of 1.6 is marked and 1.5 is not. The mark only informs the operator; whether
    // writing is offered depends on the evaluation's flags.
    if (!(shown >= lo && shown <= hi)) line += "WARNING";
    return line;
}

void set_mode_buttons(BtnPanel& b, const std::vector<const char*>& names, int mode, bool running) {
    for (size_t i = 0; i < names.size(); ++i)
        b.SetButtonStr(int(i), int(i) == mode ? &BtnIconSelectedMirrored : nullptr, names[i], !running);
    // Two names leave buttons 2 to 4 to be cleared, three names leave 3 and 4, so no earlier
    // caption stays beside the modes.
    for (size_t i = names.size(); i < 5; ++i) b.SetButtonStr(int(i), nullptr, std::string(), 0);
    for (int arrow : {10, 11, 13, 14}) b.SetButtonStr(arrow, nullptr, std::string(), 0);
}

// Asks to write, writes verified: true when the record is on the board.
bool offer_write(const CalibEvaluation& e, const char* question, const FlashCalibRecord& record,
                 TestPrompts& prompts) {
    // This test comes first because Evaluate can return early with writable still true.
    if (!e.complete) return false;
    if (!e.writable) {
        prompts.Lines(kInvalidConstant, e.lines);
        return false;
    }
    // The && keeps the write behind the operator's yes, and callers advance their mode only on a
    // verified write.
    return prompts.YesNo(question, e.Text()) && WriteFlashRecordVerified(record, prompts);
}

} // namespace

std::string CalibEvaluation::Text() const {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// Changes the record in memory only and appends to the text; CanStart decides whether the defaults
// go to the board. Comparing with 1.0f exactly works because a float holds 1.0 without rounding.
bool ResetAcGains(FlashCalibRecord& record, std::string& text) {
    bool changed = false;
    for (int ch = 0; ch < TestScreenMeas::kChannels; ++ch) {
        const float old = record.AcGain(ch);
        if (old == 1.0f) continue;
        record.SetAcGain(ch, 1.0f);
        changed = true;
        text += formatted("%s %d: cal = %g\n", k2200::texts::MenuSensors.Ac, ch + 1, old);
    }
    return changed;
}

bool ResetDcConstants(FlashCalibRecord& record, std::string& text) {
    bool changed = false;
    for (int ch = 0; ch < TestScreenMeas::kChannels; ++ch) {
        const float gain = record.DcGain(ch);
        // A channel is skipped only when both constants are at their defaults: gain 1 with an
        // offset count of 12 is still reset and listed.
        if (gain == 1.0f && record.DcOffsetCount(ch) == 0) continue;
        // Taken before the setters run, since the line has to name the old offset.
        const double offsetMv = record.DcOffsetMv(ch);
        record.SetDcGain(ch, 1.0f);
        record.SetDcOffsetCount(ch, 0);
        changed = true;
        char line[160];
        snprintf(line, sizeof line, "%s %d: cal = %g, off = %g\n", k2200::texts::MenuSensors.Dc.c_str(), ch + 1,
                 double(gain), offsetMv);
        text += line;
    }
    return changed;
}

bool ResetBatteryGain(FlashCalibRecord& record, std::string& text) {
    const float old = record.BatteryGain();
    if (old == 1.0f) return false;
    record.SetBatteryGain(1.0f);
    char line[80];
    snprintf(line, sizeof line, "battery: cal = %g\n", double(old));
    text += line;
    return true;
}

// The scale is linear: 0 gives 0 V, 32768 gives 4.275 V, and the largest word, 65535, stays just
// below 8.55 V. Dividing by 65536.0 rather than an integer keeps the fraction.
double BatteryVolts(uint16_t raw) { return raw / 65536.0 * 8.55; }

// ---- AC and DC ----

void TestScreenCalibMeas::SetMode(int m) {
    // A change during a run would have OnStopped evaluate the readings under a mode that CanStart
    // did not prepare.
    if (IsRunning()) return;
    mode = m;
    // Cleared before the repaint, so readings of the old mode are not shown under the new one.
    ClearBuffers();
    OnTimer();
}

void TestScreenCalibMeas::DrawChannels(const std::string& input) {
    std::array<std::string, kChannels> lines;
    for (int ch = 0; ch < kChannels; ++ch)
        lines[size_t(ch)] = formatted("%s %d: ", input, ch + 1, 0) + value_text(Reading(ch)) + " " + refUnitText;
    DrawLines(lines, true);
}

// ---- AC ----

TestScreenCalibAc::TestScreenCalibAc(TestScreenHost& host) : TestScreenCalibMeas(host) {
    MakeWidebandCells(10.0f, 32768, 8, 12800.0f);
    // Channel 0 supplies the unit for all channel lines and for the reference prompt; without a
    // buffer the text stays empty.
    if (Buffer(0)) refUnitText = k2200::format_unit(Buffer(0)->GetUnit(0));
}

void TestScreenCalibAc::SetupKeys() { set_mode_buttons(Host().Buttons(), {"Cals", "Meas"}, mode, IsRunning()); }

bool TestScreenCalibAc::CanStart() {
    TestPrompts& prompts = Host().Prompts();
    if (mode == 0) {
        if (!ReadFlashRecord(record, prompts)) return false;
        std::string text;
        // The defaults must reach the board before measuring, not just the record, so that the new
        // gain is not computed from readings an old gain has already corrected. A refusal or a
        // failed write keeps the run from starting.
        const bool notDefault = ResetAcGains(record, text);
        if (notDefault && !(prompts.YesNo("AC calibration constants are not default!!!\nWrite defaults?", text) &&
                            WriteFlashRecordVerified(record, prompts)))
            return false;
        if (!ConfirmReference(acRef, refUnitText, "ac ref", prompts)) return false;
    }
    SetAverages(uint32_t(ReadTestsInt("ac cal avgs", 8)));
    // Only a calibration run sets the measurement delay, while the averages above apply to both
    // modes.
    if (mode == 0) QR7Device::SetMeasurementDelay(ReadTestsInt("ac cal meas delay", 0));
    return true;
}

CalibEvaluation TestScreenCalibAc::Evaluate() {
    const double lo = ReadTestsReal("ac cal min", 0.5), hi = ReadTestsReal("ac cal max", 1.5);
    CalibEvaluation e;
    e.writable = true;
    for (int ch = 0; ch < kChannels; ++ch) {
        const ChannelReading r = Reading(ch);
        // One unusable channel ends the evaluation with complete still false. Gains of earlier
        // channels are already in the record by then, but offer_write turns the result down and
        // the next calibration start reads the record again.
        if (!r.Usable()) return e;
        float k = 0;
        // The gain is the reference divided by the reading: 100 against a reading of 98 gives
        // about 1.0204.
        const bool sound = FlashCalibRecord::GainFrom(acRef, r.value, k);
        std::string line = limit_line(k2200::texts::MenuSensors.Ac, ch + 1, k, lo, hi);
        // With the internal monitor the last channel keeps gain 1, and an unsound quotient there
        // does not block the other channels.
        if (ch == kChannels - 1 && Host().InternalMonitor()) {
            record.SetAcGain(ch, 1.0f);
        } else {
            // A single unsound gain blocks the whole write, because the record is written as one
            // piece.
            if (!sound) e.writable = false;
            else record.SetAcGain(ch, k);
        }
        e.lines.push_back(line);
    }
    e.complete = true;
    e.writable = e.writable && e.complete;
    return e;
}

void TestScreenCalibAc::OnStopped() {
    if (mode != 0) return;
    const CalibEvaluation e = Evaluate();
    // After a refused or failed write the mode stays 0, so the next start goes through the record
    // check and the reference prompt again.
    if (offer_write(e, "Write ac calibration constants?", record, Host().Prompts())) mode = 1;
}

void TestScreenCalibAc::Draw() { DrawChannels(k2200::texts::MenuSensors.Ac); }

// ---- DC ----

TestScreenCalibDc::TestScreenCalibDc(TestScreenHost& host) : TestScreenCalibMeas(host) {
    MakeCells([](k2200::DataCellTypeParam& p, int ch) {
        p.SetType(k2200::DataType::Dc, 0, true);
        p.subtype = k2200::QR7_Subtype::Measured;
        // get_if returns null when params holds another alternative; channel, unit and averages
        // are then left as they are.
        if (auto* d = std::get_if<k2200::DcParams>(&p.params)) {
            d->channel = uint8_t(ch);
            d->unit = k2200::member_unit(k2200::kUnitVolt, 4);
            d->avgnum = 32;
        }
    });
    if (Buffer(0)) refUnitText = k2200::format_unit(Buffer(0)->GetUnit(0));
}

void TestScreenCalibDc::SetupKeys() {
    set_mode_buttons(Host().Buttons(), {"Offs", "Cals", "Meas"}, mode, IsRunning());
}

bool TestScreenCalibDc::CanStart() {
    TestPrompts& prompts = Host().Prompts();
    if (mode == 0) {
        if (!ReadFlashRecord(record, prompts)) return false;
        std::string text;
        const bool notDefault = ResetDcConstants(record, text);
        if (notDefault && !(prompts.YesNo("DC calibration constants are not default!!!\nWrite defaults?", text) &&
                            WriteFlashRecordVerified(record, prompts)))
            return false;
        // With the inputs shorted the true voltage is 0, so whatever is read is the offset itself.
        if (!ConfirmText("SHORT ALL DC CHANNELS !!!", prompts)) return false;
    } else if (mode == 1) {
        // Read again so that the offsets written in mode 0 are part of the record when the new
        // gains are written. Nothing is reset in this mode.
        if (!ReadFlashRecord(record, prompts)) return false;
        if (!ConfirmReference(dcRef, refUnitText, "dc ref", prompts)) return false;
    }
    SetAverages(uint32_t(ReadTestsInt("dc cal avgs", 32)));
    if (mode != 2) QR7Device::SetMeasurementDelay(ReadTestsInt("dc cal meas delay", 0));
    return true;
}

CalibEvaluation TestScreenCalibDc::Evaluate() {
    CalibEvaluation e;
    e.writable = true;
    const bool offsets = mode == 0;
    // The limits apply to different quantities: an offset run checks the reading itself, a gain
    // run checks reference over reading.
    const double lo = offsets ? ReadTestsReal("dc off min", -1) : ReadTestsReal("dc cal min", 0.5);
    const double hi = offsets ? ReadTestsReal("dc off max", 1) : ReadTestsReal("dc cal max", 1.5);
    for (int ch = 0; ch < kChannels; ++ch) {
        const ChannelReading r = Reading(ch);
        if (!r.Usable()) return e;
        const bool fixed = ch == kChannels - 1 && Host().InternalMonitor();
        if (offsets) {
            int16_t count = 0;
            const bool sound = FlashCalibRecord::OffsetCountFromVolts(r.value, count);
            if (!fixed && !sound) e.writable = false;
            // A channel that is fixed or has no sound count gets offset 0; only the unsound one
            // also blocks the write.
            record.SetDcOffsetCount(ch, fixed || !sound ? 0 : count);
            e.lines.push_back(limit_line(k2200::texts::MenuSensors.Dc, ch + 1, r.value, lo, hi));
        } else {
            float k = 0;
            const bool sound = FlashCalibRecord::GainFrom(dcRef, r.value, k);
            // An unsound gain leaves the record's previous value in place and blocks the write. A
            // fixed channel is set to 1 and its line shows 1 as well.
            if (fixed) record.SetDcGain(ch, 1.0f);
            else if (sound) record.SetDcGain(ch, k);
            else e.writable = false;
            e.lines.push_back(limit_line(k2200::texts::MenuSensors.Dc, ch + 1, fixed ? 1.0 : k, lo, hi));
        }
    }
    e.complete = true;
    return e;
}

void TestScreenCalibDc::OnStopped() {
    if (mode == 2) return;
    const CalibEvaluation e = Evaluate();
    const char* question = mode == 0 ? "Write dc offsets?" : "Write dc calibration constants?";
    // The modes follow one another, 0 offsets, 1 gains, 2 measuring, so a confirmed write leads
    // straight to the next step. The question is chosen beforehand, while mode still names the
    // step just finished.
    if (offer_write(e, question, record, Host().Prompts())) mode += 1;
}

void TestScreenCalibDc::Draw() { DrawChannels(k2200::texts::MenuSensors.Dc); }

// ---- battery ----

TestScreenCalibBat::TestScreenCalibBat(TestScreenHost& host) : TestScreenStat(host) {}

void TestScreenCalibBat::OnCreate() { panel_.CreateChild(this, GetClientRect(), 0); }

void TestScreenCalibBat::OnSize(int cx, int cy) {
    plat::Window::OnSize(cx, cy);
    // A size message may come before OnCreate has made the panel.
    if (panel_.IsCreated()) panel_.MoveWindow({0, 0, cx, cy});
}

void TestScreenCalibBat::SetupKeys() {
    set_mode_buttons(Host().Buttons(), {"Cals", "Meas"}, measMode, IsRunning());
}

void TestScreenCalibBat::SetMode(int m) {
    if (IsRunning()) return;
    measMode = uint8_t(m);
    // Drops the old reading, so that neither Draw nor Evaluate takes it for one of the new mode.
    values_ = StatValues();
    OnTimer();
}

bool TestScreenCalibBat::CanStart() {
    // Measuring writes nothing, so it needs neither the record nor a reference.
    if (measMode != 0) return true;
    TestPrompts& prompts = Host().Prompts();
    if (!ReadFlashRecord(record, prompts)) return false;
    std::string text;
    if (ResetBatteryGain(record, text)) {
        if (!(prompts.YesNo("Battery calibration constants is not default!!!\nWrite default?", text) &&
              WriteFlashRecordVerified(record, prompts)))
            return false;
    }
    return ConfirmReference(batRef, refUnitText, "battery ref", prompts);
}

CalibEvaluation TestScreenCalibBat::Evaluate() {
    CalibEvaluation e;
    if (values_.count <= 0) return e;
    const double lo = ReadTestsReal("battery cal min", 0.5), hi = ReadTestsReal("battery cal max", 1.5);
    float k = 0;
    e.complete = true;
    // The gain comes from the voltage of the raw word: 49152 is 6.4125 V, and a reference of 7.4 V
    // then gives about 1.154. An unsound result leaves the record's gain untouched.
    e.writable = FlashCalibRecord::GainFrom(batRef, BatteryVolts(values_.batteryRaw), k);
    if (e.writable) record.SetBatteryGain(k);
    char text[80];
    snprintf(text, sizeof text, "battery: %g ", double(k));
    std::string line = text;
    if (!(k >= lo && k <= hi)) line += "WARNING";
    e.lines.push_back(line);
    return e;
}

void TestScreenCalibBat::OnStopped() {
    if (measMode != 0) return;
    const CalibEvaluation e = Evaluate();
    if (offer_write(e, "Write battery calibration constant?", record, Host().Prompts())) measMode = 1;
}

void TestScreenCalibBat::Draw() {
    int lineHeight = 0;
    const std::string line = "Vbat: " + ui::BatteryVoltageToText({BatteryVolts(values_.batteryRaw)});
    if (DrawCentredLines(panel_, {line}, {}, lineHeight)) panel_.Show();
    // One reading is evaluated in calibration mode.
    if (measMode == 0 && values_.count > 0 && IsRunning()) Stop();
}

} // namespace calibration
