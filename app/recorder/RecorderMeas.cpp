// The recorder screen's recording: the record cell over the open record's
// settings, the engine run, the live panel fed from the cell's buffer, the
// progress in the status line and the single end of a run.
//
// The recorder cell's processor opens a recording of its own for every run;
// the screen's writer hands the blocks to the open record instead, so what
// the user chose to record into is the record that holds the data. The
// processor's own (empty) recording lies in a hidden work folder of the
// records folder that goes after the run.
#include <mutex>
#include <vector>

#include "app/recorder/ScreenModulRecorder.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/ResultBuffers.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamsConditions.h"
#include "core/recordings/RecordParamsConditions.h"
#include "core/sensors/ChannelSettings.h"
#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/DeviceMsgSection.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/panels/RecActual.h"
#include "graphs/preview/RecPreviewLayers.h"
#include "processing/processors/RecordWriter.h"
#include "settings/instrument/Instrument.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/widgets/MyStatusBar.h"

namespace texts = k2200::texts;

namespace {

// The item id of the screen's record cell.
constexpr int kRecordItem = 1;

// The recordings layer's writer, bound to the screen's open record whatever
// recording the processor opened.
class OpenRecordWriter : public SignalAnalysis::RecordWriter {
public:
    // Takes ownership of the inner writer but only borrows the record, so the record has to
    // outlive every writer made this way. The screen passes the address of its own record_.
    OpenRecordWriter(std::unique_ptr<SignalAnalysis::RecordWriter> inner, k2200::ProjectRecorder* record)
        : inner_(std::move(inner)), record_(record) {}
    bool Init(k2200::DataBufferRecord* buffer, SignalAnalysis::BlockFormat* format, const k2200::RecordSettings& record,
              const k2200::SignalSourceSettings& source) override {
        return inner_->Init(buffer, format, record, source);
    }
    // The one call that is not a plain forward: whatever recorder the caller hands in is dropped
    // and the inner writer is bound to record_.
    void Bind(k2200::ProjectRecorder*) override { inner_->Bind(record_); }
    void Step() override { inner_->Step(); }
    void Write(plat::FileTime blockTime, uint32_t headerBlocks) override { inner_->Write(blockTime, headerBlocks); }
    void Close() override { inner_->Close(); }
    bool IsFinished() const override { return inner_->IsFinished(); }
    bool HasWriteError() const override { return inner_->HasWriteError(); }

private:
    std::unique_ptr<SignalAnalysis::RecordWriter> inner_;
    k2200::ProjectRecorder* record_;
};

} // namespace

void ScreenModulRecorder::PrepareInstrument() {
    Instrument& instrument = Instrument::Global();
    instrument.SetTrigAll(0);
    instrument.SetSpeedSourceAll(0);
    instrument.SetTrigSourceAll(0);
}

// Goes from checks that change nothing, through replacing the view by the live panel, to the
// engine start. Up to the rewrite question a return leaves screen and record as they were; once
// the engine is set, a failure has to go through EndStart so that the writer factory and the work
// folder are put back.
void ScreenModulRecorder::StartRecording() {
    if (Engine() || !HasOpenRecord()) return;
    UpdateStatusBar();
    if (CheckBattery(true)) return;
    k2200::app_log().Log(0, "Starting meas");

    // The settings are checked before anything is removed.
    k2200::SignalSourceSettings source = record_.GetHeader().requested;
    k2200::RecordSettings trigger = record_.GetHeader().configured;
    {
        // Without conditions from the instrument the check runs against default-constructed ones,
        // so a null pointer is not dereferenced.
        const std::shared_ptr<k2200::ParamsConditions> conditions =
            Instrument::Global().CreateParamsConditions(false);
        std::vector<std::string> errors;
        if (!k2200::DataCellTypeParam::CheckRecorderParams(
                source, trigger,
                k2200::DataCellTypeParam::MakeRecorderConditions(conditions ? *conditions : k2200::ParamsConditions()),
                &errors, true)) {
            std::erase_if(errors, [](const std::string& e) { return e.empty(); });
            MsgBoxLines(texts::Messages.RecordError, errors);
            return;
        }
    }
    // The question comes only when the record already holds data, and any answer but yes leaves
    // that data and the view in place.
    if (record_.HasData() &&
        CMsgDlg(texts::Messages.RecordContainsDataRewrite, msgbits::kYes | msgbits::kNo, 0, std::string()).DoModal() !=
            msgbits::kYes)
        return;

    // The view plays back the same record from disk, so its playback is closed before a run writes
    // into that record.
    DestroyView();
    DeleteLivePanel();

    k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
    cell.SetType(k2200::DataType::Record, 0, true);
    if (auto* p = cell.Member<k2200::RecordParams>()) {
        p->source = source;
        p->recording = trigger;
    }
    recordCell_->CreateBuffer(cell, kRecordItem);
    k2200::DataBuffer* buffer = recordCell_->GetBuffer();
    // No engine and no writer factory exist yet at this point, so it is enough to bring back the
    // record view and the keys; OnMeasStopped would return at once without an engine.
    if (!buffer) {
        MsgBoxLines(texts::Messages.Error, {"no record cell"});
        BuildRecordView();
        UpdateKeys();
        return;
    }
    // The cell's writer sends its blocks into the open record.
    k2200::remove_path(writeFolder_, nullptr);
    k2200::make_dirs(writeFolder_);
    // Kept so that RemoveWriteFolder can put the earlier factory back after the run.
    previousFactory_ = SignalAnalysis::GetRecordWriterFactory();
    HoldRecordingTarget(writeFolder_, record_.GetName());
    k2200::ProjectRecorder* target = &record_;
    // The factory holds a plain pointer to the screen's record_. It must be replaced before the
    // screen goes, which is why both OnMeasStopped and the destructor call RemoveWriteFolder.
    SignalAnalysis::SetRecordWriterFactory([target] {
        return std::unique_ptr<SignalAnalysis::RecordWriter>(
            std::make_unique<OpenRecordWriter>(std::make_unique<RecordProcessor>(), target));
    });
    writerInstalled_ = true;

    // Cleared in place so that no values of an earlier run show. The panel keeps working on this
    // same object, which FillLiveRecord refills.
    liveRecord_ = RecorderLiveRecord();
    live_ = std::make_unique<CGraphRecActual>(&liveRecord_, this, GetWorkRect(), 2);
    PlaceWindow(live_.get(), plat::Rect{});

    std::vector<std::string> errors, warnings;
    SetEngine(NewEngine());
    const bool initialised = Engine()->Init(errors, std::string(), nullptr);
    if (!initialised) {
        EndStart(errors);
        return;
    }
    PrepareInstrument();
    int32_t code = 0;
    // The initialisation is ended only when the cell was added; a failure of either step takes the
    // same way out.
    if (!Engine()->AddMeas(buffer, {buffer}, code, errors, warnings) || !Engine()->EndInitialisation(errors, false)) {
        EndStart(errors);
        return;
    }
    AskRecordAnalysisStart(false);
    MeasEngineGuiUtils::Create(*this, Engine()->GetInstrumentStatuses(), true, false);
    if (!Engine()->StartMeasuring()) {
        EndStart(errors);
        return;
    }
    // One of two timers drives the run: the status helper's when it exists, otherwise the screen's
    // own kMeasTimer.
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get())
        gui->StartTimer(false);
    else
        Screen::SetTimer(kMeasTimer, kMeasTimerMs);
    shownDuration_ = -1;
    UpdateKeys();
    UpdateStatusBar();
}

// For failures after SetEngine only: OnMeasStopped does its cleanup just when it finds an engine.
void ScreenModulRecorder::EndStart(const std::vector<std::string>& errors) {
    MsgBoxLines(texts::Messages.Error, errors);
    OnMeasStopped();
}

// Only asks the engine to stop. The cleanup follows from OnTimer, once the engine's thread no
// longer runs.
void ScreenModulRecorder::StopMeas() {
    if (Engine()) Engine()->Stop(false, false);
}

// Copies the cell's buffer into the structure the live panel draws from. It takes no lock itself;
// OnTimer calls it while holding the buffer's mutex.
void ScreenModulRecorder::FillLiveRecord() {
    auto* buffer = dynamic_cast<k2200::DataBufferRecord*>(RecordBuffer());
    if (!buffer) return;
    RecorderLiveRecord& live = liveRecord_;
    live.live = true;
    Instrument& instrument = Instrument::Global();
    const auto* p = buffer->CellParams().Member<k2200::RecordParams>();
    live.speed.valid = p && p->source.tachoEnabled;
    live.speed.speed = buffer->speedChannel.value;
    // Without record parameters the group falls back to 0 and the channels are marked invalid
    // below.
    const uint32_t group = p ? p->source.group : 0;
    for (unsigned i = 0; i < RecorderLiveRecord::kBlocks; ++i) {
        const k2200::DataBufferRecord::AcChannel& ac = buffer->acChannels[i];
        RecorderLiveRecord::Ac& out = live.ac[i];
        out.valid = p && p->source.acEnabled[i];
        out.samples = ac.samples;
        out.min = ac.value1;
        out.max = ac.value2;
        // Two flags share one word: bit 0 is the ICP error and bit 1 the overload, so a value of 3
        // sets both.
        out.icpError = (ac.word & 1u) != 0;
        out.overload = (ac.word & 2u) != 0;
        // The buffer counts channels within the board, the instrument counts them over all boards.
        // With 4 channels a board, group 1 and i = 2 give instrument channel 6. A number beyond
        // the instrument's total finds no sensor and leaves the unit as it was.
        const uint32_t channel = group * instrument.acPerBoard + i;
        if (const k2200::Sensor* sensor =
                channel < instrument.GetAcChannelTotal() ? instrument.GetAcChannel(channel) : nullptr)
            out.unit = sensor->GetUnit();
        const k2200::DataBufferRecord::DcChannel& dc = buffer->dcChannels[i];
        RecorderLiveRecord::Dc& dcOut = live.dc[i];
        dcOut.valid = p && p->source.dcEnabled[i];
        const uint32_t dcChannel = group * instrument.dcPerBoard + i;
        dcOut.channel = uint8_t(dcChannel);
        dcOut.raw = dc.value;
        // The panel converts the board's millivolts as the measurement does.
        if (const k2200::ChannelSettings* setting =
                dcChannel < instrument.GetDcChannelTotal() ? instrument.GetDcChannel(dcChannel) : nullptr) {
            dcOut.unit = setting->unit;
            dcOut.sensitivity = setting->sensitivity;
            dcOut.zero = setting->offset;
        }
        dcOut.overload = dc.state[0] != 0;
    }
}

void ScreenModulRecorder::OnTimer(std::uintptr_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested && Engine()) Engine()->Stop(false, false);
    }
    if (k2200::DataBuffer* buffer = RecordBuffer()) {
        // Held while the values are read, copied and marked as seen, so that a writer taking the
        // same mutex cannot change them halfway or have its new mark wiped by the reset of
        // newData.
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        auto* record = dynamic_cast<k2200::DataBufferRecord*>(buffer);
        if (record && buffer->newData) {
            const auto* p = buffer->CellParams().Member<k2200::RecordParams>();
            // A length of 0 means there is no total to show, and the text is the recorded time
            // alone. With 900,000,000 ticks recorded of 6,000,000,000 it reads "00:01:30
            // (00:10:00)".
            const int64_t total = p ? p->recording.GetLengthTicks() : 0;
            std::string text = total > 0 ? k2200::format("%s (%s)", HmsText(uint64_t(record->recordedDuration)).c_str(),
                                                         HmsText(uint64_t(total)).c_str())
                                         : HmsText(uint64_t(record->recordedDuration));
            if (record->waitingForTrigger) text += " " + texts::DeviceMsg.WaitingTrig;
            if (TopBar().IsCreated()) TopBar().SetPaneText(text, 1, CMyStatusBar::kLeft);
            shownDuration_ = record->recordedDuration;
            FillLiveRecord();
            if (live_) live_->Redraw();
            buffer->newData = false;
        }
    }
    // Tested after the display part, so data that came in just before the thread ended is still
    // shown before the panel is replaced.
    if (Engine() && !Engine()->IsThreadRunning()) {
        Screen::KillTimer(kMeasTimer);
        OnMeasStopped();
    }
}

void ScreenModulRecorder::RemoveWriteFolder() {
    // The flag makes a second call harmless: without it a late call could put an outdated factory
    // back or remove a folder no run of this screen has set up.
    if (!writerInstalled_) return;
    SignalAnalysis::SetRecordWriterFactory(previousFactory_);
    k2200::remove_path(writeFolder_, nullptr);
    writerInstalled_ = false;
}

void ScreenModulRecorder::OnMeasStopped() {
    // The end is reported by the timer and by the device's message: only the
    // first report, which still finds the engine, acts.
    if (!Engine()) return;
    Screen::KillTimer(kMeasTimer);
    // The helper was created over the engine's instrument statuses, so it is finished and
    // destroyed before the engine is closed.
    if (MeasEngineGuiUtils::Get()) {
        MeasEngineGuiUtils::Get()->Finish();
        MeasEngineGuiUtils::Destroy();
    }
    if (TopBar().IsCreated()) TopBar().SetPaneText(std::string(), 1, CMyStatusBar::kLeft);
    // The engine is closed before the work folder is removed, because its processor has its own
    // recording in there. After ReleaseEngine, Engine() is null, and the key and status updates
    // below see the idle state.
    Engine()->Close();
    ReleaseEngine();
    RemoveWriteFolder();
    // The record's header and sizes as the run left them.
    if (HasOpenRecord()) {
        // A copy of the name, since Open refills the very object the name comes from.
        const std::string name = record_.GetName();
        record_.Open(recordsFolder_, name);
    }
    BuildRecordView();
    UpdateStatusBar();
    UpdateKeys();
    k2200::app_log().Log(0, "Meas stopped");
}
