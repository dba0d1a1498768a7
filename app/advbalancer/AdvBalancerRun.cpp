// The advanced balancer window's side towards the engine, the calculation
// worker and the files: the recalculation after every stored change and the
// worker's results taken over on its message, the project's findings and the
// trial-weight instructions, one measurement of the current group, the
// project save, the text report and the random test case.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>

#include "app/advbalancer/AdvBalancerWnd.h"
#include "app/projectscreen/ScreenModulProject2.h"
#include "core/balancer/BalancerMath.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/records/MeasHeader.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/records/ProjectItem.h"
#include "core/text/Format.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerErrorSection.h"
#include "core/texts/BalancerProtocolSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/MenuBalancerSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/units/Phasor.h"
#include "modules/balancing/AdvBalancerAlgorithm.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "modules/balancing/AdvBalancerReport.h"
#include "modules/balancing/BalancerVerifier.h"
#include "modules/balancing/BalancingCell.h"
#include "platform/gui/Desktop.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/text/DateTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace texts = k2200::texts;

namespace {

} // namespace

// Turns a word of flags into texts. The table fixes the order of the lines, independent of the bit
// values: with the flags for speed change and undefined trial set, the speed line comes first. A
// word of 0 gives an empty list.
std::vector<std::string> AdvBalancerWnd::FindingLines(uint32_t word) {
    const std::pair<uint32_t, const std::string*> order[] = {
        {k2200::kAdvUndefinedValues, &texts::BalancerError.UndefVals},
        {k2200::kAdvSpeedChange, &texts::BalancerError.Speed},
        {k2200::kAdvSpeedError, &texts::BalancerError.SpeedError},
        {k2200::kAdvTrialUndefined, &texts::BalancerError.TrialNotDefined},
        {k2200::kAdvDynamicFactor, &texts::BalancerError.DynamicFactorError},
        {k2200::kAdvPhaseUndefined, &texts::BalancerError.UnstableOrUndefPhase},
        {k2200::kAdvAmplitudeError, &texts::BalancerError.AmplitudeError},
        {k2200::kAdvTrialEffectLow, &texts::BalancerError.TrialLowEffect},
    };
    std::vector<std::string> lines;
    for (const auto& [bit, text] : order)
        if (word & bit) lines.push_back(*text);
    // A failed calculation has no text of its own; it gets the general one, after the specific
    // findings.
    if (word & k2200::kAdvCalculationFailed) lines.push_back(texts::Error.Unknown);
    return lines;
}

namespace {

std::string adv_joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

// The local time of a file's last change, the current time without the file.
std::string adv_file_time_text(const std::string& path) {
    namespace fs = std::filesystem;
    // The overload with an error code does not throw for a missing file, so t keeps the current
    // time set below.
    std::error_code ec;
    std::time_t t = std::time(nullptr);
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (!ec)
        t = std::chrono::system_clock::to_time_t(
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(written)));
    std::tm local{};
    localtime_r(&t, &local);
    // The C calendar counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 stand
    // for January 2024.
    return ui::DateTimeToText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec);
}

} // namespace

// ---- the worker's messages ----

void AdvBalancerWnd::Post(std::uint32_t msg) {
    // The worker's callbacks call this from the worker thread. It uses just the desktop and handle
    // stored in OnCreate and queues the message, so the window's data is touched on the window's
    // own thread. Before OnCreate has set both, nothing is posted.
    if (desktop_ && handle_) desktop_->Post(handle_, msg);
}

plat::LResult AdvBalancerWnd::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg == kCalculationFinished) {
        OnCalculationDone();
        return 0;
    }
    // The start message needs no action, since Recalculate has already set calculating_ from the
    // result of Start.
    if (msg == kCalculationStarted) return 0;
    return Project2Wnd::WindowProc(msg, wp, lp);
}

// ---- calculation ----

void AdvBalancerWnd::Recalculate(uint32_t run) {
    if (IsBusy()) return;
    // This is only a request. ShowTrialInstructions acts on it once the result is ready and the
    // matching view is open.
    if (project_.IsTrialRun(run)) showTrialInstructions_ = true;
    // Old results and flags go before the start, so nothing outdated is shown or saved while the
    // worker computes.
    project_.ClearResults(run);
    project_.ClearFlags();
    // If Start returns true, OnCalculationDone does the rest later. If it returns false, for
    // instance with readings still missing, the findings and the change of group are handled right
    // here.
    calculating_ = algorithm_->Start(project_, run);
    if (calculating_) return;
    ShowFindings();
    if (project_.AllComplete(run, groupFrom_, groupTo_) && project_.GetErrorFlags() == 0) {
        // On to the next group still to be measured, once round at most.
        const uint32_t start = groupFrom_;
        // With groups starting at points 0, 2 and 4 and group 2 just completed, the search tries
        // 4, then 0, and ends at 2 if all are complete. Normally the return to the start ends the
        // loop; the second wrap ends it if the old start is no longer the beginning of a group.
        int wraps = 0;
        do {
            const uint32_t before = groupFrom_;
            project_.NextGroupWrap(groupFrom_, groupTo_);
            if (groupFrom_ <= before && ++wraps >= 2) break;
        } while (groupFrom_ != start && project_.AllComplete(run, groupFrom_, groupTo_));
        RefreshPointLabels();
    }
    ShowTrialInstructions();
}

// Called when the window is created, for projects with complete readings but no corrections. The
// search begins at the last trial run, the first one that can have corrections.
void AdvBalancerWnd::AutoCompleteResults() {
    for (uint32_t r = project_.PlaneCount(); r < project_.RunCount(); ++r) {
        if (project_.RunComplete(r) && !project_.CorrectionComplete(r)) {
            k2200::app_log().Logf(0, "AdvBalancerWnd::AutoCompleteResults: calculating run %d", int(r));
            Recalculate(r);
            // One run per call, because Recalculate refuses a second start while the worker is
            // busy.
            return;
        }
    }
}

void AdvBalancerWnd::OnCalculationDone() {
    // A finish message can arrive twice, once from the worker and once from Guarded, or after the
    // window was told to go. Without a calculation in progress, or with the worker running again,
    // it is ignored.
    if (!calculating_ || algorithm_->IsRunning()) return;
    // A change action is still on the stack and its entry must survive; Guarded posts the message
    // again when the action ends.
    if (actionDepth_ > 0) {
        doneDeferred_ = true;
        return;
    }
    const uint32_t calc = algorithm_->GetCalcRun();
    // The worker's project replaces the window's as a whole. This is why edits are refused through
    // IsBusy in the meantime: they would be overwritten here.
    project_ = algorithm_->GetProject();
    // Errors lead back to the readings of the calculated run, where they can be corrected. A user
    // who has gone to an earlier run stays there.
    if (project_.GetErrorFlags() != 0 && run_ >= calc) {
        run_ = calc;
        resultsView_ = false;
    }
    if (harness_) {
        // The external solution is compared with solution 0 only, and the harness is then dropped,
        // so the next random case begins with a fresh one.
        harness_->Compare(project_.GetCorrections(calc, 0), project_.GetResiduals(calc, 0));
        harness_.reset();
    }
    // The flag has to be cleared before Rebuild, which would otherwise put up the wait window in
    // place of the results.
    calculating_ = false;
    Rebuild();
    ShowFindings();
    SaveProject();
    UpdateScreenKeys();
}

// ---- findings and instructions ----

void AdvBalancerWnd::ShowFindings() {
    // Findings belong to the last run, so looking through earlier runs opens no box. Errors come
    // first; warnings are shown if there are no errors.
    if (!project_.HasRuns() || run_ != project_.LastRun()) return;
    if (const uint32_t errors = project_.GetErrorFlags(); errors != 0)
        MsgBoxLines(texts::Balancer.Error, FindingLines(errors));
    else if (const uint32_t warnings = project_.GetWarningFlags(); warnings != 0)
        MsgBoxLines(texts::Balancer.Warning, FindingLines(warnings));
}

// Tells the user what to do with the trial weight after a trial run. Recalculate sets the request,
// and both Recalculate and Rebuild call this method until the request is met or dropped.
void AdvBalancerWnd::ShowTrialInstructions() {
    if (!showTrialInstructions_) return;
    // Once the next run has readings, the weight has already been dealt with and the request is
    // dropped.
    if (!project_.IsTrialRun(run_) || !project_.ResultReady(run_) || project_.RunHasReadings(run_ + 1)) {
        showTrialInstructions_ = false;
        return;
    }
    const bool last = project_.IsLastTrialRun(run_);
    // The instructions wait for the view they belong to.
    if (resultsView_ != last) return;
    // The request is cleared before any box opens, because messages handled behind a box can lead
    // to Rebuild and so back to this method.
    showTrialInstructions_ = false;
    const k2200::AdvBalancerSettings& s = project_.GetSettings();
    // A plane missing from the list counts as "remove the trial weight", as in RefreshRemoveTrial;
    // one missing from the keep list counts as not kept.
    auto removed = [&](uint32_t k) { return k >= s.removeTrial.size() || s.removeTrial[k] != 0; };
    auto kept = [&](uint32_t k) { return k < s.keepTrial.size() && s.keepTrial[k] != 0; };
    const uint32_t planes = project_.PlaneCount();
    if (last) {
        std::vector<std::string> lines;
        // At the end each plane gets at most one line. Weights that stay are confirmed; weights to
        // be removed are named if they are still on the rotor, which means the last one and those
        // kept earlier. With three planes, all to be removed, and plane 1 kept on the way, the
        // lines name planes 1 and 3.
        for (uint32_t k = 0; k < planes; ++k) {
            const int n = static_cast<int>(k + 1);
            if (!removed(k))
                lines.push_back(planes == 1 ? texts::BalancerBasicDlg.KeepTrialInfo1
                                            : k2200::format(texts::BalancerBasicDlg.KeepTrialInfo2.c_str(), n));
            else if (k + 1 == planes || kept(k))
                lines.push_back(planes == 1 ? texts::BalancerBasicDlg.RemoveTrialInfo1
                                            : k2200::format(texts::BalancerBasicDlg.RemoveTrialInfo2.c_str(), n));
        }
        if (!lines.empty()) Notice(adv_joined(lines));
        return;
    }
    const uint32_t plane = run_ - 1;
    const int n = static_cast<int>(run_);
    if (!removed(plane))
        Notice(k2200::format(texts::BalancerBasicDlg.KeepTrialInfo2.c_str(), n));
    else
        project_.SetKeepTrial(plane, Ask(k2200::format(texts::BalancerBasicDlg.KeepTrialQuestion2.c_str(), n)));
}

// ---- measurement ----

bool AdvBalancerWnd::CanStart() { return !resultsView_; }

bool AdvBalancerWnd::PrepareMeas(bool batteryLow) {
    (void)batteryLow;
    if (IsBusy() || resultsView_) return false;
    const bool counting = InstrumentGlobals::Global().GetAnglesCounting();
    project_.SetPhaseFlag(counting);
    // The flag is read back after SetPhaseFlag. If the project still counts angles the other way,
    // the measurement is refused with a message naming the setting.
    if ((project_.GetSettings().phaseSignFlag != 0) != counting) {
        Notice(texts::Balancer.Error, k2200::format(texts::GlobalDlg.AnglesCountingError.c_str(),
                                                    texts::MenuGlobals.GlobalSettings.c_str(),
                                                    texts::GlobalDlg.AnglesCounting.c_str()));
        return false;
    }
    // Existing values of the current group are asked about first, then the later runs.
    // ConfirmDeleteNextRuns removes those runs itself, so a true result here means that they are
    // gone.
    if (project_.AnyComplete(run_, groupFrom_, groupTo_) && !Ask(texts::Balancer.DeleteExistingValues)) return false;
    return ConfirmDeleteNextRuns();
}

void AdvBalancerWnd::BeforeMeas() {
    Instrument& instrument = Instrument::Global();
    // The online meter runs free; a single reading waits for its trigger.
    instrument.SetTrigAll(project_.GetSettings().measMode == 0 ? 1 : 0);
    instrument.SetTrigSourceAll(4);
    instrument.SetPretrigAll(0);
}

// Builds one buffer per active point of the current group. The returned pointers are not owning:
// cells_ holds the buffers and items_ their descriptions until OnMeasStopped clears them.
std::vector<k2200::DataBuffer*> AdvBalancerWnd::GetMeasList() {
    cells_.clear();
    items_.clear();
    cellPoints_.clear();
    const k2200::AdvBalancerSettings& s = project_.GetSettings();
    k2200::MeasPlaceSettings sources;
    Instrument::Global().GetSourcesSettings(sources);
    std::vector<k2200::DataBuffer*> list;
    for (uint32_t p = groupFrom_; p < groupTo_ && p < project_.PointCount(); ++p) {
        const int32_t channel = project_.GetChannel(p);
        // A point that is switched off has channel -1. The upper limit protects the cast below,
        // where 256 would become channel 0.
        if (channel < 0 || channel > 255) continue;
        auto item = std::make_unique<k2200::k2200_item>();
        const auto c = static_cast<uint8_t>(channel);
        k2200::make_balancing_item(*item, p, c, s.vibrationUnit, s.averages, sources);
        if (auto* aps = item->Cell().typeParam.Member<k2200::ApsParams>()) {
            // A stored resolution of 0 is raised to 1.
            aps->resolution = std::max<uint32_t>(1, s.resolution);
            aps->order = 1.0f;
            aps->fmax = s.sampling == 0 ? 3200.0f : 6400.0f;
        }
        std::unique_ptr<k2200::DataBuffer> buffer = k2200::make_balancing_buffer(*item, c, sources);
        if (!buffer) continue;
        // The map is filled before the buffer is added, so the size is the index the buffer will
        // get. With points 0 to 2 and point 1 switched off, cell 0 belongs to point 0 and cell 1
        // to point 2.
        cellPoints_[cells_.size()] = p;
        list.push_back(buffer.get());
        cells_.push_back(std::move(buffer));
        items_.push_back(std::move(item));
    }
    // The format is built in two stages. With 8 averages this gives "%d/8", and OnTimer puts in
    // the count, for example "3/8".
    averageFormat_ = k2200::format("%%d/%u", s.averages);
    return list;
}

void AdvBalancerWnd::OnTimer() {
    const k2200::AdvBalancerSettings& s = project_.GetSettings();
    uint32_t done = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        k2200::DataBuffer& b = *cells_[i];
        // The header and the values have to be read under one lock, so that they belong to the
        // same state of the buffer.
        std::lock_guard<std::recursive_mutex> guard(b.Mutex());
        if (!b.hasData) continue;
        const k2200::MeasHeader& h = b.CurrentHeader();
        const auto* aps = dynamic_cast<const k2200::DataBufferAps*>(&b);
        k2200::AdvBalancerReading reading;
        // Without a usable amplitude the reading stays as constructed and is still stored below,
        // so an old value does not pass for a new one.
        if (aps && h.status == 0 && k2200::balancer::present(aps->amplitude)) {
            reading.amplitude = aps->amplitude;
            reading.phase = aps->phase;
            // The reading's own angle counting, turned into the project's.
            if (k2200::is_valid_value(reading.phase) && h.IsPhaseAgainstRotation() != (s.phaseSignFlag != 0))
                reading.phase = k2200::wrap_phase_degrees(-reading.phase);
            double speed = k2200::invalid_value();
            // The header gives the speed in Hz. For a project in revolutions per minute, 50
            // becomes 3000. If the conversion fails, the reading goes without a speed.
            if (k2200::balancer::present(h.speed) && k2200::balancer::try_convert(h.speed, k2200::kHz, s.speedUnit, speed))
                reading.speed = speed;
            done = h.avgCount;
        }
        project_.SetReading(run_, cellPoints_[i], reading);
    }
    RefreshReadings();
    if (done > 0 && !averageFormat_.empty() && averageText_) {
        averageText_->SetText(k2200::format(averageFormat_.c_str(), static_cast<int>(done)));
        averageText_->ShowWindow(true);
    }
}

void AdvBalancerWnd::OnMeasStopped() {
    if (averageText_) averageText_->ShowWindow(false);
    bool valid = false;
    // The first buffer decides whether the measurement gave a result. The block ends before the
    // lists are cleared, so the lock is released before the buffer and its mutex are destroyed.
    if (!cells_.empty()) {
        k2200::DataBuffer& b = *cells_.front();
        std::lock_guard<std::recursive_mutex> guard(b.Mutex());
        const auto* aps = dynamic_cast<const k2200::DataBufferAps*>(&b);
        valid = aps && b.hasData && b.CurrentHeader().status == 0 && k2200::balancer::present(aps->amplitude);
    }
    cells_.clear();
    items_.clear();
    cellPoints_.clear();
    // A measurement without a valid result starts no calculation, but whatever OnTimer has stored
    // is saved all the same.
    if (valid) Recalculate(run_);
    SaveProject();
}

void AdvBalancerWnd::SaveProject() {
    if (project_.Save() == k2200::RC_OK) return;
    k2200::app_log().Log(0, "Error while saving adv balancer project");
    // This box can open in the middle of a change action, and a finish message may come in while
    // it is up; Guarded exists for this case.
    Notice(texts::Messages.ErrSavingProject);
}

// ---- report ----

void AdvBalancerWnd::ExportReport() {
    const std::string folder = utils::GetDataDiscSubDirCreated(kReportFolder);
    if (folder.empty()) return;
    const std::string& name = GetName();
    bool saved = false;
    // The project name becomes the file name, so a name that is not fit for this is logged and
    // leads to the same "not saved" notice as a failed write.
    if (k2200::is_safe_name(name)) {
        // The report carries the time of the project file's last change, not the time of the
        // export.
        const std::string text = k2200::AdvBalancerReportText(project_, name, adv_file_time_text(project_.GetPath()),
                                                              DefaultDetection());
        saved = k2200::WriteAdvBalancerReport(folder, name, text);
    } else {
        k2200::app_log().Logf(0, "balancing report: \"%s\" is no file name", name.c_str());
    }
    const std::string& what = saved ? texts::BalancerProtocol.Saved : texts::BalancerProtocol.NotSaved;
    Notice(k2200::format(what.c_str(), texts::MenuBalancer.BalancingReport.c_str()));
}

// ---- random test case ----

void AdvBalancerWnd::GenerateRandomCase() {
    // Fills the whole project with random whole numbers and gives the harness the same input as
    // text. OnCalculationDone then compares the two solutions.
    if (IsBusy()) return;
    const uint32_t planes = project_.PlaneCount(), points = project_.PointCount();
    // A harness left from a case that has not been compared yet is used again.
    if (!harness_)
        harness_ = std::make_unique<k2200::BalancerVerifier>(static_cast<int>(points), static_cast<int>(planes),
                                                             Outside().external, std::string());
    std::uint32_t seed = 0;
    // A seed from the hook makes the case repeatable, as the generator depends on nothing else.
    if (Outside().randomSeed) {
        seed = Outside().randomSeed();
    } else {
        std::random_device device;
        seed = device();
    }
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    double speed = 50.0;
    k2200::balancer::try_convert(50.0, k2200::kHz, project_.GetSettings().speedUnit, speed);
    // Runs 0 to planes are filled, the initial run and one trial run per plane. Two planes and
    // three points give 9 readings.
    for (uint32_t r = 0; r <= planes; ++r)
        for (uint32_t p = 0; p < points; ++p) {
            k2200::AdvBalancerReading reading;
            // The range from 1 to 10 keeps the amplitude away from zero.
            reading.amplitude = std::round(1.0 + 9.0 * uniform(generator));
            reading.phase = std::round(359.999 * uniform(generator));
            reading.speed = speed;
            project_.SetReading(r, p, reading);
            // The harness gets a plain sequence without indexes, so the order is fixed: amplitude
            // and phase by run and point, then mass and angle by plane.
            harness_->EnterInput(ui::GraphValueToText(reading.amplitude));
            harness_->EnterInput(ui::PhaseToText(reading.phase));
        }
    for (uint32_t k = 0; k < planes; ++k) {
        const double angle = std::round(359.999 * uniform(generator));
        project_.SetTrialWeight(k, 100.0, angle);
        harness_->EnterInput(ui::GraphValueToText(100.0));
        harness_->EnterInput(ui::PhaseToText(angle));
    }
    RefreshReadings();
    Recalculate(run_);
}
