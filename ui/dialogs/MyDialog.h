#pragma once
// The base of the instrument-style dialogs: a child window over the window
// that hosts the soft buttons (normally the main window), made modal by
// disabling every other tab stop of that host while its own modal loop runs.
// While it runs the soft buttons (or the instrument keys) show the dialog's
// own set; both come back unchanged afterwards, so dialogs nest. Enter
// confirms (OnOK, end code 1), Escape cancels (2); Home cancels on the
// instrument keys.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/gui/Window.h"

class MyDialog : public plat::Window {
public:
    static constexpr std::uintptr_t kBlinkTimer = 0;
    static constexpr int kConfirmed = 1;
    static constexpr int kCancelled = 2;

    MyDialog();
    ~MyDialog() override;

    // Runs the dialog; the code given to EndModalLoop, 2 when the window could
    // not be created, -1 when the program is quitting (the quit goes on to the
    // loops outside).
    int DoModal();
    void EndModalLoop(int code);
    // Ends the loop only while it runs (callers that may come after the end).
    void EndModalIfRunning(int code);
    bool IsInModalLoop() const { return inModalLoop_; }
    // The frame rectangle with the frame pen, nothing inside.
    void DrawFrame(plat::Dc& dc, const plat::Rect& rect) const;

    bool PreTranslateMessage(plat::Msg& msg) override;

    // F13-F24: the instrument's USB command channel, which the main window
    // handles before any dialog.
    static bool IsUsbChannelKey(int vk) { return vk >= 124 && vk <= 135; }

    // Instrument keys (KeyPanel indices) enabled with no caption and no
    // command: the dialog handles them in its key pre-translation.
    static void EnablePlainKeys(std::initializer_list<int> keyIndices);

    // How many dialogs are running now: the shell does not close the program
    // while one runs.
    static int RunningCount();

protected:
    // After the window exists, before it is shown; true gives it the focus.
    virtual bool OnInitDialog() { return true; }
    // Enter, before the loop ends with 1.
    virtual void OnOK() {}
    virtual void OnGotFocus() {}

    void OnPaint(plat::Dc& dc) override;
    void OnTimer(std::uintptr_t id) override;
    void OnSetFocus(plat::Handle previous) override;

    int blinkOnMs = 0;
    unsigned blinkOffMs = 0;
    bool paintBackground = true;
    const plat::Brush* backgroundBrush;
    const plat::Pen* framePen;
    plat::Color textColour;
    const plat::Font* dialogFont;

private:
    bool inModalLoop_ = false;
};
