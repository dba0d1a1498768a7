#pragma once
// The instrument frame as the main window builds it at start-up, in order: the
// window placement, the skin, the screen layout with the drawing resources, the
// soft-button icons and windows with the screens' button set attached (all 15
// enabled on one page), the info texts in the right button column, and an
// empty screen in the work area with its main and message status bars. Runs on any plat desktop, so the frame
// is composed headless as well as on a real screen.
#include <memory>
#include <string>

#include "ui/widgets/DoubleBuffer.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/MyStatusBar.h"

// The screen of the work area: the screen background until a screen draws on it.
class EmptyScreen : public CWndDoubleBuffer {
protected:
    void OnResized(int cx, int cy) override;
    void Draw(plat::Dc& dc) override;
};

class MainFrame {
public:
    MainFrame();
    // The frame on the program's own main window (which outlives the frame's
    // use of it); the frame then never destroys it.
    explicit MainFrame(plat::Window& main);
    ~MainFrame();
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // Builds the frame with the display settings as they are (SetMode done) and
    // the skin folders; false when the main window cannot be created.
    bool Build(const std::string& primarySkin, const std::string& fallbackSkin);
    plat::Window& Main() { return *main_; }
    bool Built() const { return built_; }
    EmptyScreen& Screen() { return screen_; }
    CMyStatusBar& MainBar() { return mainBar_; }
    CMyStatusBar& MessageBar() { return messageBar_; }
    InfoTextSet& InfoTexts() { return infoTexts_; }

private:
    std::unique_ptr<plat::Window> ownMain_;
    plat::Window* main_;
    EmptyScreen screen_;
    CMyStatusBar mainBar_;
    CMyStatusBar messageBar_;
    InfoTextSet infoTexts_;
    bool built_ = false;
};
