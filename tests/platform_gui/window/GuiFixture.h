/*
 * Gives each test its own Desktop over a 320 by 240 HeadlessBackend. A Probe notes each message
 * first and then passes it to Window::WindowProc, so recording never replaces the normal handling.
 * Tests steer a Probe through its public callbacks and read its vectors once the messages have
 * been pumped.
 */
#pragma once
// A headless desktop per test, and a window that records what it receives.
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "platform/gui/Window.h"

#include "platform/gui/Image.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace guitest {

class GuiTest : public ::testing::Test {
protected:
    GuiTest()
    {
        auto b = std::make_unique<plat::HeadlessBackend>(plat::Size{320, 240});
        // Taken before the move, because b is null afterwards. Ownership goes to the Desktop, so
        // this pointer must not be deleted here.
        backend = b.get();
        desktop = std::make_unique<plat::Desktop>(std::move(b));
    }
    plat::HeadlessBackend* backend;
    std::unique_ptr<plat::Desktop> desktop;
};

// Records messages as "name:wParam" strings, optionally paints a colour.
class Probe : public plat::Window {
public:
    explicit Probe(std::string name = "w") : name_(std::move(name)) {}
    // Not owned and may be null. Several probes can share one vector, which then shows the order
    // of events across windows.
    std::vector<std::string>* log = nullptr;
    std::function<bool(plat::Msg&)> preTranslate;
    std::function<void(std::uintptr_t)> onTimer;
    std::optional<plat::Color> paint;
    std::vector<std::uint32_t> received;
    std::vector<std::pair<std::uint32_t, plat::LParam>> keyData;
    int sizeCount = 0;

    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override
    {
        // Paint messages are left out so that counts and received.back() do not depend on when a
        // window is repainted.
        if (msg != plat::WM_PAINT)
            received.push_back(msg);
        // Key codes and characters share one list in order of arrival: pressing B without Shift
        // leaves 'B' and then 'b'.
        if (msg == plat::WM_KEYDOWN || msg == plat::WM_CHAR || msg == plat::WM_KEYUP)
            keyData.emplace_back(static_cast<std::uint32_t>(wp), lp);
        if (msg == plat::WM_SIZE)
            ++sizeCount;
        if (log && (msg == plat::WM_SETFOCUS || msg == plat::WM_KILLFOCUS))
            log->push_back(name_ + (msg == plat::WM_SETFOCUS ? ":set" : ":kill"));
        return Window::WindowProc(msg, wp, lp);
    }
    bool PreTranslateMessage(plat::Msg& m) override
    {
        if (log)
            log->push_back(name_ + ":pre");
        // With no callback nothing is consumed, and the message goes on to the next window up.
        return preTranslate ? preTranslate(m) : false;
    }

protected:
    void OnTimer(std::uintptr_t id) override
    {
        if (onTimer)
            onTimer(id);
    }
    void OnPaint(plat::Dc& dc) override
    {
        if (paint)
            dc.FillRect(GetClientRect(), *paint);
    }

private:
    std::string name_;
};

inline int count(const std::vector<std::uint32_t>& v, std::uint32_t m)
{
    return static_cast<int>(std::count(v.begin(), v.end(), m));
}

} // namespace guitest
