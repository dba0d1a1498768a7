/*
 * Runs a bump test as two steps that follow each other in the owner's client area. Whether the
 * values panel exists is the only mark of the current step: with it the level is measured, without
 * it the triggered hits. The owner asks for the level cells, sets the trigger through this object
 * and reports timer ticks and the end of the level run; callbacks tell it when to drop or build
 * its own engine and graphs. Two largest values are kept: one under the lock, fed by each reading
 * on the engine's thread and used for the trigger, and one in the statistics, used for the panel
 * and for deciding whether the level is valid.
 */
#include "app/bumptest/BumpTestSubscreen.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/screens/ScreenModul.h"
#include "core/buffers/BuffersProvider.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "core/texts/BumpTestSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/SignalSourceSection.h"
#include "engine/meas/MeasEngine.h"
#include "graphs/panels/GraphDisplay.h"
#include "graphs/panels/ListeningPanels.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// Level cells sit beside the owner's cells in one engine set: ids of their own.
constexpr int kLevelCellIds = 101;

// The count goes into the language text in place of its "%d"; the text is
// never used as a format.
std::string with_hit_count(const std::string& text, int count) {
    // Only the first "%d" is replaced, and a text without one comes back unchanged. With a count
    // of 3, "%d hits" becomes "3 hits".
    std::string out = text;
    if (const size_t at = out.find("%d"); at != std::string::npos) out.replace(at, 2, std::to_string(count));
    return out;
}

// The overall peak value of one AC channel in volts over a wide band.
k2200::DataCellTypeParam level_cell(uint8_t channel) {
    // The type is set before the wideband member is asked for, because the member depends on the
    // type. With an avgnum of 1 each reading stands alone, so a short hit is not averaged with the
    // quiet around it.
    k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
    p.SetType(k2200::DataType::Wideband, 0, true);
    if (auto* w = p.Member<k2200::WidebandParams>()) {
        w->detect = k2200::DetectTypes::True0P;
        w->samples = 8192;
        w->avgnum = 1;
        w->fs = 65536.0f;
    }
    p.SetUnit(&k2200::kVolt);
    p.SetChannel1(&channel);
    return p;
}

} // namespace

// An open menu goes before a list. True means that the soft keys are taken and the caller must
// leave them alone.
bool SetupFrameworkSoftKeys(Screen& screen) {
    if (screen.MenuBox()) {
        screen.SetupMenuSoftKeys();
        return true;
    }
    if (screen.List1() || screen.List2()) {
        screen.SetupListSoftKeys();
        return true;
    }
    return false;
}

// The owner and the provider are held by reference and must outlive this object; the trigger
// settings are a copy. The cells come before the panels, which ask whether there are any. The
// release callback runs while the owner's constructor call is still under way, so it must not
// count on a stored pointer to this subscreen.
BumpTestSubscreen::BumpTestSubscreen(ScreenModul& owner, k2200::IBuffersProvider& provider,
                                     const k2200::BumpTestInRouteSettings& trigger, Callbacks callbacks, int kind)
    : owner_(owner),
      provider_(provider),
      trigger_(trigger),
      callbacks_(std::move(callbacks)),
      kind_(kind),
      startCmd_(this, &BumpTestSubscreen::StartKey),
      escCmd_(this, &BumpTestSubscreen::EscKey) {
    BuildLevelCells();
    CreateLevelPanels();
    if (callbacks_.release) callbacks_.release();
}

BumpTestSubscreen::~BumpTestSubscreen() {
    DeleteValuesPanel();
    DeleteMessagePanel();
    // The listeners use this object and its lock. The lock is declared after the cells and would
    // be destroyed before them, so the cells are cleared here while it still exists.
    levelCells_.clear();
}

// ---- level cells ----

void BumpTestSubscreen::BuildLevelCells() {
    // The channels of the owner's cells are merged, and each gets one level cell. Cells on
    // channels 0 and 1 and on channel 1 give two level cells, with ids 101 and 102. This runs only
    // in the constructor, so channels added to the owner's cells later get no level cell.
    std::vector<const k2200::DataCellTypeParam*> cells;
    for (k2200::DataBuffer* b : provider_.GetBuffers())
        if (b) cells.push_back(&b->CellParams());
    std::vector<uint8_t> channels;
    k2200::DataCellTypeParam::UnionAcChannels(std::span<const k2200::DataCellTypeParam* const>(cells), channels);
    levelCells_.clear();
    int id = kLevelCellIds;
    for (uint8_t channel : channels) {
        auto wrapper = std::make_unique<k2200::CellWrapper>(level_cell(channel), id++);
        // The wrapper is kept even when it has no buffer, which is why the other methods test
        // GetBuffer.
        if (k2200::DataBuffer* b = wrapper->GetBuffer())
            b->AddListener([this](const k2200::DataBuffer* reading) { OnLevelReading(reading); });
        levelCells_.push_back(std::move(wrapper));
    }
}

void BumpTestSubscreen::OnLevelReading(const k2200::DataBuffer* buffer) {
    // The engine's thread, while it stores the reading.
    const auto* single = dynamic_cast<const k2200::DataBufferStatic*>(buffer);
    if (!single || !k2200::is_valid_value(single->value)) return;
    const uint8_t* channel = buffer->CellParams().GetChannel1();
    std::lock_guard<std::mutex> hold(levelLock_);
    // Value and channel change together, and on a tie the earlier channel stays. Readings of 0.5
    // on channel 0, 2.0 on channel 1 and 1.0 on channel 0 leave 2.0 and channel 1.
    if (single->value > largest_) {
        largest_ = single->value;
        triggerChannel_ = channel ? *channel : 0;
    }
}

// Channel 0 is also a real channel, so only the value 0 says that nothing has been read yet.
void BumpTestSubscreen::ClearLargest() {
    std::lock_guard<std::mutex> hold(levelLock_);
    largest_ = 0.0;
    triggerChannel_ = 0;
}

BumpTestSubscreen::LevelPeak BumpTestSubscreen::Peak() const {
    // Both are copied under one lock, so a new reading cannot pair one channel's value with
    // another channel.
    std::lock_guard<std::mutex> hold(levelLock_);
    return {largest_, triggerChannel_};
}

// The pointers belong to the level cells and are good only as long as this object lives.
std::vector<k2200::DataBuffer*> BumpTestSubscreen::LevelBuffers() const {
    std::vector<k2200::DataBuffer*> out;
    for (const auto& w : levelCells_)
        if (w->GetBuffer()) out.push_back(w->GetBuffer());
    return out;
}

std::vector<std::uint8_t> BumpTestSubscreen::LevelChannels() const {
    std::vector<std::uint8_t> out;
    for (const auto& w : levelCells_) {
        const k2200::DataBuffer* b = w->GetBuffer();
        const uint8_t* channel = b ? b->CellParams().GetChannel1() : nullptr;
        if (channel) out.push_back(*channel);
    }
    return out;
}

// This is more than a getter: it prepares a new level run, and calling it during one would throw
// the run's largest value away. In the bump step it returns nothing and changes nothing.
std::vector<k2200::DataBuffer*> BumpTestSubscreen::GetLevelCells() {
    if (!IsLevelStep()) return {};
    ClearLargest();
    // UpdateStatistics only adds to the status flags and only raises the largest value, so a new
    // run needs a fresh set. That also wipes the unit, which the next line puts back.
    stats_ = LevelStatistics();
    TakeLevelUnit();
    std::vector<k2200::DataBuffer*> out = LevelBuffers();
    for (k2200::DataBuffer* b : out) {
        const std::vector<const k2200::Sensor*> sensors = Instrument::Global().GetChannelDescriptions(b->CellParams());
        const uint8_t* channel = b->CellParams().GetChannel1();
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        // A run that ends without readings must not find the last run's:
        // they would pass for a level while the largest value starts at 0.
        b->Clear();
        // The sensitivity read later for the statistics and the trigger comes from this sensor. A
        // cell without a description is left as it is.
        if (!sensors.empty() && sensors[0] && channel) b->SetSensor(*channel, *sensors[0]);
    }
    return out;
}

// ---- statistics ----

bool BumpTestSubscreen::HasValidLevel() const { return stats_.combinedStatus == 0 && stats_.largest > 0.0; }

// Called on timer ticks and once more when the run stops. Units and channel bits are built anew
// each time, while the largest value and the status flags carry over from earlier calls of the
// same run.
void BumpTestSubscreen::UpdateStatistics() {
    const InstrumentGlobals& globals = InstrumentGlobals::Global();
    bool first = true;
    stats_.units.clear();
    stats_.channelBits = 0;
    for (size_t i = 0; i < levelCells_.size(); ++i) {
        k2200::DataBuffer* b = levelCells_[i]->GetBuffer();
        if (!b) continue;
        // The engine's thread may store a reading meanwhile, so header, sensor and value are read
        // under one lock.
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        if (!b->hasData) continue;
        const k2200::MeasHeader& h = b->CurrentHeader();
        stats_.statusFlags[0] |= uint8_t(h.status & 0xFFu);
        stats_.statusFlags[1] |= uint8_t((h.status >> 8) & 0xFFu);
        // The first reading sets the combined status; a status bit stays only
        // when every channel has it.
        stats_.combinedStatus = first ? h.status : (stats_.combinedStatus & h.status);
        first = false;
        k2200::MeasStatus moved = 0;
        k2200::CopyStatusFromChannel(moved, h.status, 0, int(i), true);
        stats_.channelBits |= moved & k2200::MS_CHANNEL_BITS;
        const k2200::Unit* unit = b->GetUnit(0);
        if (unit) stats_.units.push_back(*unit);
        // A reading counts once it has at least one average and no error; the global settings for
        // saving ICP and overload values take part in deciding what an error is.
        const bool valid = h.avgCount > 0 && !k2200::has_meas_error(globals.GetSaveIcpValues(),
                                                                     globals.GetSaveOverloadValues(), true, h.status);
        const auto* single = dynamic_cast<const k2200::DataBufferStatic*>(b);
        if (!valid || !single || !k2200::is_valid_value(single->value)) continue;
        const uint8_t* channel = b->CellParams().GetChannel1();
        const double s = double(b->GetSensor(channel ? *channel : 0).sensitivity) / 1000.0;
        // The products of value and sensitivity are compared, not the bare values: 1.0 at 0.5
        // beats 2.0 at 0.1, as 0.5 is above 0.2. A sensor with sensitivity 0 can never win.
        // Setting only the largest value to 0 is enough to forget a level, because the right side
        // then becomes 0.
        if (std::fabs(s) * single->value > std::fabs(stats_.sensitivity) * stats_.largest) {
            stats_.largest = single->value;
            stats_.sensitivity = s;
            if (unit) stats_.unit = *unit;
        }
    }
}

void BumpTestSubscreen::ShowStatistics() {
    if (!values_) return;
    MeterReading reading;
    reading.voltage = stats_.largest;
    reading.sensitivity = stats_.sensitivity;
    reading.unitText = stats_.unit.ToText();
    // The channel bits stand at the level cells' positions: the text names
    // the channels of those cells, each one whose own reading has the bit.
    reading.statusFlags = int32_t((stats_.combinedStatus & ~k2200::MS_CHANNEL_BITS) | stats_.channelBits);
    reading.statusDetails = LevelChannels();
    values_->SetReadings(&reading, 1);
    // Readings that all failed (overloaded, say) gave no level: the no-value
    // mark, not a level of 0.
    const bool noLevel = stats_.largest <= 0 && reading.statusFlags != 0;
    const std::string value =
        noLevel ? std::string(ui::InvalidValueText) : ui::GraphValueToTextTrimmed(stats_.largest, false);
    values_->title = levelCells_.empty() ? std::string() : value + " " + reading.unitText;
    values_->Redraw();
}

// ---- panels ----

void BumpTestSubscreen::PlacePanels() {
    // The message takes one line at the top and the values get the rest. If the area is lower than
    // the line, 20 against 30 say, the message gets the 20 and the values an empty rectangle. New
    // panels start at a size of 1 by 1, so this must follow each creation.
    plat::Rect area = owner_.GetWorkRect();
    if (message_) {
        const int h = message_->GetHeightForLines(1);
        message_->MoveWindow({area.left, area.top, area.right, std::min(area.bottom, area.top + h)});
        area.top = std::min(area.bottom, area.top + h);
    }
    if (values_) values_->MoveWindow(area);
}

// Both old panels go first, so this works from either step. The message is set last because its
// text depends on the step, and so on the new values panel.
void BumpTestSubscreen::CreateLevelPanels() {
    DeleteValuesPanel();
    DeleteMessagePanel();
    const GuiResources& g = GuiResources::Global();
    message_ = std::make_unique<CGraphDisplay>();
    message_->font = &g.fontLargeBold;
    message_->textColour = plat::RGB(255, 255, 255);
    message_->format = plat::DT_VCENTER | plat::DT_CENTER | plat::DT_SINGLELINE;
    message_->Create(&owner_, {0, 0, 1, 1}, plat::WS_CHILD | plat::WS_VISIBLE);
    CreateValuesPanel();
    PlacePanels();
    UpdateMessage();
}

void BumpTestSubscreen::CreateValuesPanel() {
    values_ = std::make_unique<CGraphValues>();
    values_->SetMeterCount(levelCells_.empty() ? 0u : 1u);
    if (!levelCells_.empty()) values_->ClearMeterCaption(0);
    TakeLevelUnit();
    values_->Create(&owner_, {0, 0, 1, 1}, plat::WS_CHILD | plat::WS_VISIBLE);
}

void BumpTestSubscreen::TakeLevelUnit() {
    const k2200::DataBuffer* b = levelCells_.empty() ? nullptr : levelCells_[0]->GetBuffer();
    if (const k2200::Unit* unit = b ? b->GetUnit(0) : nullptr) stats_.unit = *unit;
}

// The callers delete the values panel first; otherwise the message would still be the one for the
// level step.
void BumpTestSubscreen::CreateBumpPanel() {
    DeleteMessagePanel();
    const GuiResources& g = GuiResources::Global();
    message_ = std::make_unique<CGraphDisplay>();
    message_->font = &g.fontLargeBold;
    message_->textColour = g.lookColor[1];
    message_->format = plat::DT_VCENTER | plat::DT_CENTER | plat::DT_SINGLELINE;
    message_->Create(&owner_, {0, 0, 1, 1}, plat::WS_CHILD | plat::WS_VISIBLE);
    PlacePanels();
    UpdateMessage();
}

// Without this panel IsLevelStep is false, so deleting it for good also ends the level step. A
// second call does nothing.
void BumpTestSubscreen::DeleteValuesPanel() {
    if (!values_) return;
    values_->Destroy();
    values_.reset();
}

void BumpTestSubscreen::DeleteMessagePanel() {
    if (!message_) return;
    message_->Destroy();
    message_.reset();
}

void BumpTestSubscreen::RebuildValuesPanel() {
    // Without this test a rebuild in the bump step would create a values panel and so switch back
    // to the level step.
    if (!IsLevelStep()) return;
    DeleteValuesPanel();
    CreateValuesPanel();
    PlacePanels();
    ShowStatistics();
}

// ---- the subscreen's operations ----

bool BumpTestSubscreen::IsLevelStep() const { return values_ != nullptr; }

plat::Rect BumpTestSubscreen::GetGraphRect() const {
    plat::Rect r = owner_.GetWorkRect();
    // The same limit as in PlacePanels, so the graph starts exactly where the message line ends.
    if (message_) r.top = std::min(r.bottom, r.top + message_->GetHeightForLines(1));
    return r;
}

std::string BumpTestSubscreen::GetTitle() const { return kind_ == kModuleKind ? texts::Moduls.BumpTest : std::string(); }

// The message is brought up to date here too. Places other than the module have an empty title, so
// their line starts with the test's name instead.
std::string BumpTestSubscreen::GetChannelLine() {
    UpdateMessage();
    std::string line = kind_ == kModuleKind ? std::string() : texts::Moduls.BumpTest + " ";
    line += texts::MenuSensors.Ac + " ";
    bool first = true;
    for (const uint8_t channel : LevelChannels()) {
        if (!first) line += ", ";
        line += ui::ChannelNumberToText(&channel, 1);
        first = false;
    }
    return line;
}

// The reference points into the message panel and is good only until that panel is replaced or
// deleted.
const std::string& BumpTestSubscreen::Message() const {
    static const std::string none;
    return message_ ? message_->text : none;
}

int BumpTestSubscreen::MissingHits() const {
    SignalAnalysis::MeasEngine* engine = owner_.Engine();
    if (!engine) return 0;
    int missing = 0;
    for (k2200::DataBuffer* b : provider_.GetBuffers()) {
        if (!b || !engine->UsesBuffer(b)) continue;
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        const uint32_t* wanted = b->CellParams().GetAvgNum();
        if (!wanted) continue;
        // The subtraction is done with signs in 64 bits: 5 wanted and 6 averaged gives -1, which
        // is limited to 0 instead of wrapping to a huge number. The cell furthest behind decides,
        // so 3 missing in one cell and none in another gives 3.
        const int64_t left = int64_t(*wanted) - int64_t(b->hasData ? b->CurrentHeader().avgCount : 0);
        missing = std::max<int>(missing, int(std::clamp<int64_t>(left, 0, INT32_MAX)));
    }
    return missing;
}

void BumpTestSubscreen::UpdateMessage() {
    if (!message_) return;
    std::string text;
    if (!owner_.Engine()) {
        const std::vector<k2200::DataBuffer*> cells = provider_.GetBuffers();
        bool reading = false;
        // Only the first cell decides between the texts for a first and a repeated measurement.
        if (!cells.empty() && cells[0]) {
            std::lock_guard<std::recursive_mutex> hold(cells[0]->Mutex());
            reading = cells[0]->hasData;
        }
        text = reading ? texts::BumpTest.PressStartForMeasurementRepeating : texts::BumpTest.PressStartForMeasuring;
    } else if (IsLevelStep()) {
        text = texts::BumpTest.MakeHits;
    } else {
        const int missing = MissingHits();
        // With no hits missing the last text stays, so the line never asks for 0 hits.
        if (missing == 0) return;
        text = with_hit_count(texts::BumpTest.Mesg3, missing);
    }
    message_->SetTextIfChanged(text);
}

void BumpTestSubscreen::UpdateKeyBar() {
    if (!HardwareKeyMode) return;
    KeyPanel& panel = KeyPanel::Global();
    // Enter is disabled while an engine exists, whereas Esc stays usable during a run.
    panel.SetKey(KeyPanel::kEnter, nullptr, owner_.Engine() ? 0 : 1, nullptr, &startCmd_);
    panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escCmd_);
    // "Press Start for measuring": the key that reads START (STOP while the
    // level is measured).
    owner_.MeasurementKey(owner_.keyPreview != nullptr, true);
    // Nothing else of the level step sits on F3-F7 or the arrows: what a
    // list or a menu put there goes with it.
    for (int k : {1, 2, 3, 4, 5, int(KeyPanel::kUp), int(KeyPanel::kLeft), int(KeyPanel::kRight), int(KeyPanel::kDown)})
        panel.ClearKey(k);
}

bool BumpTestSubscreen::StartKey() {
    if (!owner_.Engine()) owner_.StartMeas(false);
    return true;
}

bool BumpTestSubscreen::EscKey() { return owner_.OnEscKey(); }

// Buttons 5 to 9 are set in any case. A menu or list may then take the remaining soft keys, and
// the return below keeps them from being overwritten.
void BumpTestSubscreen::SetupKeys() {
    BtnPanel& p = ScreenBtnPanel;
    const bool measuring = owner_.Engine() != nullptr;
    const bool module = kind_ == kModuleKind;
    if (measuring) {
        for (int b : {5, 6, 7, 8, 9}) p.SetButton(b, nullptr, nullptr, 0);
    } else {
        p.SetButton(5, nullptr, nullptr, 0);
        p.SetButton(6, nullptr, &texts::Menu.Sensors, 1);
        p.SetButton(7, nullptr, module ? &texts::Buttons.NewTest : &texts::Menu.BumpTestSettings, 1);
        p.SetButton(8, nullptr, &texts::Menu.Global, 1);
        p.SetButton(9, nullptr, module ? &texts::Menu.MainScreen : &texts::Menu.CloseProject, 1);
    }
    if (SetupFrameworkSoftKeys(owner_)) return;
    p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, measuring ? 0 : 1);
    p.SetButton(2, &BtnIconStop,
                measuring ? &texts::Buttons.Stop : module ? &texts::Menu.MainScreen : &texts::Buttons.Cancel, 1);
    // An active preview refreshes itself here; only without one are the info texts hidden and
    // buttons 10, 11, 13 and 14 emptied.
    if (owner_.IsPreviewActive()) {
        owner_.RefreshPreview();
    } else {
        ShowInfoTexts(false);
        for (int b : {10, 11, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
    }
    p.SetButton(4, nullptr, &texts::SignalSource.Record, owner_.GetPreviewLayer() ? 1 : 0);
    for (int b : {0, 1, 3}) p.SetButton(b, nullptr, nullptr, 0);
}

// Moves to the bump step without starting a run; false means it was not in the level step. The
// callback comes last, when GetGraphRect already answers for the new message line.
bool BumpTestSubscreen::EndLevelStepNoStart() {
    if (!IsLevelStep()) return false;
    DeleteValuesPanel();
    CreateBumpPanel();
    if (callbacks_.showBumpView) callbacks_.showBumpView();
    return true;
}

// Only the statistics are reset. The value and channel for the trigger stay until GetLevelCells
// clears them.
void BumpTestSubscreen::ResetLevel() {
    stats_.largest = 0.0;
    RebuildValuesPanel();
}

// Must be called in the step it is meant for, since the step chooses between free running and the
// threshold. The active settings are reset first so that nothing set here is lost.
void BumpTestSubscreen::ConfigureTrigger() {
    Instrument& instrument = Instrument::Global();
    instrument.ResetActiveMeasSettings();
    if (IsLevelStep()) {
        // Free running until the user stops.
        instrument.SetTrigSourceAll(0);
        instrument.SetTrigAll(1);
        instrument.SetNegAveragingAll(false);
        instrument.SetActiveChannelsAll({11});
        return;
    }
    // The trigger level is the percentage of the largest value.
    const LevelPeak peak = Peak();
    // With 20 percent and a largest value of 2.0 V the level is 0.4 V. For a sensor of 100 mV per
    // unit the threshold becomes 0.4 * 1000 / 100 = 4 units.
    const double level = double(trigger_.triggerLevelPercent) * peak.largest / 100.0;
    // The level cells read volts; the amplitude trigger compares the input's
    // samples, which are in its sensor's unit (sensitivity in mV per unit).
    instrument.SetThresholdTrigger(peak.channel, level * 1000.0 / TriggerSensitivity(peak.channel));
    instrument.SetPretrigAll(int32_t(trigger_.value1));
    instrument.SetTrigAll(0);
    instrument.SetNegAveragingAll(trigger_.negAveraging);
}

double BumpTestSubscreen::TriggerSensitivity(uint8_t channel) const {
    for (const auto& w : levelCells_) {
        const k2200::DataBuffer* b = w->GetBuffer();
        const uint8_t* c = b ? b->CellParams().GetChannel1() : nullptr;
        if (!c || *c != channel) continue;
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        const double s = b->GetSensor(channel).GetSensitivity();
        // A channel without sensitivity reads no samples: any level will do.
        if (std::isfinite(s) && s != 0.0) return std::fabs(s);
    }
    // With 1000 the caller's factor is 1, so the level in volts is used unchanged.
    return 1000.0;
}

void BumpTestSubscreen::RestartLevelIfNeeded() {
    // A valid level is kept, and a level step already showing is not built again.
    if (HasValidLevel() || values_) return;
    CreateLevelPanels();
    if (callbacks_.release) callbacks_.release();
}

// The largest value is cleared first, so HasValidLevel is false until a new run has given a level.
void BumpTestSubscreen::RestartLevel() {
    stats_.largest = 0.0;
    CreateLevelPanels();
    if (callbacks_.release) callbacks_.release();
}

void BumpTestSubscreen::SetTriggerSettings(const k2200::BumpTestInRouteSettings& trigger) {
    // Compared before the assignment, as afterwards the two would be equal. The step itself does
    // not change here; the forgotten level lets RestartLevelIfNeeded go back to the level step.
    if (trigger != trigger_) stats_.largest = 0.0;
    trigger_ = trigger;
}

// The statistics are updated once more because readings may have come since the last timer tick.
// Without a valid level the level step stays on screen, ready for another start.
void BumpTestSubscreen::OnLevelMeasStopped() {
    UpdateStatistics();
    if (!HasValidLevel()) {
        ShowStatistics();
        UpdateMessage();
        return;
    }
    // The panels change before the callback: the run it starts needs ConfigureTrigger to see the
    // bump step, or it would be set up free running.
    DeleteValuesPanel();
    CreateBumpPanel();
    if (callbacks_.startBumpStep) callbacks_.startBumpStep();
}

// In the bump step only the count of missing hits can change. In the level step the statistics
// come before the display, which merely shows what they hold.
void BumpTestSubscreen::OnTimer() {
    if (!IsLevelStep()) {
        UpdateMessage();
        return;
    }
    UpdateStatistics();
    ShowStatistics();
    UpdateMessage();
}
