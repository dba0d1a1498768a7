#pragma once
// The home screen: one icon per measurement module of the instrument in a grid
// of pages, moved through with the arrow and page keys, the mouse or a
// horizontal drag; the chosen module is opened by a message to the main
// window. It also exports the settings file to the data disc, shows or hides
// the mouse cursor and leaves the program (with the exit combination without
// shutting the computer down).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/Screen.h"
#include "ui/pictures/MemBitmap.h"
#include "ui/pictures/Picture.h"
#include "ui/widgets/Icon.h"

namespace screens {

// A module of the home screen: its name in "icons.json", the skin's icon entry
// and its caption (null for none).
struct ModuleInfo {
    const char* name;
    const char* skinIcon;
    const std::string* caption;
};
// Module numbers 0-20; other numbers give the empty name and the analyser icon.
ModuleInfo ModuleInfoOf(int module);

// The module names hidden by the text of "icons.json" (member "hidden", each
// member true); a text that does not parse hides nothing.
std::vector<std::string> HiddenModules(const std::string& json);

// The grid of the icons for a work rectangle and the skin's icon geometry.
struct IconGrid {
    unsigned columns = 1;
    unsigned rows = 1;
    unsigned perPage = 1;
    unsigned pages = 0;
};
IconGrid ComputeIconGrid(unsigned count, const plat::Rect& work, int top, int width, int height, int gapX, int gapY);

// The icon index an arrow key moves to from index i (n icons, the grid's
// columns and rows per page).
unsigned MoveInGrid(int vk, unsigned i, unsigned n, unsigned columns, unsigned rows);

// The module of the icon that had the focus when the home screen was last
// destroyed.
int& LastModule();

// What the home screen does that reaches outside the program.
struct LauncherServices {
    // Posts the module change; the main window by default.
    std::function<void(plat::WParam, plat::LParam)> openModule;
    // Sets the shutdown block before the program ends.
    std::function<void()> blockShutdown;
    // Starts the data disc's remote script (F3).
    std::function<void()> runRemote;
    // Whether the main window found the remote script on the disc.
    std::function<bool()> remoteAvailable;
    // Runs the data disc's "OnButton*" command files (the disc's runner, with
    // a confirmation per file).
    std::function<void()> runButtonFiles;
    // Replaces the export of the settings file to the data disc (tests).
    std::function<void()> exportSettings;
    // Shows the mouse cursor when hidden, hides it when shown.
    std::function<void()> toggleCursor;
};
LauncherServices& LauncherServicesOf();

} // namespace screens

class ScreenLauncher : public Screen {
public:
    // modules: the module numbers of the instrument in order.
    explicit ScreenLauncher(std::vector<int> modules);
    ~ScreenLauncher() override;

    bool IsHome() const override { return true; }

    // ---- screen operations ----
    void OnCreateScreen() override {}
    void Close(bool programEnds) override { (void)programEnds; }
    void GetTitle(std::string& out) override;
    int GetStatusLines() override { return 1; }
    plat::Window* GetLayerWnd() override { return nullptr; }
    void UpdateKeyBar() override;
    void SetupKeys() override;
    void UpdateStatusBar() override;
    bool OnMenuKey1() override;
    bool OnMenuKey2() override;
    bool OnMenuKey3() override { return true; }
    bool OnMenuKey4() override;
    bool OnCloseKey() override;
    bool OnEnterKey() override;
    bool OnEscKey() override { return true; }
    bool OnTabKey() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(int vk) override;
    bool CanUpdate() override { return false; }
    void OnShortcut1() override;
    void OnShortcut7() override;
    void OnShortcut8() override;
    void OnShortcut9() override;

    // ---- own operations ----
    void ShowPageOf(unsigned index);
    void OpenFocusedModule();
    bool IsFocusInLauncher() const;
    unsigned GetShownPage() const;
    void ExportSettings();

    const std::vector<std::unique_ptr<Icon>>& Icons() const { return icons_; }
    unsigned Columns() const { return columns_; }
    unsigned Rows() const { return rows_; }
    unsigned PerPage() const { return perPage_; }
    unsigned Pages() const { return pages_; }
    unsigned PageStart() const { return pageStart_; }
    bool MultiColumn() const { return multiColumn_; }
    const plat::Rect& IndicatorRect() const { return indicatorRect_; }
    const std::vector<plat::Rect>& PageDots() const { return pageDots_; }
    const std::vector<plat::Rect>& PageHitRects() const { return pageHitRects_; }
    // The index of the icon with the focus; -1 when none has it.
    int FocusedIndex() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPaint(plat::Dc& dc) override;
    void OnSize(int cx, int cy) override;
    void OnSetFocus(plat::Handle previous) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;

private:
    class ClickEvent : public IconAction {
    public:
        explicit ClickEvent(ScreenLauncher& owner) : owner_(owner) {}
        void Run(Icon&) override { owner_.OpenFocusedModule(); }
        void Focused(Icon& icon) override { owner_.NoteFocused(icon); }

    private:
        ScreenLauncher& owner_;
    };

    // Remembers the icon that took the focus, which the screen gives it back.
    void NoteFocused(const Icon& icon);
    void CreateIcons();
    void LayoutIcons();
    void GoToPage(unsigned page);
    void FocusIcon(unsigned index);
    void ToggleCursor();
    // F10 held with Escape (soft buttons), Escape or Delete with Tab (keys).
    bool ExitCombination() const;
    // F10 held (soft buttons), Escape or Delete (keys).
    bool ExportKeyHeld() const;
    void Terminate();

    std::vector<int> modules_;
    ui::Picture background_;
    ui::MemBitmap backBuffer_;
    ui::Picture unselectedFrame_;
    ui::Picture selectedFrame_;
    unsigned columns_ = 3;
    unsigned rows_ = 4;
    unsigned pages_ = 0;
    unsigned perPage_ = 12;
    bool multiColumn_ = true;
    plat::Rect indicatorRect_;
    std::vector<plat::Rect> pageDots_;
    std::vector<plat::Rect> pageHitRects_;
    bool dragging_ = false;
    int dragX_ = 0;
    int dragY_ = 0;
    unsigned pageStart_ = 0;
    // The icon that had the focus last.
    unsigned lastFocused_ = 0;
    std::vector<std::unique_ptr<Icon>> icons_;
    std::unique_ptr<ClickEvent> clickEvent_;
};
