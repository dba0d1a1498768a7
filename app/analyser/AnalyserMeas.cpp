// The analyser screen's measurement run: the start with its questions, the
// engine over the open place's buffers, the timer, the stop and the end, the
// manual values, saving after the run and the queue of recordings.
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/ContSavingLimits.h"
#include "app/bumptest/Subscreen.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/records/MeasHeader.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "core/units/ValueWithUnit.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/SelectList.h"
#include "ui/utils/WindowHelpers.h"

using k2200::texts::Messages;

namespace {

// How long "Saving..." shows before a save of the readings.
constexpr std::uint32_t kSavingNoticeMs = 500;

bool is_image_type(const k2200::DataCellTypeParam& cell) {
    return cell.type == k2200::DataType::IRCamera || cell.type == k2200::DataType::Image;
}

// The value in its unit without prefix (in metres for a length); 0 without a
// unit or when it does not convert.
double base_value(const k2200::ValueWithUnit& value, uint32_t unitId) {
    if (!value.HasUnit()) return 0.0;
    try {
        return value.ConvertTo(k2200::Unit(unitId, k2200::kNoPrefix)).Value();
    } catch (const std::exception&) {
        return 0.0;
    }
}

} // namespace

void ScreenModulAnalyser::StartMeas(bool resume) {
    if (Engine()) return;
    // A bump test without a valid level measures its level step first.
    if (subscreen_) subscreen_->RestartLevelIfNeeded();
    // A test run measures without the battery question.
    if (!testRun_ && CheckBattery(true)) return;
    k2200::app_log().Log(0, "Starting meas");
    Instrument& instrument = Instrument::Global();
    SpeedEntry& speed = analyzer_.BindSpeed();
    // The diameter of a place measured by its linear speed, in metres.
    instrument.SetRunValueAll(RunValue{base_value(speed.GetDiameter(), k2200::kUnitMeter), speed.IsLinear()});
    UpdateStatusBar();

    bool ok = true;
    if (!resume) ok = CheckMeasLoaded();
    std::vector<std::string> errors;
    startEndedByManualEntry_ = false;
    bool toEngine = ok;

    if (ok && !resume) {
        // Route: a place measured before (its measurements' check marks,
        // kept with the project) is asked about once, or never again.
        if (route_ && !testRun_ && !DoNotAskAgain() && analyzer_.HasCheckedMeasurement()) {
            const std::string& caption =
                analyzer_.GetSet()->Single() ? Messages.MeasContainsData : Messages.MeasPlaceContainsData;
            const int answer = CMsgDlg(caption, msgbits::kContinue | msgbits::kStopMeas | msgbits::kAlwaysContinue,
                                       0, std::string())
                                   .DoModal();
            if (answer == msgbits::kAlwaysContinue)
                DoNotAskAgain() = true;
            else if (answer != msgbits::kContinue)
                ok = false;
        }
        if (ok && !runup_ && !analyzer_.AskSaveData(true)) ok = false;
        measureEmptyOnly_ = false;
        if (ok && route_ && graphWnd_ && !graphWnd_->ShownGraphs().empty()) {
            bool withData = false, without = false;
            for (k2200::DataBuffer* buffer : BuffersToMeasure()) {
                (buffer->hasData ? withData : without) = true;
                if (withData && without) break;
            }
            if (withData && without) {
                CMsgDlg box(Messages.MeasureAllEmptyQuestion, msgbits::kMeasureAll | msgbits::kMeasureEmpty, 0,
                            std::string());
                measureEmptyOnly_ = box.DoModal() == msgbits::kMeasureEmpty;
            }
        }
        if (ok) {
            for (k2200::DataBuffer* buffer : analyzer_.GetBuffers())
                if (!(measureEmptyOnly_ && buffer->hasData)) buffer->Clear();
            if (graphWnd_) {
                // The live trends start anew over the run-up's trend length.
                graphWnd_->PrepareTrendData();
                graphWnd_->RefreshGraphs(false);
            }
            bool onlyManual = false;
            EnterManualValues(onlyManual);
            if (onlyManual) {
                startEndedByManualEntry_ = true;
                ok = false;
            }
        }
        toEngine = ok;
    }

    // The speed check of the place first: when it measures the speed now,
    // the start goes on (resumed) once that ended with a usable speed.
    if (toEngine && !resume &&
        StartSpeedDetection(speed.GetBuffers(), speed.NeedsSpeed(), speed.NeedsSpeedMode2(), speed.IsLinear(),
                            speed.GetActive(), nullptr)) {
        UpdateKeys();
        return;
    }
    if (toEngine) {
        SetEngine(NewEngine());
        // The record measurements put their recordings into the open project
        // while this engine lives.
        HoldRecordingTarget(analyzer_.GetProjectPath(), std::string());
        if (!Engine()->Init(errors, analyzer_.GetProjectName(), nullptr)) {
            MsgBoxLines(Messages.Error, errors);
            ok = false;
        }
    }
    // The place's speed and the second speed-check result for the instrument
    // (zero when they cannot be read).
    double hz = 0.0;
    try {
        hz = speed.GetSpeedHz().first;
    } catch (const std::exception&) {
        hz = 0.0;
    }
    instrument.SetUserSpeedAll(hz);
    instrument.SetRunSpeedAll(hz);
    instrument.SetUserSpeed2All(LineFrequencyKnown() ? base_value(LineFrequency(), LineFrequency().Unit().id) : 0.0,
                                LineFrequencyKnown());
    PrepareInstrument();

    if (ok) {
        if (!CheckTachoPulses()) ok = false;
        // A run started in the history view fills the open set, whose save
        // then joins the shown history.
        if (ok)
            ok = graphWnd_ && !ShowsHistoryView() ? SetupEngineFromGraphs(*Engine(), errors)
                                                  : SetupEngineFromBuffers(*Engine(), errors);
        if (ok && !Engine()->HasProcessors()) {
            CMsgDlg(Messages.NoMeasurableGraph, msgbits::kOk, 0, std::string()).DoModal();
            ok = false;
        }
        if (ok && !Engine()->EndInitialisation(errors, false)) {
            MsgBoxLines(Messages.Error, errors);
            ok = false;
        }
        if (ok && !PrepareTxtDump()) ok = false;
        if (ok) {
            analyzer_.UpdatePlaceSettingsFromInstrument();
            ArmContSaving();
            AskRecordAnalysisStart(resume);
            MeasEngineGuiUtils::Create(*this, Engine()->GetInstrumentStatuses(), true, false);
            ShowCountDown();
            if (!Engine()->StartMeasuring()) {
                MsgBoxLines(Messages.Error, errors);
                ok = false;
            }
        }
        if (ok) {
            // The bump test's level meter follows the hits at the fast pace.
            const bool fast = subscreen_ && subscreen_->IsLevelStep();
            if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) gui->StartTimer(fast);
            else Screen::SetTimer(kMeasTimer, fast ? 25 : kMeasTimerMs);
            k2200::app_log().Log(0, "Meas started");
        }
    }
    if (!ok) EndMeasurement(startEndedByManualEntry_ && analyzer_.HasPendingReadings());
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulAnalyser::StopMeas() {
    SignalAnalysis::MeasEngine* engine = Engine();
    if (!engine) return;
    if (IsDetectingSpeed()) {
        engine->Stop(false, true);
    } else if (queue_) {
        queue_->Interrupt();
        engine->Stop(false, true);
    } else if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get(); gui && gui->HasNotification()) {
        engine->Stop(true, true);
    } else {
        engine->Stop(true, false);
    }
}

void ScreenModulAnalyser::OnMeasStopped() {
    // The end is reported twice (the timer's check and the device's
    // message): only the first, which still finds the engine, acts.
    if (!Engine()) return;
    if (IsDetectingSpeed()) {
        OnSpeedDetectionStopped();
        return;
    }
    if (subscreen_ && subscreen_->IsLevelStep()) {
        // The level run stores nothing: the bump test takes its level and
        // goes on with the triggered step.
        EndEngine();
        subscreen_->OnLevelMeasStopped();
        if (subscreen_) subscreen_->UpdateMessage();
        UpdateKeys();
        UpdateStatusBar();
        return;
    }
    EndMeasurement(true);
    if (subscreen_) subscreen_->UpdateMessage();
    k2200::app_log().Log(0, "Meas stopped");
}

void ScreenModulAnalyser::EndMeasurement(bool completed) {
    UpdateWindow();
    CloseCountDown();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->Finish();
        MeasEngineGuiUtils::Destroy();
    }
    Screen::KillTimer(kMeasTimer);
    if (Engine()) {
        Engine()->Close();
        ReleaseEngine();
    }
    analyzer_.StopContSaving();
    k2200::cont_saving_limits().Configure(false, 0, 0, false);
    if (graphWnd_) graphWnd_->RefreshGraphs(true);
    if (!queue_) {
        if (completed && route_ && InstrumentGlobals::Global().routeSave) ReportReadingStatus();
        if (MySelectDlg* list = ShownItemList()) {
            // A finished run goes on to the next row; a cancelled one stays.
            const unsigned count = list->GetCount();
            const unsigned before = list->GetCurIndex() == kNoCell ? 0 : list->GetCurIndex();
            analyzer_.CloseSet();
            RefreshItemList();
            list = ShownItemList();
            const unsigned row = completed && before + 1 < count ? before + 1 : before;
            if (list && row < list->GetCount()) list->SelectCell(row, true);
        }
    } else {
        SaveAfterMeas();
        if (queue_->Next()) {
            OnSensorsChanged();
            StartMeas(false);
            return;
        }
        if (queue_->Exhausted()) {
            MsgBox(Messages.AllRecordsProcessed, std::string());
            queue_->Select(0);
            OnSensorsChanged();
        }
    }
    // The stopped screen's keys are layer 0's (START, Set, Meas, MENU): a
    // zoom or control layer chosen while measuring would leave them blank.
    ResetKeyLayer();
    UpdateKeys();
    UpdateStatusBar();
}

std::vector<k2200::DataBuffer*> ScreenModulAnalyser::BuffersToMeasure() const {
    if (!graphWnd_ || ShowsHistoryView()) return analyzer_.GetBuffers();
    std::vector<k2200::DataBuffer*> buffers;
    for (k2200::CGraph* g : graphWnd_->ShownGraphs())
        if (g && g->Buffer()) buffers.push_back(g->Buffer());
    return buffers;
}

void ScreenModulAnalyser::EnterManualValues(bool& onlyManual) {
    onlyManual = true;
    int index = 0;
    for (k2200::DataBuffer* buffer : BuffersToMeasure()) {
        ++index;
        const k2200::DataCellTypeParam& cell = buffer->CellParams();
        if (!cell.IsManualEntry() && !is_image_type(cell)) {
            onlyManual = false;
            continue;
        }
        if (graphWnd_ && measureEmptyOnly_ && buffer->hasData) continue;
        if (graphWnd_) graphWnd_->SelectGraphById(buffer->ItemId());
        if (is_image_type(cell)) continue;
        const std::string name = buffer->Item().GetName();
        const std::string title = graphWnd_ ? k2200::format("%s (%s%d)", name.c_str(),
                                                            k2200::texts::Analyzer.Graph.c_str(), index)
                                            : name;
        const k2200::Unit* unit = buffer->GetUnit(0);
        const std::string prompt =
            k2200::format("%s [%s]", Messages.EnterValue.c_str(), unit ? unit->ToText().c_str() : "");
        std::string text;
        while (utils::GetUserPrompt().EditText(prompt + "\n" + title, text, 49, std::string(), std::string())) {
            double value = 0;
            if (k2200::text_to_finite_double(text, value)) {
                // One reading of the buffer with the value as its current value.
                if (auto* single = dynamic_cast<k2200::DataBufferStatic*>(buffer)) {
                    k2200::MeasHeader header = buffer->CurrentHeader();
                    header.timeStamp = plat::filetime_now();
                    header.valueCount = 1;
                    single->value = value;
                    buffer->StoreRecord(header, true, false);
                }
                break;
            }
            CMsgDlg(Messages.InvalidValue, msgbits::kOk, 0, std::string()).DoModal();
        }
        if (graphWnd_) graphWnd_->SelectGraphById(buffer->ItemId());
    }
}

void ScreenModulAnalyser::ReportReadingStatus() {
    bool stream = false, overload = false, high = false, low = false, none = false;
    for (k2200::DataBuffer* buffer : analyzer_.GetBuffers()) {
        // The readings not saved yet are this run's.
        if (!buffer->hasData || !buffer->notInFile) continue;
        const k2200::MeasHeader& header = buffer->CurrentHeader();
        stream = stream || k2200::is_stream_error(header.status);
        overload = overload || k2200::has_overload(header.status);
        high = high || k2200::is_high_speed(header.status);
        // The speed bit means a low speed with a speed, else none at all.
        if (k2200::is_low_speed(header.status)) (header.speed > 0 ? low : none) = true;
    }
    using k2200::texts::Error;
    const auto tell = [](const std::string& caption) {
        CMsgDlg(caption, msgbits::kOk | msgbits::kCancel, 0, std::string()).DoModal();
    };
    if (stream) tell(Error.Stream);
    if (overload) tell(Error.Overload);
    if (none)
        tell(Error.NoSpeed);
    else if (low)
        tell(Error.LoSpeed);
    else if (high)
        tell(Error.HiSpeed);
    SaveAfterMeas();
}

void ScreenModulAnalyser::SaveAfterMeas() {
    if (!analyzer_.HasPendingReadings()) return;
    bool forward = false;
    bool saved = true;
    {
        // The notice stays a moment, so that a quick save is seen to happen.
        utils::BusyScope busy(Messages.Saving);
        utils::PumpMessagesFor(kSavingNoticeMs);
        saved = analyzer_.SaveSetData();
        if (ShowsHistoryView() && analyzer_.GetHistoryBuffers()) {
            // The history reads the data files: the saved readings join it.
            analyzer_.OpenHistoryDataFiles();
            ShowHistory();
        } else {
            forward = route_ && InstrumentGlobals::Global().routeForward && graphWnd_;
        }
    }
    // Once the notice has gone: the box says what was not saved, over the
    // screen rather than over a notice left empty behind it.
    if (!saved) {
        const std::string what = k2200::FormatText(Messages, Messages.DataNotSaved, analyzer_.GetProjectName());
        k2200::app_log().Logf(0, "Save Data: %s", what.c_str());
        CMsgDlg(k2200::InterfaceErrorToText(k2200::RC_WRITE), msgbits::kOk | msgbits::kCancel, 0, what).DoModal();
        forward = false;
    }
    if (forward) ForwardToNextPlace();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulAnalyser::ForwardToNextPlace() {
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    const k2200::k2200_item* place = analyzer_.GetSetPlace();
    if (!current || current->Kind() == k2200::kItemMeasPlace || !place) return;
    if (!analyzer_.FindNextSibling(place->id) || analyzer_.HasPendingReadings()) return;
    // Back to the point list as Escape goes; the run's end then steps to the next row.
    OnEscKey();
}

void ScreenModulAnalyser::PrepareInstrument() {
    Instrument& instrument = Instrument::Global();
    instrument.ResetActiveMeasSettings();
    if (route_) {
        // The route place's own trigger setting switches every source's trigger.
        const k2200::MeasPlaceSettings* place = analyzer_.GetSet() ? analyzer_.GetPlaceSettings() : nullptr;
        k2200::PlaceOptions options = place ? place->pointOptions : k2200::PlaceOptions{};
        instrument.SetTrigAll(place && meas_settings::TrigMode(options) != 0 ? 1 : 0);
    } else if (runup_) {
        instrument.SetTriggerFromRunupAll();
    } else {
        instrument.SetTriggerFromModeAll();
    }
    if (octave_) instrument.SetTrigSourceAll(0);
    // A bump test runs free in its level step, then on its amplitude trigger.
    if (subscreen_) subscreen_->ConfigureTrigger();
}

void ScreenModulAnalyser::OnSpeedsKnown(bool detected) {
    if (SpeedKnown()) analyzer_.BindSpeed().SetSpeed(Speed(), detected ? 1 : 0);
}

void ScreenModulAnalyser::OnTimer(std::uintptr_t id) {
    if (id == kTestRunTimer) {
        if (testRun_) testRun_->Tick();
        UpdateStatusBar();
        return;
    }
    if (id != kMeasTimer) return;
    ShowSpeedDetectionProgress();
    RestartContSaving();
    if (subscreen_) subscreen_->OnTimer();
    if (graphWnd_) {
        // The graphs read the buffers while no processor steps; the locks go
        // before the status step and a stop, which take the module locks.
        std::optional<SignalAnalysis::MeasEngine::AllLocked> locked;
        if (Engine()) locked.emplace(*Engine());
        graphWnd_->UpdateGraphs();
    }
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested && Engine()) Engine()->Stop(false, true);
    }
    AdvanceCountDown();
    if (Engine() && !Engine()->IsThreadRunning()) {
        Screen::KillTimer(kMeasTimer);
        OnMeasStopped();
    }
}
