/*
 * Shows one lubrication measurement as a value text, an oiler bar with picture, a state line and a
 * spectrum. Refresh and OnTick both take the figures from meas_ after its Update and pass them
 * through UpdateState, which selects the state, the picture colour and the blink timer. Between
 * measurements OnTimer advances blink_, and ShowState turns that count into dots and a picture
 * number. The explicit_ flag tells UpdateState which of the two paths it was called from.
 */
#include "app/lubrication/WndLubri.h"

#include <mutex>

#include "app/lubrication/LubriMeas.h"
#include "app/screens/ScreenModulSingle.h"
#include "core/buffers/DataBuffer.h"
#include "core/text/Format.h"
#include "core/texts/LubriSection.h"
#include "core/units/Unit.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/panels/GraphDisplay.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"

namespace {

// Limits in percent of the reference, compared with a strict greater-than. With a reference of
// 1.2, a level of 0.9 is 75 % and gives kFull, 0.6 is 50 % and gives kHalf, 0.3 is 25 % and gives
// kGreased.
constexpr double kHalfPercent = 33.3333;
constexpr double kFullPercent = 66.666;
constexpr std::uint32_t kSlowBlinkMs = 600;
constexpr std::uint32_t kFastBlinkMs = 200;
constexpr int kFrames = 5;

} // namespace

WndLubri::WndLubri(LubriMeas& meas)
    : meas_(meas),
      value_(std::make_unique<CGraphDisplay>()),
      oil_(std::make_unique<CGraphOil>()),
      stateText_(std::make_unique<CGraphDisplay>()),
      spectrum_(std::make_unique<k2200::CGraphSpectrum>()) {
    // The unit text is taken once, here; a missing buffer, a missing unit or an empty text falls
    // back to g.
    if (k2200::DataBuffer* b = meas_.OverallBuffer())
        if (const k2200::Unit* unit = b->GetUnit(0)) unitText_ = unit->ToText();
    if (unitText_.empty()) unitText_ = k2200::kG.ToText();
}

WndLubri::~WndLubri() = default;

int WndLubri::StateOf(bool explicitRefresh, bool hasValue, double current, double reference) {
    if (explicitRefresh) return kExplicit;
    if (!hasValue) return kNoValue;
    // The low level is an absolute limit that is tested before the percentage, so a small level
    // counts as greased even against a tiny reference. The negated comparison also catches a NaN
    // reference and keeps the division below from zero.
    if (current < kLowLevelG || !(reference > 0)) return kGreased;
    const double p = current / reference * 100.0;
    if (p > kFullPercent) return kFull;
    if (p > kHalfPercent) return kHalf;
    return kGreased;
}

double WndLubri::Percent(bool hasValue, double current, double reference) {
    if (!hasValue || !(reference > 0)) return 0.0;
    return current / reference * 100.0;
}

void WndLubri::SetColours() {
    const GuiResources& g = GuiResources::Global();
    // The mask keeps the index within signalColors 2 to 5 whatever the channel number.
    value_->textColour = g.signalColors[2 + (meas_.channel & 3)].color;
    stateText_->textColour = g.lookColor[3];
}

void WndLubri::OnCreate() {
    const GuiResources& g = GuiResources::Global();
    value_->font = &g.fontBig;
    value_->fitFont = true;
    value_->format = plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE;
    stateText_->font = &g.fontBig;
    stateText_->format = plat::DT_VCENTER | plat::DT_SINGLELINE;
    SetColours();
    // The children start at a placeholder size; OnSize gives them their real places.
    value_->Create(this, {0, 0, 1, 1}, plat::WS_CHILD | plat::WS_VISIBLE);
    oil_->Create(this, {0, 0, 1, 1}, plat::WS_CHILD | plat::WS_VISIBLE);
    oil_->LoadPictures();
    stateText_->Create(this, {0, 0, 1, 1}, plat::WS_CHILD | plat::WS_VISIBLE);
    spectrum_->UseScheme(g);
    spectrum_->Create(this, meas_.SpectrumBuffer());
}

void WndLubri::OnSize(int cx, int cy) {
    if (cx <= 0 || cy <= 0) return;
    const int h = value_->GetHeightForLines(1);
    const int h3 = stateText_->GetHeightForLines(1);
    // The rows are stacked from the two line heights with small gaps. With h = 40 and h3 = 30 the
    // value spans 1 to 41, the bar 43 to 123, the state text 125 to 155, and the spectrum takes
    // the rest from 157.
    value_->MoveWindow({1, 1, cx - 1, 1 + h});
    oil_->MoveWindow({1, h + 3, cx - 1, h + 3 + 2 * h});
    stateText_->MoveWindow({1, 3 * h + 5, cx - 1, 3 * h + 5 + h3});
    spectrum_->Place({1, 3 * h + h3 + 7, cx - 1, cy - 1}, 0);
    Refresh();
}

void WndLubri::OnPaint(plat::Dc& dc) { dc.FillRect(GetClientRect(), GuiResources::Global().brBackground); }

std::string WndLubri::ValueText() const {
    if (!meas_.hasValue) return k2200::format("- %s", unitText_.c_str());
    // Adding 0.5 before the cast rounds to the nearest whole percent: 0.5 of 1.2 is 41.67 and
    // shows as 42.
    const int percent = int(Percent(true, meas_.current, meas_.reference) + 0.5);
    return k2200::format("%s %s / %d%% %s %s %s", ui::GraphValueToText(meas_.current).c_str(), unitText_.c_str(),
                         percent, k2200::texts::Lubri.Of.c_str(), ui::GraphValueToText(meas_.reference).c_str(),
                         unitText_.c_str());
}

void WndLubri::UpdateState() {
    // Set on every call, outside the state comparison: a level crossing kLowLevelG can stay in
    // kGreased, and the colour must still follow.
    oil_->SetUniformColour(meas_.hasValue && meas_.current < kLowLevelG);
    const int next = StateOf(explicit_, meas_.hasValue, meas_.current, meas_.reference);
    // An unchanged state leaves the running blink timer and its phase alone.
    if (next != state_) {
        state_ = next;
        switch (state_) {
        case kNoValue:
            stateName_ = nullptr;
            oil_->SelectNone();
            break;
        case kGreased:
            stateName_ = &k2200::texts::Lubri.Greased;
            oil_->SelectGreen();
            break;
        case kHalf:
            stateName_ = &k2200::texts::Lubri.Grease;
            oil_->SelectYellow();
            break;
        case kFull:
            stateName_ = &k2200::texts::Lubri.Grease;
            oil_->SelectRed();
            break;
        // kExplicit lands here and keeps the name and picture of the state before it.
        default:
            break;
        }
        // Stopped first because kHalf and kFull blink at different rates. Going from one to the
        // other keeps blink_, so the dots continue from where they were.
        KillTimer(kBlinkTimer);
        if (state_ == kHalf || state_ == kFull)
            SetTimer(kBlinkTimer, state_ == kHalf ? kSlowBlinkMs : kFastBlinkMs);
        else
            blink_ = 0;
    }
    ShowState();
}

void WndLubri::ShowState() {
    std::string text = stateName_ ? *stateName_ : std::string();
    text.append(size_t(blink_), '.');
    stateText_->SetTextIfChanged(text);
    oil_->ShowPicture(unsigned(blink_));
}

void WndLubri::OnTimer(std::uintptr_t id) {
    if (id != kBlinkTimer) return;
    // Runs 0, 1, 2, 3, 4 and back to 0, which gives at most four dots.
    blink_ = (blink_ + 1) % kFrames;
    ShowState();
}

void WndLubri::Refresh() {
    // Forces kExplicit, which stops the blinking. The next tick with new data then finds a
    // different state and selects name, picture and timer afresh.
    explicit_ = true;
    meas_.Update();
    UpdateState();
    SetColours();
    value_->SetText(ValueText());
    oil_->SetValue(Percent(meas_.hasValue, meas_.current, meas_.reference));
    oil_->Update();
    stateText_->Update();
    spectrum_->Refresh();
    Invalidate();
}

void WndLubri::OnTick() {
    explicit_ = false;
    meas_.Update();
    // Without new data the shown state stays, including kExplicit after a refresh. Refresh does
    // not clear the flag, so data it has already shown still passes through here.
    if (!meas_.newData) return;
    UpdateState();
    value_->SetTextIfChanged(ValueText());
    oil_->SetValue(Percent(meas_.hasValue, meas_.current, meas_.reference));
    oil_->DrawBar();
    StepGraph(*spectrum_);
    meas_.newData = false;
}
