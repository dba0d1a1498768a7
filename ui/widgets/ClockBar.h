#pragma once
// The date and the time of day in a corner of the main window's frame. One bar
// exists, made by the main window at start-up; it looks at the local clock
// every five seconds and redraws only when the minute or the date changed.
#include <string>

#include "platform/Time.h"
#include "ui/widgets/DoubleBuffer.h"

class ClockBar : public CWndDoubleBuffer {
public:
    static constexpr std::uintptr_t kTimerId = 1;
    static constexpr std::uint32_t kTimerMs = 5000;

    // Places the bar by the display mode, shows the time now and starts the timer.
    bool Create(plat::Window* parent);
    // Both texts again from the local time (after the date format or the clock changed).
    void Refresh();

    const std::string& DateText() const { return dateText; }
    const std::string& TimeText() const { return timeText; }
    const plat::Font* BarFont() const { return font; }
    int LineHeight() const { return lineHeight; }

protected:
    void OnTimer(std::uintptr_t id) override;

private:
    void DrawBar();

    const plat::Font* font = nullptr;
    const plat::Brush* background = nullptr;
    plat::Color textColour = 0;
    unsigned format = 0;
    int lineHeight = 0;
    plat::SystemTime shownTime;
    std::string dateText;
    std::string timeText;
};

// The bar of the main window (null until it is made).
extern ClockBar* TheClockBar;
