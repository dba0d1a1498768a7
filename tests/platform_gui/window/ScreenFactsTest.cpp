/*
 * Checks what the desktop reports about its screen and lock keys, and how Static lays out text.
 * Screen sizes and insets are set on the headless backend and read through Desktop; a recording
 * backend shows which lock key changes are passed on. Text layout is judged from the pixels of the
 * composed frame.
 */
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "platform/gui/Static.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

// A headless screen that records the lock keys the program turns.
class RecordingBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    std::vector<std::pair<int, bool>> toggled;
    void LockKeyChanged(int vk, bool on) override { toggled.emplace_back(vk, on); }
};

// Counts the rows of r holding at least one pixel that differs from background, and reports the
// first and last such row in bitmap coordinates. The right and bottom edges are exclusive. Without
// ink the result is 0 and both rows are -1.
int count_ink_rows(const Bitmap& b, const Rect& r, Color background, int& first, int& last)
{
    int rows = 0;
    first = -1;
    last = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (b.GetPixel(x, y) != background) {
                if (first < 0)
                    first = y;
                last = y;
                ++rows;
                // One pixel is enough; going on would count the same row again.
                break;
            }
    return rows;
}

} // namespace

TEST(ScreenFacts, HeadlessScreenSizesAndFrameInsetsAreSettings)
{
    auto b = std::make_unique<HeadlessBackend>(Size{1024, 768});
    HeadlessBackend* backend = b.get();
    Desktop desktop(std::move(b));
    EXPECT_EQ(desktop.VirtualScreenSize(), (Size{1024, 768})); // one screen unless told
    EXPECT_EQ(desktop.FrameInsets(), (Rect{}));
    backend->SetVirtualScreenSize({2944, 1080});
    backend->SetFrameInsets({8, 31, 8, 8});
    // The virtual size is a separate setting and must leave the size of the main screen alone.
    EXPECT_EQ(desktop.ScreenSize(), (Size{1024, 768}));
    EXPECT_EQ(desktop.VirtualScreenSize(), (Size{2944, 1080}));
    EXPECT_EQ(desktop.FrameInsets(), (Rect{8, 31, 8, 8}));
}

TEST(ScreenFacts, ProgramToggledLockKeysChangeOnlyPlatsKeyState)
{
    auto b = std::make_unique<RecordingBackend>(Size{100, 100});
    RecordingBackend* backend = b.get();
    Desktop desktop(std::move(b));
    desktop.ToggleLockKey(VK_NUMLOCK, true);
    EXPECT_EQ(desktop.GetKeyState(VK_NUMLOCK) & 1, 1);
    desktop.ToggleLockKey(VK_NUMLOCK, true); // already on: nothing to tell
    desktop.ToggleLockKey(VK_NUMLOCK, false);
    EXPECT_EQ(desktop.GetKeyState(VK_NUMLOCK) & 1, 0);
    // Codes 0 and 300 name no key, so neither may reach the backend; the list below holds just the
    // two real changes.
    desktop.ToggleLockKey(0, true);
    desktop.ToggleLockKey(300, true);
    EXPECT_EQ(backend->toggled, (std::vector<std::pair<int, bool>>{{VK_NUMLOCK, true}, {VK_NUMLOCK, false}}));
    EXPECT_EQ(desktop.PendingCount(), 0u); // no key messages were made up
}

TEST(ScreenFacts, StaticStylesForOneLineAndVerticalCentring)
{
    auto b = std::make_unique<HeadlessBackend>(Size{320, 240});
    // Declared before the windows, so it is destroyed after them.
    Desktop desktop(std::move(b));
    Window top;
    top.SetBackground(RGB(0, 0, 0));
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 320, 240}, WS_VISIBLE));
    const std::string text = "a text long enough to need several lines here";
    struct Case {
        std::uint32_t style;
        bool oneLine;
        bool centred;
    };
    for (const Case& c : {Case{SS_LEFT, false, false}, Case{SS_LEFTNOWORDWRAP, true, false},
                          Case{SS_CENTER | SS_CENTERIMAGE, true, true}}) {
        Static label;
        ASSERT_TRUE(label.Create(&top, {10, 10, 110, 110}, WS_CHILD | WS_VISIBLE | c.style, 1, text));
        // The label's background must equal the colour given to count_ink_rows, or every row would
        // count as ink.
        label.SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
        desktop.Compose();
        int first = 0, last = 0;
        count_ink_rows(desktop.ScreenFrame(), {10, 10, 110, 110}, RGB(0, 0, 0), first, last);
        // Twice the font's pixel height separates the cases: one line of ink spans less, wrapped
        // text spans at least that much.
        const int line = Font::FromPointTenths(100, "Arial").pixelHeight * 2;
        EXPECT_EQ(last - first < line, c.oneLine) << c.style;
        if (c.centred)
            EXPECT_NEAR((first + last) / 2, 60, 4);
        else
            EXPECT_LT(first, 20) << c.style;
    }
}
