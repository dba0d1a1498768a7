#pragma once
// An in-process instrument for screen tests: a headless desktop on the virtual
// clock, a temporary work folder, the instrument frame (skin with generated
// module pictures, layout, soft buttons) on a main window that does what the
// main dialog does for screens (keys to the active screen, module changes,
// the end of the program, stopped measurements, key refreshes), injected keys
// and mouse, and pumping until a condition holds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/Screen.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "platform/gui/Window.h"
#include "tests/support/TempDir.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace apptest {

class RigMain : public plat::Window {
public:
    std::function<void(plat::WParam, plat::LParam)> onOpenModule;
    std::function<void()> onMeasStopped;
    std::vector<std::uint32_t> posted; // application messages seen, in order

    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;
};

class ScreenRig {
public:
    // Display mode 0-2; the main window takes the mode's size.
    explicit ScreenRig(int mode = 0);
    ~ScreenRig();
    ScreenRig(const ScreenRig&) = delete;
    ScreenRig& operator=(const ScreenRig&) = delete;

    // The modules the home screen shows.
    std::vector<int> modules{1, 3, 5, 4, 8, 7, 9, 11, 12};

    // What the main dialog does: the current screen replaced.
    void OpenHome();
    void OpenModule(unsigned number);
    // A screen the test made, shown as the current one.
    void Show(std::unique_ptr<Screen> screen);
    // No screen; the old ones deleted at once.
    void Clear();
    Screen* Current() const { return current_.get(); }
    template <class T>
    T* CurrentAs() const {
        return dynamic_cast<T*>(current_.get());
    }
    bool Ended() const { return ended_; }
    unsigned OpenedModule() const { return openedModule_; }

    // ---- input ----
    void Key(int vk);
    void KeyDown(int vk);
    void KeyUp(int vk);
    // The key down with its auto-repeat flag (no key-up).
    void RepeatKey(int vk);
    void Click(plat::Point screen);
    void DoubleClick(plat::Point screen);
    void Drag(plat::Point from, plat::Point to);

    // ---- time ----
    void Pump();
    // Pumps (moving the virtual clock by stepMs between rounds) until pred
    // holds; false when it did not within the rounds. Only for what the
    // message loop and the virtual clock bring about alone; what a real
    // thread brings is waited for with WaitUntil.
    bool PumpUntil(const std::function<bool()>& pred, int rounds = 400, std::uint64_t stepMs = 25);
    // Pumps while real time passes for the engine's threads (the virtual
    // clock moves on by 5 ms each round) until pred holds; false only at the
    // suite's bound.
    bool WaitUntil(const std::function<bool()>& pred);
    void Advance(std::uint64_t ms);

    // The composed frame, and a PNG of it in the work folder (also in the
    // folder K2200_RIG_SNAPSHOTS names, when set).
    const plat::Bitmap& Frame();
    std::string Snapshot(const std::string& name);
    plat::Color At(int x, int y) { return Frame().GetPixel(x, y); }

    plat::HeadlessBackend& Backend() { return *backend_; }
    plat::Desktop& Desktop() { return *desktop_; }
    RigMain& Main() { return main_; }
    testsupport::TempDir& Dir() { return dir_; }
    std::string WorkDir() const;

private:
    void Replace(std::unique_ptr<Screen> next);
    void WriteSkin(const std::string& folder);

    testsupport::TempDir dir_;
    plat::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<plat::Desktop> desktop_;
    RigMain main_;
    InfoTextSet infoTexts_;
    std::unique_ptr<Screen> current_;
    std::unique_ptr<Screen> leaving_;
    bool ended_ = false;
    unsigned openedModule_ = 0;
};

} // namespace apptest
