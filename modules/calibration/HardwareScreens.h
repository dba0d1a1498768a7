#pragma once
// The service screens that check the hardware without writing to it: the ICP
// supply switching of each input, the stroboscope output (a set frequency or
// following the tacho input) and the internal temperatures and battery.
#include <array>
#include <string>

#include "modules/calibration/TestScreen.h"

namespace calibration {

class TestScreenIcp : public TestScreenMeas {
public:
    explicit TestScreenIcp(TestScreenHost& host);
    std::string GetTitle() const override { return "ICP Separation"; }
    void SetupKeys() override;
    void OnButton0() override { Toggle(0); }
    void OnButton1() override { Toggle(1); }
    void OnButton2() override { Toggle(2); }
    void OnButton3() override { Toggle(3); }
    void OnButton4() override;
    // Applies the selection to the instrument and the boards.
    void OnShow() override;
    bool CanStart() override;
    void OnStopped() override;
    bool IgnoreIcpErrors() const override { return true; }
    void Draw() override;

    // Off, then 1, 2, 3, 4 alone, then all; more than one on stays.
    void AdvanceSelection();
    // A reading outside its channel's range (a missing one never is).
    bool IsAlarm(int channel, double valueMv) const;

    std::array<bool, kChannels> icpOn{};
    double icpOnLow = 1.0, icpOnHigh = 12000.0, icpOffLow = 0.0, icpOffHigh = 0.2;

private:
    void Toggle(int channel);
};

class TestScreenStrobo : public TestScreenStat {
public:
    static constexpr float kMinHz = 1.0f, kMaxHz = 111.0f;
    // Board clock counts per second of the tacho period.
    static constexpr double kPeriodClock = 12582912.0;

    explicit TestScreenStrobo(TestScreenHost& host);
    std::string GetTitle() const override { return "Strobo"; }
    void SetupKeys() override;
    void OnButton0() override { Edit("RPM", 60.0f); }
    void OnButton1() override { Edit("Hz", 1.0f); }
    void OnButton2() override;
    void OnKeyUp() override { Set((60 * request_.frequency + 1) / 60); }
    void OnKeyDown() override { Set((60 * request_.frequency - 1) / 60); }
    void OnKeyLeft() override { Set(request_.frequency + 1); }
    void OnKeyRight() override { Set(request_.frequency - 1); }
    void Draw() override;

    // Within 1 and 111 Hz; a value that is not a number gives 1 Hz.
    static float Clamp(float hz);
    // The frequency shown: the set one, or in tacho mode the measured one.
    double ShownFrequency() const;
    const std::string& Text() const { return text_.text; }

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;

private:
    void Edit(const char* title, float factor);
    void Set(float hz);
    CGraphDisplay background_, text_;
};

class TestScreenTmprAndBat : public TestScreenStat {
public:
    explicit TestScreenTmprAndBat(TestScreenHost& host);
    std::string GetTitle() const override { return "Temperature / Battery"; }
    void SetupKeys() override { DisableOwnButtons(); }
    void Draw() override;
    const std::string& Text() const { return text_.text; }
    CGraphDisplay& TextDisplay() { return text_; }

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;

private:
    CGraphDisplay background_, text_;
};

// The board's temperature word as text.
std::string BoardTemperatureText(uint16_t raw);
// The two displays of the statistics screens: the background over the
// client area, the text display inset 6 pixels, three lines high, centred;
// widest is the widest line the screen shows.
void PlaceStatDisplays(CGraphDisplay& background, CGraphDisplay& text, int cx, int cy, const std::string& widest);
void CreateStatDisplays(plat::Window& parent, CGraphDisplay& background, CGraphDisplay& text,
                        const std::string& widest);

} // namespace calibration
