#include "app/shell/ShellScreen.h"

#include <map>
#include <mutex>

#include "core/texts/ErrorSection.h"
#include "platform/gui/Dc.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DoubleBuffer.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

namespace shell {

namespace {

// A plain screen in the work area: a title and a line below it. Escape posts
// the module change that leaves it (the home screen's Escape ends the program).
class StandInScreen : public CWndDoubleBuffer, public ShellScreen {
public:
    StandInScreen(bool home, std::string title, std::string line)
        : home_(home), title_(std::move(title)), line_(std::move(line)) {}
    ~StandInScreen() override { Destroy(); }

    plat::Window& ScreenWindow() override { return *this; }
    bool CreateScreen(plat::Window& mainDialog) override {
        return CreateChild(&mainDialog, ScreenMetrics::Global().workArea, 0);
    }
    bool IsHome() const override { return home_; }
    void HandleKey(int vk, plat::LParam data) override {
        (void)data;
        if (vk != plat::VK_ESCAPE) return;
        if (plat::Window* main = utils::GetMainWindow()) main->PostMessage(kOpenModuleMessage, 0, 0);
    }

protected:
    void OnResized(int cx, int cy) override {
        (void)cx, (void)cy;
        Redraw();
    }
    void Draw(plat::Dc& dc) override {
        const GuiResources& res = GuiResources::Global();
        dc.FillRect(clientRect, res.brLook[33]);
        dc.SetTextColor(res.lookColor[3]);
        dc.SetBkMode(plat::BkMode::Transparent);
        const int h = clientRect.Height();
        dc.SelectFont(res.fontTextBold);
        dc.DrawText(title_, plat::Rect{clientRect.left, clientRect.top, clientRect.right, clientRect.top + h / 2},
                    plat::DT_CENTER | plat::DT_BOTTOM | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        dc.SelectFont(res.fontText);
        if (!line_.empty())
            dc.DrawText(line_, plat::Rect{clientRect.left, clientRect.top + h / 2 + 8, clientRect.right, clientRect.bottom},
                    plat::DT_CENTER | plat::DT_WORDBREAK | plat::DT_NOPREFIX);
    }

private:
    bool home_;
    std::string title_;
    std::string line_;
};

struct ModuleTable {
    std::mutex lock;
    std::map<unsigned, ScreenMaker> makers;
};

ModuleTable& module_table() {
    static ModuleTable table;
    return table;
}

} // namespace

ScreenMakers& Screens() {
    static ScreenMakers makers{
        [] { return std::unique_ptr<ShellScreen>(std::make_unique<StandInScreen>(true, "Tandril", std::string())); },
        [](unsigned, const std::string& title) {
            return std::unique_ptr<ShellScreen>(
                std::make_unique<StandInScreen>(false, title, k2200::texts::Error.NotAvailable));
        },
        {}};
    return makers;
}

void RegisterModuleScreen(unsigned number, ScreenMaker maker) {
    ModuleTable& t = module_table();
    std::lock_guard guard(t.lock);
    t.makers[number] = std::move(maker);
}

void UnregisterModuleScreen(unsigned number) {
    ModuleTable& t = module_table();
    std::lock_guard guard(t.lock);
    t.makers.erase(number);
}

ScreenMaker FindModuleScreen(unsigned number) {
    ModuleTable& t = module_table();
    std::lock_guard guard(t.lock);
    const auto it = t.makers.find(number);
    return it == t.makers.end() ? ScreenMaker() : it->second;
}

} // namespace shell
