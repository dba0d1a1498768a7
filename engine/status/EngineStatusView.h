#pragma once
// What the engine status display needs of the screen it works on: the
// information windows (one per device, plus the multiplexer window), the
// notification windows, the status bar's last pane, the screen's timer 2,
// the key labels and the modal messages. The widgets implement it; tests use
// a recording view.
#include <cstdint>
#include <string>

struct StatusRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class EngineStatusView {
public:
    // The information window of the multiplexer (device windows are 0 ... n-1).
    static constexpr int kMultiplexerWindow = -1;
    enum class Notification { Progress, Text, Icp };

    virtual ~EngineStatusView() = default;

    // ---- measures ----
    virtual StatusRect ScreenArea() const = 0;
    virtual int LineHeight() const = 0;
    virtual int TitleLineHeight() const = 0;
    virtual int LineWidth(const std::string& text) const = 0;
    virtual int TitleWidth(const std::string& text) const = 0;
    virtual int MaxWindowWidth() const = 0;

    // ---- information windows ----
    // Creates window `index` in rect; an empty title shows no title line.
    virtual void CreateInfo(int index, const StatusRect& rect, const std::string& title) = 0;
    virtual void SetInfoLines(int index, const std::string& line1, const std::string& line2,
                              const std::string& line3) = 0;
    // After ms the view calls MeasEngineGuiUtils::HideInfo(index).
    virtual void SetInfoTimeout(int index, uint32_t ms) = 0;
    // Places the bottom-right corner at (right, bottom), draws and shows it.
    virtual void PlaceInfo(int index, int right, int bottom) = 0;
    virtual void HideInfo(int index) = 0;
    virtual void DestroyInfo(int index) = 0;

    // ---- notifications (each kind open at most once) ----
    virtual void OpenNotification(Notification kind, const std::string& text, bool progressBar) = 0;
    virtual void SetNotificationProgress(Notification kind, uint32_t percent) = 0;
    // The top edge of an open notification window.
    virtual int NotificationTop(Notification kind) const = 0;
    virtual void CloseNotification(Notification kind) = 0;

    // ---- screen ----
    // The status bar's last pane, second text; false when the screen has no status bar.
    virtual bool HasStatusBar() const = 0;
    virtual void SetStatusLine(const std::string& line) = 0;
    virtual void SetTimer(uint32_t ms) = 0;
    virtual void KillTimer() = 0;
    // With the hardware-key interface: the main window's key labels changed.
    virtual bool HasHardwareKeys() const = 0;
    virtual void NotifyKeysChanged() = 0;
    // Soft buttons: one page, info texts hidden, the two buttons set.
    virtual void SetStopButtons(const std::string& button12, const std::string& button2) = 0;
    // A modal message box with this caption (button mask 33, centred, empty text).
    virtual void ShowMessage(const std::string& caption) = 0;
    virtual void UpdateMainWindow() = 0;
};
