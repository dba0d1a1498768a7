#pragma once
// What the program and the device are: version, build and install time, the
// working drive and the data disc, the battery (refreshed every second), the
// processor and the calibration dates. From it the log files go to the data
// disc and the boards' identification is shown. Two service functions hide
// in it: an unlock sequence for a development test function, and (instrument
// keys, interface board fitted) a repair prompt that asks for an access code.
// The codes and sequences come from the owner-only service file; with none
// configured both stay off.
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "settings/store/ServiceCodes.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/widgets/MyStaticDisplay.h"

class AboutDlg : public MyDialog {
public:
    static constexpr std::uintptr_t kBatteryTimer = 10;
    static constexpr int kRows = 11;

    // The calibration date and expiry texts; empty texts hide the rows. The
    // calibration bench fills it.
    static std::function<std::pair<std::string, std::string>()>& CalibrationDates();
    // The keyboard test and window-position dialogs; nothing while empty.
    static std::function<void()>& KeyboardTest();
    static std::function<void()>& WindowPosition();

    AboutDlg();
    ~AboutDlg() override;

    // The file "kontrola.flg" is on the data disc.
    bool windowPosAllowed = false;
    int sequencePos = 0;
    bool extifUpdateRequested = false;
    bool extifTestRequested = false;
    // Loaded from the service file by the constructor; tests replace them.
    ServiceCodes codes;

    void ExportLogs();
    // The boards' identification and the extra hardware text; empty when none.
    static std::string HwInfoText();
    void ShowHwInfo();
    void UpdateBattery();
    // The battery text of a power state.
    static std::string BatteryText(int percent, bool charging);

    const MyStaticDisplay& Label(int row) const { return labels_[static_cast<size_t>(row)]; }
    const MyStaticDisplay& Value(int row) const { return values_[static_cast<size_t>(row)]; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t id) override;
    // The questions and the code entry (tests answer them).
    virtual bool Ask(const std::string& caption, const std::string& text);
    virtual bool EnterCode(std::string& code);

private:
    bool UnlockKey(int vk);
    void RepairPrompt();

    std::array<MyStaticDisplay, kRows> labels_;
    std::array<MyStaticDisplay, kRows> values_;
    MyStaticDisplay* batteryStatic_ = nullptr;
};
