/*
 * Drives three service screens that show live hardware readings. The ICP screen pushes its on/off
 * selection to the instrument and host, checks each input against limits for its state, and moves
 * to the next selection after every stop. The strobe and temperature screens keep a request that
 * their base class shares with them and draw from the values received. Both of these use the same
 * pair of displays, created once and placed again on every resize.
 */
#include "modules/calibration/HardwareScreens.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "core/buffers/DataBuffer.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/sensors/Sensor.h"
#include "core/texts/MenuSensorsSection.h"
#include "modules/calibration/CalibScreens.h"
#include "modules/calibration/TestScreenHost.h"
#include "settings/instrument/Instrument.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TextExtent.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

namespace calibration {

// Words above 0x7FFF are errors, and 0xE12C is also marked as a bus error. Others count in steps
// of 0.02 from absolute zero: 15000 gives 300 - 273.15 = 26.85 degrees Celsius.
std::string BoardTemperatureText(uint16_t raw) {
    ui::BoardTemperatureReading r;
    r.status = raw;
    r.busError = raw == 0xE12C;
    r.error = raw > 0x7FFF;
    r.temperature = raw * 0.02 - 273.15;
    return ui::BoardTemperatureToText(r);
}

void CreateStatDisplays(plat::Window& parent, CGraphDisplay& background, CGraphDisplay& text,
                        const std::string& widest) {
    const plat::Rect client = parent.GetClientRect();
    const GuiResources& g = GuiResources::Global();
    background.CreateChild(&parent, client, 0);
    text.font = &g.fontRange.Get(29);
    text.textColour = g.colTextNotSelected;
    text.framed = false;
    text.fitFont = true; // a smaller font of the range where font 29 does not fit
    text.format = plat::DT_CENTER | plat::DT_VCENTER;
    text.CreateChild(&parent, client, 0);
    // Both displays must exist by now, because placing does nothing until they are created.
    PlaceStatDisplays(background, text, client.Width(), client.Height(), widest);
}

void PlaceStatDisplays(CGraphDisplay& background, CGraphDisplay& text, int cx, int cy, const std::string& widest) {
    // A resize that arrives before the displays are created is ignored; CreateStatDisplays places
    // them afterwards.
    if (!background.IsCreated() || !text.IsCreated()) return;
    background.MoveWindow({0, 0, cx, cy});
    // Font 29, or the largest of the range in which three lines fit inside
    // the background's frame and the widest line between the insets.
    const FontRange& range = GuiResources::Global().fontRange;
    // Tries the fonts from index 29 downwards and stops at the first that fits in both directions.
    // If none fits, the font of index 0 stays selected.
    for (int i = 29; i >= 0; --i) {
        text.font = &range.Get(i);
        if (text.GetHeightForLines(3) <= cy - 6 && utils::GetTextExtentFont(*text.font, widest).cx <= cx - 12) break;
    }
    // The height is taken after the loop because it depends on the chosen font. With cy 240 and
    // three lines of 90 pixels in total, top is 75 and the text spans 75 to 165.
    const int h = std::min(text.GetHeightForLines(3), cy);
    const int top = (cy - h) / 2;
    text.MoveWindow({6, top, cx - 6, top + h});
}

// ---- ICP ----

TestScreenIcp::TestScreenIcp(TestScreenHost& host) : TestScreenMeas(host) {
    MakeWidebandCells(0.0f, 65536, 1, 25600.0f);
}

void TestScreenIcp::SetupKeys() {
    BtnPanel& b = Host().Buttons();
    bool all = true;
    for (int ch = 0; ch < kChannels; ++ch) {
        char caption[48];
        snprintf(caption, sizeof caption, "%s %d", k2200::texts::MenuSensors.Ac.c_str(), ch + 1);
        b.SetButtonStr(ch, icpOn[size_t(ch)] ? &BtnIconSelectedMirrored : nullptr, caption, 1);
        all = all && icpOn[size_t(ch)];
    }
    // ALL is marked only while every input is on, which is also the state in which pressing it
    // switches them all off.
    b.SetButtonStr(4, all ? &BtnIconSelectedMirrored : nullptr, "ALL", 1);
    for (int arrow : {10, 11, 13, 14}) b.SetButtonStr(arrow, nullptr, std::string(), 0);
}

void TestScreenIcp::Toggle(int channel) {
    // The selection is frozen during a run, so the limits in IsAlarm keep matching the supply
    // state being measured.
    if (IsRunning()) return;
    icpOn[size_t(channel)] = !icpOn[size_t(channel)];
    OnShow();
}

void TestScreenIcp::OnButton4() {
    if (IsRunning()) return;
    bool anyOff = false;
    for (bool on : icpOn) anyOff = anyOff || !on;
    // With at least one input off, all go on; only when all are on do they go off. Inputs 1 and 3
    // on therefore become all on, and the next press clears them.
    icpOn.fill(anyOff);
    OnShow();
}

void TestScreenIcp::OnShow() {
    for (int ch = 0; ch < kChannels; ++ch) {
        const k2200::Sensor sensor(icpOn[size_t(ch)], 1.0f, k2200::member_unit(k2200::kUnitVolt, 5));
        Instrument::Global().SetAcChannel(uint32_t(ch), &sensor);
    }
    // Called once, after every channel has its new sensor, so the host acts on the complete
    // selection.
    Host().SetBoardChannels();
}

bool TestScreenIcp::CanStart() {
    // The limits are looked up again at each start, with the present value as the default, so a
    // key without a setting keeps its limit.
    icpOnLow = ReadTestsReal("icp on low limit", icpOnLow);
    icpOnHigh = ReadTestsReal("icp on high limit", icpOnHigh);
    icpOffLow = ReadTestsReal("icp off low limit", icpOffLow);
    icpOffHigh = ReadTestsReal("icp off high limit", icpOffHigh);
    return true;
}

// The index in which is meaningful only when exactly one input is on. Input 2 alone becomes input
// 3 alone; input 4 alone becomes all on. From there further stops change nothing, and the keys
// must be used to begin the sequence again.
void TestScreenIcp::AdvanceSelection() {
    int on = 0, which = -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (icpOn[size_t(ch)]) {
            ++on;
            which = ch;
        }
    if (on == 0) {
        icpOn[0] = true;
    } else if (on == 1) {
        icpOn[size_t(which)] = false;
        if (which + 1 < kChannels) icpOn[size_t(which + 1)] = true;
        else icpOn.fill(true);
    }
}

void TestScreenIcp::OnStopped() {
    // Advancing before OnShow applies the next selection at once, so repeated start and stop walks
    // through the inputs.
    AdvanceSelection();
    OnShow();
}

bool TestScreenIcp::IsAlarm(int channel, double valueMv) const {
    if (ui::IsInvalidForDisplay(valueMv)) return false;
    // The bounds themselves pass. With the initial limits, 0.3 mV is an alarm in both states:
    // below 1.0 when on and above 0.2 when off.
    if (icpOn[size_t(channel)]) return !(valueMv >= icpOnLow && valueMv <= icpOnHigh);
    return !(valueMv >= icpOffLow && valueMv <= icpOffHigh);
}

void TestScreenIcp::Draw() {
    std::array<std::string, kChannels> lines;
    std::array<bool, kChannels> alarm{};
    for (int ch = 0; ch < kChannels; ++ch) {
        // One reading serves both the text and the alarm, so the two agree. An invalid reading
        // shows the placeholder text and raises no alarm.
        const ChannelReading r = Reading(ch);
        char head[48];
        snprintf(head, sizeof head, "%s %d: ", k2200::texts::MenuSensors.Ac.c_str(), ch + 1);
        const std::string value = r.valid ? ui::NumberToText(r.value, 6, false, false, false, false)
                                          : std::string(ui::InvalidValueText);
        lines[size_t(ch)] = head + value + " mV";
        alarm[size_t(ch)] = r.valid && IsAlarm(ch, r.value);
    }
    DrawLines(lines, false, [&](int ch) { return alarm[size_t(ch)]; });
}

// ---- strobe ----

TestScreenStrobo::TestScreenStrobo(TestScreenHost& host) : TestScreenStat(host) {
    request_.tachoMode = false;
    request_.frequency = 1.0f;
}

namespace {
// The widest lines the two screens show.
constexpr const char* kStrobeWidest = "6660 RPM";
// This error line sets the font size for all three lines, so the size does not change as readings
// come and go.
constexpr const char* kTemperatureWidest = "Tout: error I2C (0xe12c)";
} // namespace

void TestScreenStrobo::OnCreate() { CreateStatDisplays(*this, background_, text_, kStrobeWidest); }
void TestScreenStrobo::OnSize(int cx, int cy) {
    plat::Window::OnSize(cx, cy);
    PlaceStatDisplays(background_, text_, cx, cy, kStrobeWidest);
}

float TestScreenStrobo::Clamp(float hz) {
    if (!(hz >= kMinHz)) return kMinHz; // below, or not a number
    return hz > kMaxHz ? kMaxHz : hz;
}

void TestScreenStrobo::SetupKeys() {
    BtnPanel& b = Host().Buttons();
    b.SetButtonStr(0, nullptr, "RPM", 1);
    b.SetButtonStr(1, nullptr, "Hz", 1);
    b.SetButtonStr(2, nullptr, "TACHO", 1);
    b.SetButtonStr(3, nullptr, std::string(), 0);
    b.SetButtonStr(4, nullptr, std::string(), 0);
    // In tacho mode the arrows and their step texts are blanked, because the frequency is then
    // measured rather than set.
    if (request_.tachoMode) {
        for (int arrow : {10, 11, 13, 14}) b.SetButtonStr(arrow, nullptr, std::string(), 0);
        Host().HideInfoTexts();
    } else {
        b.SetButtonStr(14, &BtnIconUp, std::string(), 1);
        b.SetButtonStr(11, &BtnIconUp, std::string(), 1);
        b.SetButtonStr(13, &BtnIconDown, std::string(), 1);
        b.SetButtonStr(10, &BtnIconDown, std::string(), 1);
        Host().ShowInfoTexts("Hz", "RPM");
    }
}

// The factor converts between Hz and the unit shown: 1500 entered as RPM is divided by 60 and
// gives 25 Hz. Cancelling leaves the mode and frequency as they were; confirming also leaves tacho
// mode.
void TestScreenStrobo::Edit(const char* title, float factor) {
    std::string text = ui::NumberToText(double(request_.frequency) * factor, 3, true, false, false, false);
    if (!Host().Prompts().EditNumber(title, text, 7)) return;
    for (char& c : text)
        if (c == ',') c = '.';
    // Text that is not a number reads as 0, which Clamp raises to 1 Hz. An entry of 9000 RPM would
    // be 150 Hz and is held at 111.
    const float entered = std::strtof(text.c_str(), nullptr);
    request_.tachoMode = false;
    request_.frequency = Clamp(entered / factor);
    SendRequest();
    Draw();
}

void TestScreenStrobo::OnButton2() {
    request_.tachoMode = true;
    SendRequest();
    Draw();
}

// Leaves the mode alone. The arrow keys step from the stored frequency, so at 111 Hz a further
// step up stays at 111.
void TestScreenStrobo::Set(float hz) {
    request_.frequency = Clamp(hz);
    SendRequest();
    Draw();
}

double TestScreenStrobo::ShownFrequency() const {
    if (!request_.tachoMode) return request_.frequency;
    // A period of 0 has no frequency and shows 0, which also avoids the division. A period of
    // 6291456 counts gives 2 Hz, drawn as 120 RPM.
    return values_.period == 0 ? 0.0 : kPeriodClock / values_.period;
}

void TestScreenStrobo::Draw() {
    background_.SetText(std::string());
    const double hz = ShownFrequency();
    // Exactly three lines, the number PlaceStatDisplays makes room for; a fourth would need a
    // change there.
    const std::string text = std::string(request_.tachoMode ? "TACHO" : "USER") + "\n" +
                             ui::NumberToText(hz, 3, true, false, false, false) + " Hz\n" +
                             ui::NumberToText(hz * 60, 3, true, false, false, false) + " RPM";
    text_.SetText(text);
}

// ---- temperature and battery ----

TestScreenTmprAndBat::TestScreenTmprAndBat(TestScreenHost& host) : TestScreenStat(host) {
    request_.tachoMode = false;
    // Set directly rather than through the strobe screen's Clamp, which would turn 0 into 1 Hz.
    request_.frequency = 0.0f;
}

void TestScreenTmprAndBat::OnCreate() { CreateStatDisplays(*this, background_, text_, kTemperatureWidest); }
void TestScreenTmprAndBat::OnSize(int cx, int cy) {
    plat::Window::OnSize(cx, cy);
    PlaceStatDisplays(background_, text_, cx, cy, kTemperatureWidest);
}

void TestScreenTmprAndBat::Draw() {
    background_.SetText(std::string());
    // Each word is converted on its own, so an error in one sensor leaves the other lines
    // readable.
    text_.SetText("Tin: " + BoardTemperatureText(values_.temperature1Raw) + "\nTout: " +
                  BoardTemperatureText(values_.temperature2Raw) +
                  "\nVbat: " + ui::BatteryVoltageToText({BatteryVolts(values_.batteryRaw)}));
}

} // namespace calibration
