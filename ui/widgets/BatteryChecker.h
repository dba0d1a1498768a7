#pragma once
// The charge of the instrument's battery in a corner of the main window: a drawn
// symbol in the small display mode, pictures in the larger ones. Watches for a
// critically low charge (the symbol blinks, the log says so) and lets screens
// refuse to start a measurement while the battery is low. One exists, made by
// the main window; it reads the power status on each power broadcast.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Desktop.h"
#include "ui/pictures/MemBitmap.h"
#include "ui/widgets/DoubleBuffer.h"

class ClockBar;

// One battery picture: shown from threshold percent on.
struct BatteryPicture {
    int threshold = 0;
    std::string suffix;
    std::unique_ptr<ui::MemBitmap> picture;
};
// "10!.bmp" (blink partner of "10.bmp"), "10.bmp", "25.bmp", "50.bmp", "75.bmp", "100.bmp".
std::array<BatteryPicture, 6>& BatteryPictures();

class BatteryChecker : public CWndDoubleBuffer {
public:
    static constexpr std::uintptr_t kTimerId = 1;
    static constexpr std::uint32_t kBlinkMs = 500;
    static constexpr plat::Color kPictureKey = plat::RGB(150, 123, 21);
    // The screenshot request to the main window.
    static constexpr std::uint32_t kScreenshotMessage = 0x8025;

    // Asks the user: title, text, button mask; returns the answer bit. Installed
    // by the dialogs (the message box).
    using MessageBoxFn = std::function<int(const std::string& title, const std::string& text, unsigned mask)>;
    static void SetMessageBox(MessageBoxFn fn);

    // The right edge of the key panel's bottom strip in the hardware-key mode
    // (the key panel tells); negative without one.
    static void SetKeyStripRight(int right);

    // Reads the levels, loads the pictures, places and creates the window.
    bool Create(plat::Window* parent, const ClockBar* clockBar);
    // Reads the desktop's power status and updates.
    void Poll();
    void Update(int percent, bool charging, bool plugged, bool present);
    // With the alarm on: asks (mask 0x110, true for the answer 0x100) or tells
    // (confirm button 0x20, true). False without the alarm. Screens do not start
    // a measurement on true.
    bool WarnIfLow(bool ask);
    bool IsLow();

    int Percent() const { return percent; }
    bool LowAlarm() const { return lowAlarm; }
    bool BlinkOff() const { return blinkOff; }
    int PictureIndex() const { return pictureIndex; }
    int CriticalLevel() const { return criticalLevel; }
    int ShutdownLevel() const { return shutdownLevel; }
    const plat::Rect& BodyRect() const { return bodyRect; }
    const plat::Rect& LevelRect() const { return levelRect; }
    const plat::Rect& TipRect() const { return tipRect; }

    static constexpr int kGreenAbove = 30;
    static constexpr int kYellowAbove = 10;

protected:
    void Draw(plat::Dc& dc) override;
    void OnTimer(std::uintptr_t id) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;

private:
    void DrawBattery();

    bool blinkOff = false;
    bool pictureMode = false;
    bool statusMode = false;
    int pictureIndex = -1;
    plat::PowerStatus powerStatus;
    plat::Rect bodyRect, levelRect, tipRect;
    int percent = -1;
    plat::Font percentFont;
    std::string percentText;
    bool present = false;
    bool charging = false;
    bool plugged = false;
    bool lowAlarm = false;
    int criticalLevel = 6;
    int shutdownLevel = 4;
    const plat::Font* statusFont = nullptr;
};

// The checker of the main window (null until it is made).
extern BatteryChecker* TheBatteryChecker;
