/*
 * Provides the common base of the test screens and its two working kinds. TestScreenMeas gives
 * each channel a cell with a buffer, hands the buffers to a measuring engine and draws what
 * arrives there on each timer tick. TestScreenStat does the same with the values of a StatEngine.
 * The engines work on other threads, so buffers are touched under their lock, and an engine must
 * end before the cells do.
 */
#include "modules/calibration/TestScreen.h"

#include "core/buffers/DataBuffer.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/MeasEngine.h"
#include "modules/calibration/TestScreenHost.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/SettingsStore.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/SoftButtons.h"

namespace calibration {

double ReadTestsReal(const char* key, double defaultValue) {
    return SettingsStore::Global().ReadDouble(kTestsSection, key, defaultValue);
}

int32_t ReadTestsInt(const char* key, int32_t defaultValue) {
    return SettingsStore::Global().ReadInt(kTestsSection, key, defaultValue);
}

bool TestScreenHost::InternalMonitor() const { return Instrument::Global().internalMonitor; }

// ---- TestScreen ----

TestScreen::TestScreen(TestScreenHost& host) : host_(host) {}
TestScreen::~TestScreen() = default;

bool TestScreen::CreateScreen() {
    return Create(&host_.HostWindow(), host_.WorkRect(), plat::WS_CHILD | plat::WS_CLIPSIBLINGS, 1);
}

// Clears only the listed buttons; the others keep what they show.
void TestScreen::DisableOwnButtons() {
    BtnPanel& buttons = host_.Buttons();
    for (int b : {0, 1, 2, 3, 4, 10, 11, 13, 14}) buttons.SetButtonStr(b, nullptr, std::string(), 0);
}

// ---- TestScreenMeas ----

TestScreenMeas::TestScreenMeas(TestScreenHost& host) : TestScreen(host) {}

TestScreenMeas::~TestScreenMeas() {
    // The engine's threads write the cells' buffers: they end first.
    if (engine_ && engine_->IsThreadRunning()) engine_->Stop(false, false);
    engine_.reset();
}

void TestScreenMeas::OnCreate() {
    const plat::Rect r = GetClientRect();
    panel_.CreateChild(this, r, 0);
}

void TestScreenMeas::OnSize(int cx, int cy) {
    plat::Window::OnSize(cx, cy);
    // A size that comes before the panel exists is skipped, since OnCreate takes the client area
    // itself.
    if (panel_.IsCreated()) panel_.MoveWindow({0, 0, cx, cy});
}

// Each channel starts from fresh defaults, so nothing set for one carries over to the next. The
// callback gets the channel counted from 0, while CreateBuffer gets it counted from 1.
void TestScreenMeas::MakeCells(const std::function<void(k2200::DataCellTypeParam&, int)>& settings) {
    for (int ch = 0; ch < kChannels; ++ch) {
        k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
        settings(p, ch);
        cells_[ch].CreateBuffer(p, ch + 1);
    }
}

void TestScreenMeas::MakeWidebandCells(float fmin, int32_t samples, uint32_t averages, float fmax) {
    MakeCells([&](k2200::DataCellTypeParam& p, int ch) {
        // The type is set before the parameters are filled in, because get_if below yields null
        // unless they hold the wideband kind.
        p.SetType(k2200::DataType::Wideband, 0, true);
        p.subtype = k2200::QR7_Subtype::Measured;
        if (auto* w = std::get_if<k2200::WidebandParams>(&p.params)) {
            w->channel = uint8_t(ch);
            w->detect = k2200::DetectTypes::Rms;
            w->fmin = fmin;
            w->samples = samples;
            w->unit = k2200::member_unit(k2200::kUnitVolt, 5);
            w->avgnum = averages;
            w->fmax = fmax;
        }
    });
}

void TestScreenMeas::SetAverages(uint32_t averages) {
    for (auto& cell : cells_) {
        k2200::DataBuffer* buffer = cell.GetBuffer();
        if (!buffer) continue;
        // The lock spans the copy, the change and the writing back, so a change made by another
        // holder of the lock cannot be lost in between.
        buffer->Lock();
        k2200::DataCellTypeParam p = buffer->CellParams();
        p.SetAvgNum(&averages);
        buffer->SetCellTypeParam(p, false);
        buffer->Unlock();
    }
}

void TestScreenMeas::ClearBuffers() {
    for (auto& cell : cells_) {
        k2200::DataBuffer* buffer = cell.GetBuffer();
        if (!buffer) continue;
        buffer->Lock();
        buffer->Clear();
        buffer->Unlock();
    }
}

ChannelReading TestScreenMeas::Reading(int channel) const {
    ChannelReading r;
    k2200::DataBuffer* buffer = Buffer(channel);
    if (!buffer) return r;
    // One lock covers the counts and the value, so they belong to the same state of the buffer.
    // Without data, valid stays false and value keeps its default.
    std::lock_guard guard(buffer->Mutex());
    if (const uint32_t* avg = buffer->CellParams().GetAvgNum()) r.requested = *avg;
    r.finished = buffer->CurrentHeader().avgCount;
    const double* data = buffer->GetData();
    r.valid = buffer->hasData && data;
    if (r.valid) r.value = *data;
    return r;
}

// Appends to the list without clearing it; the pointers are borrowed from the cells and cells
// without a buffer are left out.
void TestScreenMeas::CollectBuffers(std::vector<k2200::DataBuffer*>& out) {
    for (auto& cell : cells_)
        if (cell.GetBuffer()) out.push_back(cell.GetBuffer());
}

void TestScreenMeas::ApplyMeasSettings() {
    Instrument::Global().SetSpeedSourceAll(0);
    Instrument::Global().SetTrigAll(UseTrigger() ? 1 : 0);
}

// Builds a new engine for each start, in a fixed order: initialise, add every buffer, end the
// initialisation, open the status, measure. A failure shows its lines and returns with the engine
// still held; OnTimer removes it.
void TestScreenMeas::Start() {
    using Errors = std::vector<std::string>;
    const std::string& caption = k2200::texts::Messages.Error;
    // The old engine is destroyed before the new one is made, so the two never exist side by side.
    engine_.reset();
    engine_ = Host().NewEngine();
    if (!engine_) return;
    Errors errors;
    const bool initialised = engine_->Init(errors, std::string(), nullptr);
    ApplyMeasSettings();
    if (!initialised) {
        Host().Prompts().Lines(caption, errors);
        return;
    }
    std::vector<k2200::DataBuffer*> buffers;
    CollectBuffers(buffers);
    for (k2200::DataBuffer* buffer : buffers) {
        Errors addErrors, warnings;
        int32_t code = 0;
        const bool added = engine_->AddMeas(buffer, buffers, code, addErrors, warnings);
        // Warnings end the start just as errors do, though errors are shown first if there are
        // both.
        if (!addErrors.empty()) return Host().Prompts().Lines(caption, addErrors);
        if (!warnings.empty()) return Host().Prompts().Lines(caption, warnings);
        // A refusal without a line still ends the start, with the code's name.
        if (!added) return Host().Prompts().Lines(caption, {SignalAnalysis::buffer_error_name(code)});
    }
    if (!engine_->EndInitialisation(errors, false)) return Host().Prompts().Lines(caption, errors);
    Host().OpenEngineStatus(engine_->GetInstrumentStatuses(), IgnoreIcpErrors());
    if (!engine_->StartMeasuring()) Host().Prompts().Lines(caption, errors);
}

// Keeps the engine object after the stop; OnTimer destroys it once its thread no longer runs.
void TestScreenMeas::Stop() {
    if (engine_) engine_->Stop(false, true);
}

void TestScreenMeas::OnTimer() {
    Draw();
    // A failed start left an engine that never ran: it goes at the next tick.
    if (engine_ && !engine_->IsThreadRunning()) engine_.reset();
}

void TestScreenMeas::DrawLines(const std::array<std::string, kChannels>& lines, bool averagesLine,
                               const std::function<bool(int)>& alarm) {
    int& lineHeight = lineHeight_;
    plat::Dc* dc = DrawCentredLines(panel_, std::vector<std::string>(lines.begin(), lines.end()), alarm, lineHeight);
    if (!dc) return;
    if (averagesLine) {
        // The last channel's counts stand for all channels, and the line appears only once its
        // first average is finished, for example as "3 / 10".
        const ChannelReading last = Reading(kChannels - 1);
        if (last.finished >= 1) {
            char text[48];
            snprintf(text, sizeof text, "%u / %u", last.finished, last.requested);
            dc->SetTextColor(GuiResources::Global().colTextNotSelected);
            const plat::Rect inner = panel_.GetInnerRect();
            const plat::Rect box{inner.left, inner.bottom - lineHeight, inner.right, inner.bottom};
            dc->DrawText(text, box, plat::DT_RIGHT | plat::DT_BOTTOM | plat::DT_SINGLELINE);
        }
    }
    // DrawCentredLines only draws and leaves the showing to its caller, which is what lets the
    // averages line join the same picture.
    panel_.Show();
}

// Returns null when the panel gives no drawing context, and lineHeight then keeps its old value.
// Otherwise the context comes back with font and background mode set, ready for more text.
plat::Dc* DrawCentredLines(CGraphPlain& panel, const std::vector<std::string>& lines,
                           const std::function<bool(int)>& alarm, int& lineHeight) {
    plat::Dc* dc = panel.BeginDraw();
    if (!dc) return nullptr;
    const GuiResources& g = GuiResources::Global();
    const plat::Rect inner = panel.GetInnerRect();
    // Font 29, or the largest of the range below it in which the block and
    // one line more (the averages) fit a small panel.
    std::string block = "Ag";
    for (const std::string& l : lines) block += l + "\n";
    bool found = false;
    const plat::Font& fitted = g.fontRange.FindFitFont(*dc, inner.Width(), inner.Height(), block, &found);
    dc->SelectFont(found ? fitted : g.fontRange.Get(0));
    dc->SetBkMode(plat::BkMode::Transparent);
    lineHeight = dc->GetTextExtent("Ag").cy;
    const int n = static_cast<int>(lines.size());
    // Centres the block: with an inner area from 0 to 200 and two lines of 30, the first top is
    // 100 - 30 = 70 and the block ends at 130. Multiplying before halving keeps the rounding to
    // one pixel for the whole block.
    const int first = (inner.top + inner.bottom) / 2 - n * lineHeight / 2;
    for (int i = 0; i < n; ++i) {
        const int top = first + i * lineHeight;
        const plat::Rect box{inner.left, top, inner.right, top + lineHeight};
        // The alarm function may be empty; calling it without this test would throw.
        dc->SetTextColor(alarm && alarm(i) ? g.colTextError : g.colTextNotSelected);
        dc->DrawText(lines[size_t(i)], box, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    }
    return dc;
}

// ---- TestScreenStat ----

TestScreenStat::TestScreenStat(TestScreenHost& host) : TestScreen(host) {}

TestScreenStat::~TestScreenStat() {
    reader_.Stop();
    // The reader looks for the stop only between reads, so this can wait for a read in progress.
    reader_.Join();
}

bool TestScreenStat::IsRunning() const { return reader_.IsThreadAlive(); }

void TestScreenStat::SendRequest() { reader_.SetRequest(request_); }

void TestScreenStat::Start() {
    values_ = StatValues();
    // The request goes in before the thread starts, because the reader takes its first board
    // command from it.
    SendRequest();
    reader_.Start();
}

// Does not wait, so IsRunning can stay true until the current read has returned.
void TestScreenStat::Stop() { reader_.Stop(); }

void TestScreenStat::OnTimer() {
    values_ = reader_.GetValues();
    Draw();
}

} // namespace calibration
