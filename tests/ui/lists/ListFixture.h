#pragma once
// Lists on a headless desktop with the instrument look laid out: a window that
// records the notify messages its lists post, test cells of fixed sizes, and
// timed steps that run while a modal loop waits on the virtual clock.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/CellBox.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

namespace listtest {

// A cell of a fixed size painting one colour.
class SizedCell : public MyCell {
public:
    SizedCell(std::string text, int w, int h, int id = 0, bool selectable = true)
        : MyCell(id, selectable), text_(std::move(text)) {
        prefWidth = w;
        prefHeight = h;
    }
    void Draw(plat::Dc& dc, plat::Rect rect, bool current) override {
        dc.FillRect(rect, current ? plat::RGB(255, 0, 0) : plat::RGB(0, 0, 255));
    }
    const std::string& GetText() const override { return text_; }

private:
    std::string text_;
};

// Records application messages as (message, wParam, lParam).
class NotifyRecorder : public plat::Window {
public:
    struct Note {
        std::uint32_t message;
        plat::WParam code;
        plat::LParam id;
        friend bool operator==(const Note&, const Note&) = default;
    };
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
        if (msg >= plat::WM_APP) notes.push_back({msg, wp, lp});
        if (onApp && msg >= plat::WM_APP) onApp(msg, wp, lp);
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<Note> notes;
    std::function<void(std::uint32_t, plat::WParam, plat::LParam)> onApp;
};

// Timed steps while a modal loop waits: the dialog tests' script.
using dialogtest::Script;

class ListTest : public widgettest::WidgetTest {
protected:
    void Start(int mode) {
        MakeDesktop({1280, 1024});
        PlaceAndLayout(mode);
        main.ShowWindow(true);
        utils::SetMainWindow(&main);
        owner.Create(nullptr, {0, 0, 800, 600}, plat::WS_VISIBLE);
        script.Create(nullptr, {0, 0, 1, 1}, 0);
    }
    void TearDown() override {
        script.Destroy();
        owner.Destroy();
        main.Destroy();
        WidgetTest::TearDown();
    }
    std::vector<NotifyRecorder::Note> TakeNotes() {
        desktop->PumpMessages();
        return std::exchange(owner.notes, {});
    }

    NotifyRecorder owner;
    Script script;
};

// Dialogs over a main window that records the keys reaching it and the
// application messages it receives; the instrument keys exist from mode 2.
class DialogListTest : public ListTest {
protected:
    class Host : public NotifyRecorder {
    public:
        bool PreTranslateMessage(plat::Msg& msg) override {
            if (msg.message == plat::WM_KEYDOWN) keys.push_back(static_cast<int>(msg.wParam));
            return NotifyRecorder::PreTranslateMessage(msg);
        }
        std::vector<int> keys;
    };

    void StartMode(int mode) {
        Start(mode);
        host.Create(nullptr, main.GetWindowRect(), plat::WS_VISIBLE);
        utils::SetMainWindow(&host);
        if (mode >= 2) {
            KeyPanel::Global().Create(host);
        } else {
            // The soft buttons: a key whose button a dialog disables is swallowed.
            CreateButtonIcons();
            SoftButtons.Create(host);
            ScreenBtnPanel.Attach(&SoftButtons);
            ScreenBtnPanel.ResetEnabled(1);
        }
        host.SetFocus();
    }
    void TearDown() override {
        KeyPanel::Global().Destroy();
        SoftButtons.Destroy();
        DeleteButtonIcons();
        DialogBtnPanel = BtnPanel();
        ScreenBtnPanel = BtnPanel();
        DialogBtnPanelShown = false;
        host.Destroy();
        ListTest::TearDown();
    }
    void Key(int vk) {
        desktop->InjectKey(vk, true);
        desktop->InjectKey(vk, false);
    }
    // Keys one after the other, 10 ms apart, from the given time.
    void Keys(std::uint32_t at, const std::vector<int>& keys) {
        for (int vk : keys) {
            script.At(at, [this, vk] { Key(vk); });
            at += 10;
        }
    }

    Host host;
};

} // namespace listtest
