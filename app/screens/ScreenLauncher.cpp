#include "app/screens/ScreenLauncher.h"

#include <json/json.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/json/Json.h"
#include "core/texts/MessagesSection.h"
#include "settings/store/SettingsStore.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/LauncherSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/ModulsSection.h"
#include "platform/gui/Desktop.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/Skin.h"
#include "ui/widgets/SoftButtons.h"

namespace screens {

namespace {

using namespace k2200::texts;

// The skin's icon pair of an entry name; the analyser's when the skin has no such entry.
const std::array<ImageFileRef, 2>& skin_icons(const char* entry) {
    const Skin& skin = Skin::Global();
    for (int i = 0; i < Skin::kModuleCount; ++i)
        if (std::string(Skin::kModuleNames[i]) == entry) return skin.moduleIcons[static_cast<size_t>(i)];
    return skin.moduleIcons[0];
}

} // namespace

ModuleInfo ModuleInfoOf(int module) {
    switch (module) {
    case 0: return {"mainscreen", "analyzer", &Menu.MainScreen};
    case 1: return {"analyzer", "analyzer", &Moduls.Analyzer};
    case 2: return {"route", "route", &Moduls.Route};
    case 3: return {"runup", "runup", &Moduls.Runup};
    case 4: return {"balancer", "balancer", &Moduls.Balancer};
    case 5: return {"recorder", "recorder", &Moduls.Recorder};
    case 6: return {"stethoscope", "stethoscope", &Moduls.Stethoscope};
    case 7: return {"lubri", "lubri", &Moduls.Lubri};
    case 8: return {"korim", "korim", &Moduls.KORIM};
    case 9: return {"octave", "octave", &Moduls.Octave};
    case 10: return {"calib", "analyzer", &Moduls.Calibration};
    case 11: return {"bumptest", "bumptest", &Moduls.BumpTest};
    case 12: return {"zev", "zev", &Moduls.Zev};
    case 13: return {"tests", "analyzer", &Moduls.Tests};
    case 14: return {"ultrasound", "ultrasound", &Moduls.Ultrasound};
    case 15: return {"thermal camera", "thermo", &Moduls.IRCamera};
    case 16: return {"camera", "camera", &Moduls.Camera};
    case 17: return {"galery", "galery", &Moduls.Gallery};
    case 18: return {"MCSA", "mcsa", &Moduls.MCSA};
    case 19: return {"advbalancer", "advbalancer", &Moduls.AdvBalancer};
    case 20: return {"waveform animation", "wavanimation", &Moduls.WaveformAnimation};
    default: return {"", "analyzer", nullptr};
    }
}

std::vector<std::string> HiddenModules(const std::string& json) {
    std::vector<std::string> hidden;
    Json::Value document;
    std::string error;
    if (!k2200::json_parse_text(error, json.data(), json.data() + json.size(), document)) return hidden;
    if (!document.isObject()) return hidden;
    const Json::Value* members = k2200::json_find(document, "hidden");
    if (!members || !members->isObject()) return hidden;
    for (const std::string& name : members->getMemberNames()) {
        bool on = false;
        const Json::Value& value = (*members)[name];
        // Only a real true hides a module ("yes" or 1 does not).
        if (value.isBool() && k2200::json_get_bool(value, on) && on) hidden.push_back(name);
    }
    return hidden;
}

IconGrid ComputeIconGrid(unsigned count, const plat::Rect& work, int top, int width, int height, int gapX,
                         int gapY) {
    IconGrid g;
    const unsigned cellX = static_cast<unsigned>(std::max(width + gapX, 1));
    const unsigned across = static_cast<unsigned>(std::max(work.right - work.left, 0)) / cellX;
    g.columns = std::max(1u, std::min(count, across));
    const unsigned down = static_cast<unsigned>(std::max(work.bottom - gapY - top, 0)) / static_cast<unsigned>(std::max(height, 1));
    const unsigned needed = (count + g.columns - 1) / g.columns;
    g.rows = std::max(1u, std::min(needed, down));
    g.perPage = g.columns * g.rows;
    g.pages = (count + g.perPage - 1) / g.perPage;
    return g;
}

unsigned MoveInGrid(int vk, unsigned i, unsigned n, unsigned columns, unsigned rows) {
    if (n == 0) return 0;
    const unsigned perPage = columns * rows;
    const unsigned pages = (n + perPage - 1) / perPage;
    switch (vk) {
    case plat::VK_RIGHT: return i + 1 < n ? i + 1 : 0;
    case plat::VK_LEFT: return i > 0 ? i - 1 : n - 1;
    default: break;
    }
    unsigned p = i / perPage, r = (i % perPage) / columns, c = (i % perPage) % columns;
    // Every position of every page is visited once per round, so a round
    // always finds an icon.
    for (unsigned guard = 0; guard <= pages * perPage; ++guard) {
        if (vk == plat::VK_DOWN) {
            if (++r >= rows) {
                r = 0;
                if (++c >= columns) {
                    c = 0;
                    if (++p >= pages) p = 0;
                }
            }
        } else if (vk == plat::VK_UP) {
            if (r-- == 0) {
                r = rows - 1;
                if (c-- == 0) {
                    c = columns - 1;
                    p = p == 0 ? pages - 1 : p - 1;
                }
            }
        } else {
            return i;
        }
        const unsigned j = p * perPage + r * columns + c;
        if (j < n) return j;
    }
    return i;
}

int& LastModule() {
    static int last = 0;
    return last;
}

LauncherServices& LauncherServicesOf() {
    static LauncherServices services;
    return services;
}

} // namespace screens

using screens::LauncherServicesOf;

namespace {

bool key_down(int vk) {
    plat::Desktop* d = plat::Desktop::Current();
    return d && (d->GetAsyncKeyState(vk) & 0x8000) != 0;
}

} // namespace

ScreenLauncher::ScreenLauncher(std::vector<int> modules) : modules_(std::move(modules)) {}

ScreenLauncher::~ScreenLauncher() { Destroy(); }

void ScreenLauncher::GetTitle(std::string& out) { out = k2200::texts::Menu.MainScreen; }

void ScreenLauncher::OnCreate() {
    Instrument::Global().StopWendlePool();
    Screen::OnCreate();
    clickEvent_ = std::make_unique<ClickEvent>(*this);
    const Skin& skin = Skin::Global();
    background_.Load(&skin.mainImage);
    unselectedFrame_.Load(&skin.iconNotSelImage);
    selectedFrame_.Load(&skin.iconSelImage);
    const plat::Rect client = GetClientRect();
    OnSize(client.Width(), client.Height());
    CreateIcons();
    LayoutIcons();
    ScreenBtnPanel.SetButtonStr(5, nullptr, std::string(), 0);
    pageStart_ = 0;
    if (!icons_.empty()) {
        icons_.front()->SetFocus();
        bool found = false;
        for (unsigned i = 0; i < icons_.size(); ++i) {
            if (icons_[i]->GetId() == screens::LastModule()) {
                // A hidden icon cannot take the focus: its page shows first.
                ShowPageOf(i);
                icons_[i]->SetFocus();
                found = true;
                break;
            }
        }
        if (!found) ShowPageOf(0);
    }
    if (MainStatusBar) MainStatusBar->SetMessage(std::string());
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenLauncher::CreateIcons() {
    std::string json;
    {
        std::ifstream in(AppPaths::DataDir() + "/icons.json", std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            json = text.str();
        }
    }
    const std::vector<std::string> hidden = screens::HiddenModules(json);
    for (int module : modules_) {
        const screens::ModuleInfo info = screens::ModuleInfoOf(module);
        if (std::find(hidden.begin(), hidden.end(), info.name) != hidden.end()) continue;
        auto icon = std::make_unique<Icon>();
        icon->SetAction(clickEvent_.get());
        icon->SetCaption(info.caption);
        icon->SetFrames(&backBuffer_, &selectedFrame_, &unselectedFrame_);
        const auto& pictures = screens::skin_icons(info.skinIcon);
        icon->LoadPictures(pictures[0], pictures[1]);
        icon->CreateWithStyle(this, plat::WS_CHILD | plat::WS_CLIPSIBLINGS, plat::Rect{}, module);
        icons_.push_back(std::move(icon));
    }
}

void ScreenLauncher::LayoutIcons() {
    const Skin& skin = Skin::Global();
    const plat::Rect work = GetWorkRect();
    const unsigned n = static_cast<unsigned>(icons_.size());
    const screens::IconGrid g = screens::ComputeIconGrid(n, work, skin.iconTop, skin.iconWidth, skin.iconHeight,
                                                         skin.iconSpaceX, skin.iconSpaceY);
    columns_ = g.columns;
    rows_ = g.rows;
    perPage_ = g.perPage;
    pages_ = g.pages;
    const int W = skin.iconWidth, H = skin.iconHeight;
    const int x0 = work.left + (work.right - static_cast<int>(columns_) * (W + skin.iconSpaceX) - work.left) / 2 +
                   skin.iconSpaceX / 2;
    int x = x0, y = skin.iconTop;
    unsigned column = 0, row = 0;
    for (unsigned i = 0; i < n; ++i) {
        Icon& icon = *icons_[i];
        icon.MoveWindow(plat::MakeRect(x, y, W, H), false);
        icon.ShowWindow(i < perPage_);
        x += W + skin.iconSpaceX;
        if (++column == columns_) {
            column = 0;
            x = x0;
            y += H + skin.iconSpaceY;
            if (++row == rows_) {
                row = 0;
                y = skin.iconTop;
            }
        }
    }
    multiColumn_ = columns_ < n;
    pageDots_.clear();
    pageHitRects_.clear();
    indicatorRect_ = {};
    if (pages_ < 2) return;
    const int h = utils::GetFontHeight(GuiResources::Global().fontText);
    plat::Rect r = GetClientRect();
    r.top = std::max(static_cast<int>(rows_) * H + skin.iconTop, r.bottom - 2 * h);
    const int centre = (r.left + r.right) / 2;
    const int width = (r.bottom - r.top) * 3 * static_cast<int>(pages_ - 1);
    r.left = centre - width / 2;
    r.right = r.left + width;
    indicatorRect_ = r;
    const int d = std::min(h * 3 / 4, r.bottom - r.top - 1);
    const int step = (width - d) / static_cast<int>(pages_ - 1);
    for (unsigned p = 0; p < pages_; ++p) {
        const int left = p + 1 == pages_ ? r.right - d : r.left + static_cast<int>(p) * step;
        const plat::Rect dot{left, r.top, left + d, r.top + d};
        pageDots_.push_back(dot);
        plat::Rect hit = dot.Inflate(dot.Width(), 2 * dot.Height());
        if (p == 0) hit.left -= hit.Width();
        if (p + 1 == pages_) hit.right += hit.Width();
        pageHitRects_.push_back(hit);
    }
}

int ScreenLauncher::FocusedIndex() const {
    for (unsigned i = 0; i < icons_.size(); ++i)
        if (icons_[i]->HasFocus()) return static_cast<int>(i);
    return -1;
}

void ScreenLauncher::ShowPageOf(unsigned index) {
    if (perPage_ == 0) return;
    const unsigned s = index - index % perPage_;
    if (s == pageStart_) return;
    pageStart_ = s;
    const unsigned n = static_cast<unsigned>(icons_.size());
    for (unsigned i = 0; i < n; ++i) icons_[i]->ShowWindow(i >= s && i < std::min(s + perPage_, n));
    if (!indicatorRect_.IsEmpty()) InvalidateRect(indicatorRect_);
}

void ScreenLauncher::FocusIcon(unsigned index) {
    if (index < icons_.size()) icons_[index]->SetFocus();
}

void ScreenLauncher::GoToPage(unsigned page) {
    const unsigned index = perPage_ * page;
    if (index >= icons_.size()) return;
    ShowPageOf(index);
    FocusIcon(index);
}

unsigned ScreenLauncher::GetShownPage() const {
    for (unsigned i = 0; i < icons_.size(); ++i)
        if (icons_[i]->GetStyle() & plat::WS_VISIBLE) return perPage_ ? i / perPage_ : 0;
    return 0;
}

void ScreenLauncher::OpenFocusedModule() {
    const int index = FocusedIndex();
    if (index < 0) {
        SetFocus();
        return;
    }
    const int module = icons_[static_cast<size_t>(index)]->GetId();
    if (plat::Window* main = utils::GetMainWindow()) main->PostMessage(plat::WM_APP + 0x1B, 0, 0);
    if (LauncherServicesOf().openModule)
        LauncherServicesOf().openModule(0, module);
    else if (plat::Window* parent = GetParent())
        parent->PostMessage(shell::kOpenModuleMessage, 0, module);
}

// no program calls this: the main dialog's key handling does not ask it
bool ScreenLauncher::IsFocusInLauncher() const {
    if (HasFocus()) return true;
    return FocusedIndex() >= 0;
}

// ---- keys ----

bool ScreenLauncher::ExitCombination() const {
    if (HardwareKeyMode) return key_down(plat::VK_TAB) && (key_down(plat::VK_ESCAPE) || key_down(plat::VK_DELETE));
    return key_down(0x79) && key_down(plat::VK_ESCAPE);
}

bool ScreenLauncher::ExportKeyHeld() const {
    if (HardwareKeyMode) return key_down(plat::VK_ESCAPE) || key_down(plat::VK_DELETE);
    return key_down(0x79);
}

void ScreenLauncher::ToggleCursor() {
    if (LauncherServicesOf().toggleCursor) LauncherServicesOf().toggleCursor();
}

void ScreenLauncher::ExportSettings() {
    if (LauncherServicesOf().exportSettings) {
        LauncherServicesOf().exportSettings();
        return;
    }
    if (AskYesNo(k2200::texts::Messages.ExportConfigQuestion, std::string()) != msgbits::kYes) return;
    const std::string disc = utils::WaitForDataDisc();
    if (disc.empty()) return;
    SettingsStore::Global().SaveAll();
    // An existing copy on the disc is kept.
    const std::string target = k2200::path_join(disc, "QR7.cfg") + ".cpy";
    if (!k2200::copy_file(nullptr, AppPaths::MainCfg(), target, true, nullptr))
        k2200::app_log().Logf(0, "Config not exported to %s", target.c_str());
}

void ScreenLauncher::Terminate() {
    k2200::app_log().Log(0, "terminating shortcut pressed");
    if (LauncherServicesOf().blockShutdown) LauncherServicesOf().blockShutdown();
    Screen::OnCloseKey();
}

bool ScreenLauncher::OnMenuKey1() {
    if (ExportKeyHeld()) ExportSettings();
    return true;
}

bool ScreenLauncher::OnMenuKey2() {
    if (ExitCombination()) {
        ToggleCursor();
        return true;
    }
    return Screen::OnMenuKey2();
}

bool ScreenLauncher::OnMenuKey4() {
    if (ExitCombination()) {
        k2200::app_log().Log(0, "Execute cmd on button");
        // Only the data disc's runner starts them (a confirmation per file,
        // an argument vector); without it nothing runs.
        if (LauncherServicesOf().runButtonFiles)
            LauncherServicesOf().runButtonFiles();
        else
            k2200::app_log().Log(0, "No runner for the button files");
        return true;
    }
    return Screen::OnMenuKey4();
}

bool ScreenLauncher::OnCloseKey() {
    if (ExitCombination()) {
        Terminate();
        return true;
    }
    k2200::app_log().Log(0, "exit button pressed");
    return Screen::OnCloseKey();
}

bool ScreenLauncher::OnEnterKey() {
    OpenFocusedModule();
    return true;
}

bool ScreenLauncher::OnTabKey() {
    if (pageStart_ + perPage_ < icons_.size()) GoToPage(pageStart_ / perPage_ + 1);
    return true;
}

bool ScreenLauncher::OnF10Key() {
    if (pageStart_ >= perPage_) GoToPage(pageStart_ / perPage_ - 1);
    return true;
}

bool ScreenLauncher::OnF3Key() {
    if (LauncherServicesOf().runRemote) LauncherServicesOf().runRemote();
    return true;
}

bool ScreenLauncher::OnArrowKey(int vk) {
    const unsigned n = static_cast<unsigned>(icons_.size());
    if (n == 0) return false;
    const int focused = FocusedIndex();
    const unsigned i = focused < 0 ? 0u : static_cast<unsigned>(focused);
    const unsigned next = screens::MoveInGrid(vk, i, n, columns_, rows_);
    ShowPageOf(next);
    FocusIcon(next);
    return true;
}

void ScreenLauncher::OnShortcut1() {
    if (ExitCombination()) {
        Terminate();
        return;
    }
    Screen::OnShortcut1();
}

void ScreenLauncher::OnShortcut7() {
    if (ExportKeyHeld()) {
        ExportSettings();
        return;
    }
    Screen::OnShortcut7();
}

void ScreenLauncher::OnShortcut8() {
    if (ExitCombination()) {
        ToggleCursor();
        return;
    }
    Screen::OnShortcut8();
}

void ScreenLauncher::OnShortcut9() {
    if (ExitCombination()) return;
    Screen::OnShortcut9();
}

void ScreenLauncher::SetupKeys() {
    using namespace k2200::texts;
    BtnPanel& p = ScreenBtnPanel;
    if (MenuBox()) {
        SetupMenuSoftKeys();
        return;
    }
    if (List1() || List2()) {
        SetupListSoftKeys();
        return;
    }
    const unsigned n = static_cast<unsigned>(icons_.size());
    const bool remote = LauncherServicesOf().remoteAvailable && LauncherServicesOf().remoteAvailable();
    p.SetButton(0, nullptr, &Buttons.PreviousModes, pageStart_ >= perPage_ ? 1 : 0);
    p.SetButton(1, nullptr, &Buttons.NextModes, pageStart_ + perPage_ < n ? 1 : 0);
    p.SetButtonStr(4, nullptr, "Remote", remote ? 1 : 0);
    p.SetButton(14, &BtnIconUp, &EmptyButtonText(), multiColumn_ ? 1 : 0);
    p.SetButton(13, &BtnIconDown, &EmptyButtonText(), multiColumn_ ? 1 : 0);
    p.SetButton(11, &BtnIconLeft, &EmptyButtonText(), 1);
    p.SetButton(10, &BtnIconRight, &EmptyButtonText(), 1);
    p.SetButton(12, &BtnIconStart, &Buttons.Ok, 1);
    p.SetButton(2, nullptr, nullptr, 0);
    p.SetButtonEnabled(3, 0);
    p.SetButton(5, nullptr, nullptr, 1);
    p.SetButton(6, nullptr, &Menu.Sensors, 1);
    p.SetButton(8, nullptr, &Menu.Global, 1);
    p.SetButton(7, nullptr, CanUpdate() ? &Menu.Update : nullptr, CanUpdate() ? 1 : 0);
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    if (!g.virtualUseWindow || g.virtualPowerOff)
        p.SetButton(9, &BtnIconPowerOff, &Buttons.PowerOff, 1);
    else
        p.SetButton(9, nullptr, &Menu.Exit, 1);
}

void ScreenLauncher::UpdateKeyBar() {
    KeyPanel& panel = KeyPanel::Global();
    panel.SetKey(9, &k2200::texts::MenuGlobals.MENU, 1, nullptr, &menuKey4Cmd);
    Ftion* shortcuts[6] = {&shortcut1Cmd, &shortcut2Cmd, &shortcut3Cmd, &shortcut4Cmd, &shortcut5Cmd, &shortcut6Cmd};
    // Enabled also when unassigned: the key then asks for its item.
    for (int k = 0; k < 6; ++k) panel.SetKeyStr(k, GetShortcutCaption(k), 1, nullptr, shortcuts[k]);
    if (!List1() && !List2()) panel.SetKeyStr(6, GetShortcutCaption(6), 1, nullptr, &shortcut7Cmd);
    panel.SetKeyStr(7, GetShortcutCaption(7), 1, nullptr, &shortcut8Cmd);
    panel.SetKeyStr(8, GetShortcutCaption(8), 1, nullptr, &shortcut9Cmd);
    keysSet = true;
    if (MenuBox()) {
        SetupMenuHwKeys();
        return;
    }
    if (List1() || List2()) {
        SetupListHwKeys(false);
        return;
    }
    panel.SetKeyStr(KeyPanel::kEnter, std::string(), 1, nullptr, &enterKeyCmd);
    panel.SetKeyStr(KeyPanel::kUp, std::string(), 1, nullptr, &upKeyCmd);
    panel.SetKeyStr(KeyPanel::kLeft, std::string(), 1, nullptr, &leftKeyCmd);
    panel.SetKeyStr(KeyPanel::kRight, std::string(), 1, nullptr, &rightKeyCmd);
    panel.SetKeyStr(KeyPanel::kDown, std::string(), 1, nullptr, &downKeyCmd);
    panel.SetKeyStr(KeyPanel::kEsc, std::string(), 0, nullptr, nullptr);
    keysSet = true;
}

void ScreenLauncher::UpdateStatusBar() {
    if (DisplaySettings::Global().displayMode < 2 && UpdateInfoBar() < 0)
        TopBar().SetPaneText(k2200::texts::Launcher.SelectMode, 0, CMyStatusBar::kLeft);
}

// ---- painting and mouse ----

void ScreenLauncher::OnSize(int cx, int cy) {
    if (cx <= 0 || cy <= 0) return;
    backBuffer_.Create(cx, cy);
    const GuiResources& res = GuiResources::Global();
    const int mode = DisplaySettings::Global().displayMode;
    backBuffer_.Paint([&](plat::Dc& dc) {
        dc.FillRect(plat::Rect{0, 0, cx, cy}, res.brLook[33]);
        if (background_.IsEmpty()) return;
        const int w = background_.GetWidth(), h = background_.GetHeight();
        bool ownSize;
        if (mode < 2)
            ownSize = w > 0 && h > 0 && cx >= w && cy >= h;
        else
            ownSize = w >= cx - 15 && h >= cy - 15;
        if (ownSize)
            background_.DrawAt(dc, 0, 0);
        else
            background_.DrawStretched(dc, plat::Rect{0, 0, cx, cy});
    });
}

void ScreenLauncher::OnPaint(plat::Dc& dc) {
    backBuffer_.DrawAt(dc, 0, 0);
    if (pages_ < 2) return;
    const plat::Color colour = GuiResources::Global().lookColor[16];
    plat::AaPen pen;
    pen.color = colour;
    pen.width = 1.0;
    const unsigned shown = GetShownPage();
    for (unsigned p = 0; p < pageDots_.size(); ++p) {
        const plat::Rect& d = pageDots_[p];
        const plat::RectF box{double(d.left), double(d.top), double(d.Width()), double(d.Height())};
        dc.EllipseAA(box, pen);
        if (p == shown) dc.FillEllipseAA(box, colour, 255);
    }
}

void ScreenLauncher::NoteFocused(const Icon& icon) {
    for (unsigned i = 0; i < icons_.size(); ++i)
        if (icons_[i].get() == &icon) lastFocused_ = i;
}

void ScreenLauncher::OnSetFocus(plat::Handle) {
    // The focus comes back after a dialog or a menu: the icon the user left
    // keeps the highlight; one of another page gives way to the shown page's first.
    const bool shown = lastFocused_ >= pageStart_ && lastFocused_ < pageStart_ + perPage_;
    const unsigned index = shown ? lastFocused_ : pageStart_;
    if (index < icons_.size()) icons_[index]->SetFocus();
}

void ScreenLauncher::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam) {
    switch (msg) {
    case plat::WM_LBUTTONDOWN:
        for (unsigned k = 0; k < pageHitRects_.size(); ++k) {
            if (pageHitRects_[k].Contains(client)) {
                const unsigned index = perPage_ * k;
                if (index != pageStart_ && index < icons_.size()) GoToPage(k);
                break;
            }
        }
        dragging_ = true;
        dragX_ = client.x;
        dragY_ = client.y;
        SetCapture();
        break;
    case plat::WM_LBUTTONUP:
        dragging_ = false;
        ReleaseCapture();
        break;
    case plat::WM_MOUSEMOVE: {
        if (!dragging_ || pages_ == 0) break;
        const unsigned p = GetShownPage();
        const int w = indicatorRect_.Width();
        bool flipped = false;
        if (p + 1 < pages_ && client.x < dragX_ - w) {
            GoToPage(p + 1);
            flipped = true;
        } else if (p > 0 && client.x > dragX_ + w) {
            GoToPage(p - 1);
            flipped = true;
        }
        if (flipped) {
            dragX_ = client.x;
            dragY_ = client.y;
        }
        break;
    }
    default:
        break;
    }
}

void ScreenLauncher::OnDestroy() {
    const int index = FocusedIndex();
    screens::LastModule() = index < 0 ? 0 : icons_[static_cast<size_t>(index)]->GetId();
    Screen::OnDestroy();
}
