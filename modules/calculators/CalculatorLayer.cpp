/*
 * Provides the window, keys, fonts and box styles shared by the calculator pages, and the dialogs
 * that run them. Choosing a menu item builds a page, and CalculatorDialog creates its window as a
 * child and hands it the keys. Each resize then passes from the dialog to the page, which places
 * its children and refits their fonts. The page object belongs to OnChoose, outlives the dialog
 * and is destroyed after it.
 */
#include "modules/calculators/CalculatorLayer.h"

#include "core/texts/ButtonsSection.h"
#include "core/texts/CalculatorSection.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Image.h"
#include "settings/paths/AppPaths.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/TextCells.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

namespace {

// Look colours of the pages.
constexpr int kPageLook = 34;
constexpr int kFieldLook = 37;
constexpr int kTextLook = 0;
constexpr int kFrameLook = 23;
constexpr int kPressedLook = 2;
constexpr int kVkEscape = 27;

} // namespace

// ---- CalculatorLayer ----

CalculatorLayer::CalculatorLayer() : escapeKey(this, &CalculatorLayer::OnEscape, false) {}

CalculatorLayer::~CalculatorLayer() = default;

void CalculatorLayer::SetupKeys(KeyPanel& keys) {
    // The current Escape command has to be fetched before SetKey replaces it. CalculatorDialog
    // installs its cancel command first, so that is what gets remembered here.
    escapeCommand = keys.GetCommand(kVkEscape);
    keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escapeKey);
}

void CalculatorLayer::OnEscape() {
    // The pointer is null until SetupKeys has run, which CalculatorDialog asks for only in
    // hardware-key mode.
    if (escapeCommand) escapeCommand->Call();
}

Ftion* CalculatorLayer::CommandForChar(std::uint32_t) { return nullptr; }

// Works in two passes: the first narrows one size index over all boxes that have text, the second
// gives that index to every collected box. Boxes with a fixed font, and children that are not
// Displays, take no part.
void CalculatorLayer::FitDisplayFonts() {
    const GuiResources& res = GuiResources::Global();
    // A one-pixel bitmap is enough, as the device context serves only to measure text.
    plat::Bitmap scratch(1, 1);
    plat::Dc dc(scratch);
    // Starts at the last index of the font range; the same variable goes through each FitFontIndex
    // call, so the tightest box decides for the page.
    int size = FontRange::kCount - 1;
    std::vector<smart::Display*> boxes;
    for (plat::Window* child : Children()) {
        auto* box = dynamic_cast<smart::Display*>(child);
        if (!box || box->GetStyle().fixedFont) continue;
        boxes.push_back(box);
        // Boxes showing text decide the size; the empty ones take it too, so
        // a value typed later shows in the page's size.
        if (!box->GetText().empty())
            box->FitFontIndex(dc, box->GetStyle().bold ? res.fontRangeBold : res.fontRange, size);
    }
    // This must wait for the end of the first loop, because the last box may still change the
    // size. Bold boxes use the same index in the bold range.
    for (smart::Display* box : boxes)
        box->SetFittedFont((box->GetStyle().bold ? res.fontRangeBold : res.fontRange).Get(size));
}

smart::DisplayStyle CalculatorLayer::TitleStyle() {
    const GuiResources& res = GuiResources::Global();
    smart::DisplayStyle s;
    s.format = plat::DT_CENTER | plat::DT_VCENTER;
    s.textColour = res.lookColor[kTextLook];
    s.background = res.lookColor[kPageLook];
    s.innerMargin = 10;
    s.bold = true;
    return s;
}

// Built on TitleStyle, so a change to the title's colours or margin reaches the labels too.
smart::DisplayStyle CalculatorLayer::LabelStyle() {
    smart::DisplayStyle s = TitleStyle();
    s.format = plat::DT_LEFT | plat::DT_VCENTER;
    s.bold = false;
    return s;
}

// The base of UnitStyle and OutputStyle: frame, margin and text colour set here apply to all
// three.
smart::DisplayStyle CalculatorLayer::ValueStyle() {
    const GuiResources& res = GuiResources::Global();
    smart::DisplayStyle s;
    s.format = plat::DT_RIGHT | plat::DT_VCENTER;
    s.textColour = res.lookColor[kTextLook];
    s.background = res.lookColor[kFieldLook];
    s.frameColour = res.lookColor[kFrameLook];
    s.frameWidth = 4;
    s.innerMargin = 10;
    s.clickable = true;
    s.pressedBackground = res.lookColor[kPressedLook];
    return s;
}

smart::DisplayStyle CalculatorLayer::UnitStyle() {
    smart::DisplayStyle s = ValueStyle();
    s.format = plat::DT_LEFT | plat::DT_VCENTER;
    return s;
}

// Keeps the frame of an entry but takes the page's background and no clicks, which sets results
// apart from fields that can be typed in.
smart::DisplayStyle CalculatorLayer::OutputStyle() {
    smart::DisplayStyle s = ValueStyle();
    s.clickable = false;
    s.background = GuiResources::Global().lookColor[kPageLook];
    return s;
}

const k2200::Unit* CalculatorLayer::SpeedUnits() {
    // The array is static, so the returned pointer stays valid after the call. Its length is
    // kSpeedUnitCount, which callers pass along with it; a new unit needs both changed.
    static const k2200::Unit units[kSpeedUnitCount] = {k2200::kRPM, k2200::kHz, k2200::kCPM, k2200::kCPS};
    return units;
}

const plat::Brush& CalculatorLayer::BackgroundBrush() { return GuiResources::Global().brLook[kPageLook]; }

plat::Bitmap CalculatorLayer::LoadPicture(const std::string& fileName) {
    plat::Bitmap picture;
    // A fresh empty bitmap is returned on failure, so nothing a failed load may have left in
    // picture gets out.
    if (plat::load_image(AppPaths::BmpDir() + "/" + fileName, picture) != 0) return plat::Bitmap();
    return picture;
}

bool CalculatorLayer::AddText(smart::Display& box, const smart::DisplayStyle& style, const std::string& text) {
    return box.Create(this, {}, style, text);
}

void CalculatorLayer::OnSize(int, int) {
    // Children get their new rectangles first; fitting the fonts before that would measure against
    // the old box sizes.
    anchors.Apply();
    FitDisplayFonts();
}

void CalculatorLayer::OnPaint(plat::Dc& dc) { dc.FillRect(GetClientRect(), BackgroundBrush()); }

void PagePictureBox::OnPaint(plat::Dc& dc) {
    // The base paints first and the strips go over its surround afterwards; in the other order its
    // fill would cover them.
    smart::ImageBox::OnPaint(dc);
    const plat::Rect c = GetClientRect(), d = DrawnRect();
    const plat::Brush& page = CalculatorLayer::BackgroundBrush();
    if (d.IsEmpty()) {
        dc.FillRect(c, page);
        return;
    }
    // Four strips frame the drawn picture without touching it. In a 400 by 300 box with the
    // picture from x = 50 to 350 at full height, the top and bottom strips are empty and the sides
    // are 50 wide each.
    dc.FillRect({c.left, c.top, c.right, d.top}, page);
    dc.FillRect({c.left, d.bottom, c.right, c.bottom}, page);
    dc.FillRect({c.left, d.top, d.left, d.bottom}, page);
    dc.FillRect({d.right, d.top, c.right, d.bottom}, page);
}

// ---- CalculatorDialog ----

CalculatorDialog::CalculatorDialog(CalculatorLayer* hosted)
    : layer(hosted), cancelCommand(this, &CalculatorDialog::OnCancelKey, false),
      homeCommand(this, &CalculatorDialog::OnHomeKey, false),
      acceptCommand(this, &CalculatorDialog::OnAcceptKey, false) {
    backgroundBrush = &CalculatorLayer::BackgroundBrush();
    framePen = nullptr;
}

// Destroying the window here, and not in a base destructor, means the command members still exist
// while it goes down.
CalculatorDialog::~CalculatorDialog() { Destroy(); }

bool CalculatorDialog::PreTranslateMessage(plat::Msg& msg) {
    const plat::Desktop* desktop = plat::Desktop::Current();
    // The page is asked first; a character it has a command for is consumed by returning true, and
    // all else goes the usual way.
    if (layer && desktop && msg.message == plat::WM_KEYDOWN)
        if (Ftion* command = layer->CommandForChar(desktop->KeyToChar(static_cast<int>(msg.wParam)))) {
            command->Call();
            return true;
        }
    return MyDialog::PreTranslateMessage(msg);
}

void CalculatorDialog::OnCancelKey() { EndModalIfRunning(kCancelled); }

void CalculatorDialog::OnHomeKey() {
    EndModalIfRunning(kCancelled);
    PostCloseIfIdle();
}

void CalculatorDialog::OnAcceptKey() { EndModalIfRunning(kConfirmed); }

void CalculatorDialog::OnCreate() {
    MyDialog::OnCreate();
    if (layer) layer->Create(this, {}, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPCHILDREN, 0);
    if (HardwareKeyMode) {
        KeyPanel& keys = KeyPanel::Global();
        keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &cancelCommand);
        keys.SetKey(KeyPanel::kEnter, nullptr, 1, nullptr, &acceptCommand);
        keys.SetKey(KeyPanel::kHome, nullptr, 1, nullptr, &homeCommand);
        // Comes after the dialog's own keys, so that a page can override them and chain to the
        // cancel command through escapeCommand.
        if (layer) layer->SetupKeys(keys);
    } else {
        using k2200::texts::Buttons;
        DialogBtnPanel.SetDialogButtons(false, false, false, false);
        DialogBtnPanel.SetButton(2, &BtnIconStop, &Buttons.Cancel, 1);
    }
    // The work area below the title bar, as the menus.
    MoveWindow(ScreenMetrics::Global().workArea);
}

bool CalculatorDialog::OnInitDialog() {
    if (layer && layer->IsCreated()) layer->SetFocus();
    // The focus has already been set to the page; false says so, following the Win32 convention
    // for this call.
    return false;
}

void CalculatorDialog::OnSize(int cx, int cy) {
    // Size messages can come before the page has a window, or with no page at all; they are
    // ignored. The MoveWindow at the end of OnCreate comes after the page's creation.
    if (!layer || !layer->IsCreated()) return;
    layer->MoveWindow({0, 0, cx, cy});
    layer->Invalidate();
}

// ---- CalculatorMenuDialog ----

CalculatorMenuDialog::CalculatorMenuDialog() = default;

CalculatorMenuDialog::~CalculatorMenuDialog() { Destroy(); }

void CalculatorMenuDialog::BuildMenu() {
    using k2200::texts::Calculator;
    // Two equal columns: general calculators on the left, vibration ones on the right. The id in
    // each text cell is what OnChoose passes to MakeCalculatorLayer, so the two must agree.
    cellBox.defaultColWidth = ScreenMetrics::Global().workArea.Width() / 2;
    cellBox.SetNextCellPos(0, 0);
    cellBox.AddCell(new MyHeaderCell(Calculator.CALCULATOR));
    cellBox.AddCell(new MyTextCell(Calculator.StandardCalculator, kStandardCalculator, true));
    cellBox.AddCell(new MyTextCell(Calculator.ScientificCalculator, kScientificCalculator, true));
    cellBox.AddCell(new MyTextCell(Calculator.UnitsConverter, kUnitsConverter, true));
    cellBox.SetNextCellPos(1, 0);
    cellBox.AddCell(new MyHeaderCell(Calculator.VIBRATIONCALCULATOR));
    cellBox.AddCell(new MyTextCell(Calculator.VibrationUnitsConverter, kVibrationUnitsConverter, true));
    cellBox.AddCell(new MyTextCell(Calculator.BearingsCalculator, kBearingsCalculator, true));
    cellBox.AddCell(new MyTextCell(Calculator.BeltFrequencyCalculator, kBeltFrequencyCalculator, true));
    cellBox.AddCell(new MyTextCell(Calculator.GearboxCalculator, kGearboxCalculator, true));
    cellBox.AddSeparator(1, -1, -1);
}

void CalculatorMenuDialog::OnChoose() {
    std::unique_ptr<CalculatorLayer> layer = MakeCalculatorLayer(cellBox.GetCurCellId());
    // An id without a page opens nothing.
    if (!layer) return;
    {
        // The inner block ends the dialog's life before the page is destroyed, since the dialog
        // holds a plain pointer to it. A new page is made each time, so entries do not carry over
        // between openings.
        CalculatorDialog dialog(layer.get());
        dialog.DoModal();
    }
    layer->Destroy();
}
