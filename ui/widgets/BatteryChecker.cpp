/*
 * Shows the battery's charge as a picture, a drawn battery or lines of status text, and raises a
 * blinking alarm when the charge is low. Create chooses the form and place from the settings, then
 * Poll reads the desktop's power status and hands it to Update, which alone starts and stops the
 * alarm and redraws when something visible changed. While the alarm is on, its timer both blinks
 * the battery and polls again. Drawing goes through DrawBattery into the memory context.
 */
#include "ui/widgets/BatteryChecker.h"

#include <algorithm>
#include <cstdlib>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/MessagesSection.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/ClockBar.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

BatteryChecker* TheBatteryChecker = nullptr;

namespace {

// Empty until SetMessageBox is called; WarnIfLow checks for that before it calls the function.
BatteryChecker::MessageBoxFn& message_box() {
    static BatteryChecker::MessageBoxFn fn;
    return fn;
}

// A negative value means no key strip. Create reads it once, so a later change does not move an
// existing window.
int& key_strip_right() {
    static int right = -1;
    return right;
}

// A whole decimal number, or the default when the text is none.
int battery_level_or(const std::string& text, int fallback) {
    if (text.empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "6" is taken, "6%" gives the default. The range test also
    // catches the limits strtol returns on overflow.
    if (end == text.c_str() || *end != '\0' || v < -1000 || v > 1000) return fallback;
    return static_cast<int>(v);
}

const char* battery_yes_no(bool b) { return b ? "yes" : "no"; }

} // namespace

std::array<BatteryPicture, 6>& BatteryPictures() {
    static std::array<BatteryPicture, 6> pictures = [] {
        std::array<BatteryPicture, 6> p;
        // The first two entries share threshold 0 and form the blinking pair. Otherwise the
        // highest threshold not above the charge wins: 42 percent takes the entry with 30.
        const int thresholds[6] = {0, 0, 10, 30, 50, 75};
        const char* suffixes[6] = {"10!.bmp", "10.bmp", "25.bmp", "50.bmp", "75.bmp", "100.bmp"};
        for (size_t i = 0; i < p.size(); ++i) {
            p[i].threshold = thresholds[i];
            p[i].suffix = suffixes[i];
            p[i].picture = std::make_unique<ui::MemBitmap>();
        }
        return p;
    }();
    return pictures;
}

void BatteryChecker::SetMessageBox(MessageBoxFn fn) { message_box() = std::move(fn); }
void BatteryChecker::SetKeyStripRight(int right) { key_strip_right() = right; }

bool BatteryChecker::Create(plat::Window* parent, const ClockBar* clockBar) {
    if (!parent) return false;
    const BatteryLevels& levels = ModuleSettings::Global().battery;
    criticalLevel = battery_level_or(levels.critical, 6);
    shutdownLevel = battery_level_or(levels.shutdown, 4);
    lowAlarm = charging = blinkOff = false;
    // No reading from Poll is negative, so the first one always differs and Update cannot return
    // early.
    percent = -1;
    const int mode = DisplaySettings::Global().displayMode;
    pictureMode = mode > 0;
    const ScreenMetrics& m = ScreenMetrics::Global();
    const plat::Rect c = parent->GetClientRect();
    auto& pictures = BatteryPictures();
    if (pictureMode) {
        pictureIndex = -1;
        // A picture that fails to load is released and left empty; the window is created all the
        // same.
        const std::string folder = k2200::path_join(AppPaths::BmpDir(), mode > 1 ? "battery2" : "battery");
        for (auto& p : pictures)
            if (!p.picture->LoadBmp(k2200::path_join(folder, p.suffix))) p.picture->Release();
    }
    const int keyStrip = key_strip_right();
    statusMode = InstrumentGlobals::Global().batteryShowStatus;
    plat::Rect r;
    if (statusMode && clockBar) {
        // The bar supplies top and bottom; the branches below replace only left and right.
        r = clockBar->GetWindowRect();
        if (mode == 1) {
            r.left = m.rightButtonRects[4].left;
            r.right = c.right - 1;
        } else if (mode == 2) {
            r.left = keyStrip >= 0 ? keyStrip : m.workArea.left;
            r.right = m.workArea.right - 1;
        } else {
            r.left = m.bottomButtonRects[4].right;
            r.right = c.right - 1;
        }
        statusFont = clockBar->BarFont();
    } else {
        const int right = (mode > 1 ? m.workArea.right : c.right) - 1;
        const int bottom = c.bottom - 3;
        if (pictureMode) {
            const plat::Size s = pictures[0].picture->GetSize();
            r = {right - s.cx, bottom - s.cy, right, bottom};
            // A picture that would reach over the key strip is centred between the strip and the
            // right edge instead: with the strip at 700, right 799 and width 120, it runs from 689
            // to 809.
            if (keyStrip >= 0 && r.left < keyStrip) {
                r.left = (keyStrip + right) / 2 - s.cx / 2;
                r.right = r.left + s.cx;
            }
        } else {
            const int a = 2 * (right - m.bottomButtonRects[4].right) / 3;
            const int a2 = 2 * (right - m.workArea.right) / 3;
            const int h = 2 * (bottom - m.rightButtonRects[4].bottom) / 3;
            const int h2 = 2 * (bottom - m.workArea.bottom) / 3;
            // The battery takes two thirds of the narrower gaps beside and below the buttons and
            // work area, held at 3 to 1. A width of 90 with a height of 40 gives 90 by 30; with a
            // height of 20 it gives 60 by 20.
            const int w = std::min(a, a2), v = std::min(h, h2);
            if (3 * v > w)
                r = {right - w, bottom - w / 3, right, bottom};
            else
                r = {right - 3 * v, bottom - v, right, bottom};
        }
    }
    // A window of no size still exists, so updates and the alarm keep working.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    if (!CreateChild(parent, r, 0)) return false;
    const int h = r.Height(), w = r.Width();
    percentFont = GuiResources::FontPixels(GuiResources::Global().faceName, std::max(h, 1), false);
    // The tip sits left of the body and is half as high: for a height of 20 it covers x 0 to 5 and
    // y 5 to 15, and the body starts at x 5.
    tipRect = {0, h / 2 - h / 4, h / 4, h / 2 + h / 4};
    bodyRect = levelRect = {h / 4, 0, w, h};
    // Comes last because the drawing it triggers needs the window, the font and the rectangles set
    // above.
    Poll();
    return true;
}

void BatteryChecker::Poll() {
    plat::Desktop* d = plat::Desktop::Current();
    if (!d) return;
    powerStatus = d->GetPowerStatus();
    // An unknown charge reads as full; an unknown line status as plugged.
    const int p = powerStatus.batteryPercent < 0 ? 100 : std::min(powerStatus.batteryPercent, 100);
    Update(p, powerStatus.charging, powerStatus.onMains, powerStatus.batteryPresent);
}

void BatteryChecker::Update(int newPercent, bool newCharging, bool newPlugged, bool newPresent) {
    // The remaining seconds are not compared, so the status text shows new ones only when one of
    // these four values changes or the alarm redraws.
    if (newPercent == percent && newCharging == charging && newPlugged == plugged && newPresent == present) return;
    percent = newPercent;
    charging = newCharging;
    plugged = newPlugged;
    present = newPresent;
    k2200::app_log().Logf(0, "battery: %d%%, charging: %s, plugged: %s, battery: %s", percent, battery_yes_no(charging),
                          battery_yes_no(plugged), battery_yes_no(present));
    percentText = std::to_string(percent);
    // The level grows from the right, away from the tip: a body 50 wide at 40 percent is filled
    // for 20 pixels. At least 5 pixels stay filled, even at 0 percent.
    levelRect.left = levelRect.right - std::max(5, bodyRect.Width() * percent / 100);
    // Acting only on a change of state sets the timer and logs once per alarm. With a critical
    // level of 6, the alarm starts at 6 percent without charging and ends at 7 percent or when
    // charging begins. Clearing blinkOff keeps the battery from staying hidden.
    if (lowAlarm && (percent > criticalLevel || charging)) {
        KillTimer(kTimerId);
        blinkOff = false;
        lowAlarm = false;
        k2200::app_log().Logf(0, "battery low stopped");
    } else if (!lowAlarm && percent <= criticalLevel && !charging) {
        lowAlarm = true;
        SetTimer(kTimerId, kBlinkMs);
        k2200::app_log().Logf(0, "battery low");
    }
    if (pictureMode && !statusMode) {
        const auto& pictures = BatteryPictures();
        // In picture mode a new charge that maps to the same picture needs no redraw, such as 42
        // falling to 41. The search stops at 1 because Draw alone switches to entry 0.
        int index = 1;
        for (int i = 5; i >= 1; --i)
            if (pictures[static_cast<size_t>(i)].threshold <= percent) {
                index = i;
                break;
            }
        if (index == pictureIndex) return;
        pictureIndex = index;
    }
    DrawBattery();
}

// Polls first so the answer rests on the present charge. Without an alarm the result is false.
// With ask the user's answer decides; otherwise the message is shown and the result is true
// whatever the answer.
bool BatteryChecker::WarnIfLow(bool ask) {
    Poll();
    if (!lowAlarm) return false;
    const MessageBoxFn& box = message_box();
    if (!box) {
        // Nobody to ask: a low battery refuses the start.
        k2200::app_log().Logf(0, "battery low: no message box to ask");
        return true;
    }
    const std::string& title = k2200::texts::Messages.BatteryLow;
    if (ask) return box(title, std::string(), 0x110) == 0x100;
    box(title, std::string(), 0x20);
    return true;
}

// no program calls this: nothing asks for the low-battery alarm on its own
bool BatteryChecker::IsLow() {
    Poll();
    return lowAlarm;
}

void BatteryChecker::OnTimer(std::uintptr_t id) {
    if (id != kTimerId) return;
    // The poll after drawing notices a charger within one blink period; Update then ends the alarm
    // and redraws the battery if it was hidden.
    blinkOff = !blinkOff;
    if (percent > criticalLevel || charging) blinkOff = false;
    DrawBattery();
    Poll();
}

void BatteryChecker::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    (void)client, (void)keys;
    // The double click only posts a message to the main window, so the work starts from its
    // message handling and not inside this mouse handler.
    if (msg != plat::WM_LBUTTONDBLCLK || InstrumentGlobals::Global().screenshotOnBattery <= 0) return;
    if (plat::Window* main = utils::GetMainWindow())
        if (plat::Desktop* d = plat::Desktop::Current()) d->Post(main->GetHandle(), kScreenshotMessage);
}

void BatteryChecker::DrawBattery() {
    if (!memDC) return;
    Draw(*memDC);
    Invalidate();
}

void BatteryChecker::Draw(plat::Dc& dc) {
    const GuiResources& res = GuiResources::Global();
    dc.FillRect(clientRect, res.brLook[15]);
    if (statusMode && statusFont) {
        dc.SelectFont(*statusFont);
        dc.SetTextColor(res.lookColor[16]);
        dc.SetBkMode(plat::BkMode::Transparent);
        const unsigned f = plat::DT_SINGLELINE | plat::DT_BOTTOM | plat::DT_RIGHT;
        plat::Rect r = clientRect;
        char line[96];
        std::snprintf(line, sizeof line, "%ds, %ds", powerStatus.lifeTimeSeconds, powerStatus.fullLifeTimeSeconds);
        dc.DrawText(line, r, f);
        // Both lines are aligned to the bottom, so raising the bottom by one font height puts the
        // second above the first.
        r.bottom -= utils::GetFontHeight(*statusFont);
        // The values as the system's power status reports them.
        const int acLine = powerStatus.onMains ? 1 : 0;
        // Connected, charging and at 80 percent the line reads "01, 08, 50, 00"; the numbers are
        // hexadecimal.
        int flag = powerStatus.batteryPresent ? 0 : 128;
        if (powerStatus.charging) flag |= 8;
        const int life = powerStatus.batteryPercent < 0 ? 255 : powerStatus.batteryPercent;
        std::snprintf(line, sizeof line, "%02x, %02x, %02x, %02x", acLine, flag, life, 0);
        dc.DrawText(line, r, f);
    }
    if (pictureMode) {
        auto& pictures = BatteryPictures();
        // Only the pair with threshold 0 alternates with the blink; higher pictures stay. In
        // status mode the index remains -1 and no picture is drawn.
        if (pictureIndex >= 0 && pictures[static_cast<size_t>(pictureIndex)].threshold == 0)
            pictureIndex = blinkOff ? 0 : 1;
        if (pictureIndex >= 0) {
            const ui::MemBitmap& pic = *pictures[static_cast<size_t>(pictureIndex)].picture;
            const plat::Size s = pic.GetSize();
            pic.DrawTransparent(dc, (clientRect.Width() - s.cx) / 2, (clientRect.Height() - s.cy) / 2, kPictureKey);
        }
    } else if (!blinkOff) {
        // While blinkOff is set this is skipped and just the background remains. The order
        // matters: the level goes over the body, the text over the level, and the frame last so
        // that no fill covers it.
        dc.FillRect(bodyRect, res.brLook[11]);
        const plat::Brush& level =
            percent > kGreenAbove ? res.brLook[12] : percent > kYellowAbove ? res.brLook[13] : res.brLook[14];
        dc.FillRect(levelRect, level);
        dc.SelectFont(percentFont);
        dc.SetBkMode(plat::BkMode::Transparent);
        dc.DrawText(percentText, bodyRect, plat::DT_SINGLELINE | plat::DT_CENTER | plat::DT_VCENTER);
        dc.FrameRect(bodyRect, res.lookColor[11]);
        dc.FillRect(tipRect, res.brLook[11]);
        dc.FrameRect(tipRect, res.lookColor[11]);
    }
}
