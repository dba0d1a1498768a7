/*
 * Builds the window's two views, the readings of a run and the results with corrections and
 * residual vibrations, and fills them from the project. Rebuild drops the old child windows,
 * builds the view that run_ and resultsView_ ask for, and then lets the refresh methods put in the
 * texts, so the layout and the values are handled apart. The children belong to views_; the other
 * members point into it and are valid until the next ClearView. The calculation runs on a worker
 * thread that reports back by posted messages alone, so the window's handle is stored before the
 * first calculation starts and the worker is stopped before the window goes.
 */
#include "app/advbalancer/AdvBalancerWnd.h"

#include <algorithm>
#include <cmath>

#include "app/projectscreen/ScreenModulProject2.h"
#include "core/log/Logger.h"
#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuSection.h"
#include "core/units/Phasor.h"
#include "graphs/entry/SmartEntry.h"
#include "modules/balancing/AdvBalancerAlgorithm.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Desktop.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/text/BalancerTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace texts = k2200::texts;

namespace {

// Look colours of the views.
constexpr int kAdvTextLook = 0;
constexpr int kAdvPressedLook = 2;
constexpr int kAdvFrameLook = 23;
// The same index is used for the caption colour and for the brush in OnPaint, so captions blend
// into the painted background.
constexpr int kAdvBackgroundLook = 33;
constexpr int kAdvFieldLook = 37;

// Captions and titles on the window's background; values in framed fields.
smart::DisplayStyle adv_caption_style(bool title) {
    const GuiResources& res = GuiResources::Global();
    smart::DisplayStyle s;
    s.format = plat::DT_LEFT | plat::DT_VCENTER;
    s.textColour = res.lookColor[kAdvTextLook];
    s.background = res.lookColor[kAdvBackgroundLook];
    s.innerMargin = 10;
    s.bold = title;
    return s;
}

smart::DisplayStyle adv_value_style(bool editable) {
    const GuiResources& res = GuiResources::Global();
    smart::DisplayStyle s;
    s.format = plat::DT_CENTER | plat::DT_VCENTER;
    s.textColour = res.lookColor[kAdvTextLook];
    s.background = res.lookColor[kAdvFieldLook];
    s.frameColour = res.lookColor[kAdvFrameLook];
    s.frameWidth = 4;
    s.innerMargin = 10;
    // A read-only field differs from an editable one only in not taking clicks.
    s.clickable = editable;
    s.pressedBackground = res.lookColor[kAdvPressedLook];
    return s;
}

// Caption, a blank and the bracketed unit; no blank when either is empty.
std::string adv_with_unit(const std::string& caption, const std::string& unit) {
    const std::string bracketed = "[" + unit + "]";
    if (caption.empty()) return bracketed;
    return caption + " " + bracketed;
}

// Parts joined with single blanks, empty parts left out.
std::string adv_join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

// A single solution needs no name, and the empty text is left out by adv_join. With two, index 0
// is L2 and index 1 is L∞.
std::string adv_solution_caption(uint32_t solution, uint32_t count) {
    if (count <= 1) return {};
    if (solution == 0) return "L2";
    if (solution == 1) return "L\u221e";
    return "L?";
}

std::string adv_value_text(double x) { return k2200::is_valid_value(x) ? ui::GraphValueToTextTrimmed(x, false) : ""; }

// An invalid phase is passed on unwrapped, and PhaseToText decides how it looks. RefreshResults
// wants an empty field instead and tests the value before calling this.
std::string adv_phase_text(double x) {
    return k2200::is_valid_value(x) ? ui::PhaseToText(k2200::wrap_phase_degrees(x)) : ui::PhaseToText(x);
}

std::string adv_percent_text(float percent) {
    const double p = percent;
    // Whole percentages are shown without a decimal, others with one: 25 gives "25%" and 12.5
    // gives "12.5%".
    return k2200::format(std::floor(p) == p ? "%.0f%%" : "%.1f%%", p);
}

} // namespace

const bool AdvBalancerWnd::kYesNo[2] = {true, false};

// The callbacks run on the worker thread and do nothing but post a message. They hold this
// window's address, so the worker has to be stopped before the window is destroyed.
AdvBalancerWnd::AdvBalancerWnd(plat::Window* parent, std::string name, k2200::AdvBalancerProject& project)
    : Project2Wnd(std::move(name)), project_(project),
      algorithm_(std::make_unique<k2200::AdvBalancerAlgorithm>(k2200::AdvBalancerAlgorithm::Callbacks{
          [this] { Post(kCalculationStarted); }, [this] { Post(kCalculationFinished); }})) {
    groupFrom_ = 0;
    // The group limits are set before Create, because OnCreate builds the view and marks the
    // points of the current group.
    groupTo_ = project_.GroupEnd(0);
    Create(parent, {0, 0, 0, 0},
           plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN);
}

AdvBalancerWnd::~AdvBalancerWnd() {
    ClearView();
    averageText_.reset();
    waitWindow_.reset();
    // The worker is stopped and waited for before Destroy, as its callbacks still use this object
    // and its handle.
    if (algorithm_) algorithm_->StopAndWait();
    Destroy();
}

PercentGrid AdvBalancerWnd::RunGrid() {
    // The first column holds the captions and takes about a quarter of the width, 3 of 11.8 parts.
    // Eight data columns follow, each with a narrow gap before it, so data starts at column 2 and
    // goes on in steps of two.
    return PercentGrid(PercentGrid::FromWeights({3, 0.1, 1, 0.1, 1, 0.1, 1, 0.1, 1, 0.1, 1, 0.1, 1, 0.1, 1, 0.1, 1}, 1, 99),
                       PercentGrid::Linspace(kRunRows, 1, 95));
}

PercentGrid AdvBalancerWnd::ResultsGrid() {
    // The columns are shared with the run view, so the fields stay in place when the view changes;
    // only the rows are divided differently.
    PercentGrid g = RunGrid();
    g.rows = PercentGrid::Linspace(kResultRows, 1, 95);
    return g;
}

// The grid has room for a limited number of planes and points; more of them stay in the project
// without being shown.
uint32_t AdvBalancerWnd::ShownPlanes() const { return std::min(project_.PlaneCount(), kShownMax); }
uint32_t AdvBalancerWnd::ShownPoints() const { return std::min(project_.PointCount(), kShownMax); }
// With more points than planes the vibrations cannot in general all be brought to zero, so there
// are two solutions with different measures of the rest. Three points and two planes give 2
// solutions, two points and two planes give 1.
uint32_t AdvBalancerWnd::SolutionCount() const { return project_.PointCount() > project_.PlaneCount() ? 2 : 1; }

int32_t AdvBalancerWnd::DefaultDetection() const { return InstrumentGlobals::Global().GetDefaultDetectType(); }

void AdvBalancerWnd::ShowRun(uint32_t run, bool results) {
    // The limit is the last run, so unlike GoToRun this does not open a run that is still to be
    // measured, and it shows no findings.
    run_ = std::min(run, project_.LastRun());
    resultsView_ = results && project_.IsAtOrAfterLastTrial(run_);
    Rebuild();
}

// ---- window messages ----

void AdvBalancerWnd::OnCreate() {
    const GuiResources& res = GuiResources::Global();
    averageText_ = std::make_unique<MyStaticDisplay>();
    averageText_->Create("", this, nullptr, res.lookColor[kAdvTextLook], nullptr, 0, 0, 0, 0, 0, false);
    averageText_->ShowWindow(false);
    // The worker posts from its thread: the target is fixed before it starts.
    desktop_ = plat::Desktop::Current();
    handle_ = GetHandle();
    Rebuild();
    // This may start the worker, so it comes after the desktop and the handle are stored; without
    // them Post would drop the finish message and the window would stay busy.
    AutoCompleteResults();
}

void AdvBalancerWnd::OnSize(int cx, int cy) {
    Project2Wnd::OnSize(cx, cy);
    // A size message can arrive before OnCreate has made the text.
    if (!averageText_) return;
    const int line = GuiResources::Global().fontRange.Get(0).pixelHeight;
    // The average count takes the top right quarter, 3 pixels from the edge: for a width of 400 it
    // reaches from 297 to 397.
    averageText_->MoveWindow({cx - cx / 4 - 3, 0, cx - cx / 4 - 3 + cx / 4, line});
}

void AdvBalancerWnd::OnPaint(plat::Dc& dc) {
    // Only the background is painted here. The children draw themselves and are left out by the
    // clipping style.
    dc.FillRect(GetClientRect(), GuiResources::Global().brLook[kAdvBackgroundLook]);
}

void AdvBalancerWnd::OnDestroy() {
    // With the flag cleared, a finish message still in the queue is ignored by OnCalculationDone.
    calculating_ = false;
    if (algorithm_) algorithm_->StopAndWait();
}

// ---- views ----

void AdvBalancerWnd::ClearView() {
    // The anchors hold plain pointers to the children, so they go first. The member pointers and
    // lists follow, and views_, which owns the children, is cleared after them, so no pointer to a
    // deleted child is left behind.
    Anchors() = PercentAnchors();
    trialMass_ = trialAngle_ = speed_ = nullptr;
    removeTrial_ = nullptr;
    channelEntries_.clear();
    amplitudes_.clear();
    phases_.clear();
    valueEntries_.clear();
    pointLabels_.clear();
    resultMass_.clear();
    resultAngle_.clear();
    resultResidual_.clear();
    resultTolerance_.clear();
    views_.clear();
    // This also closes the wait window that IsBusy or Rebuild put up.
    waitWindow_.reset();
}

// Creates a child, gives it its place and hands the ownership to views_. The returned pointer is
// valid until ClearView. If the creation fails, the exception comes before the child is registered
// anywhere, and the unique pointer deletes it.
template <typename W>
W* AdvBalancerWnd::Place(std::unique_ptr<W> child, const PercentAnchor& where, const smart::DisplayStyle& style,
                         const std::string& text) {
    W* raw = child.get();
    if (!raw->Create(this, {0, 0, 0, 0}, style, text)) throw std::runtime_error("advanced balancer view: child");
    Anchors().Add(raw, where);
    // The child is created with an empty rectangle. It is placed at once, because no size message
    // follows a rebuild in an open window.
    PercentAnchors::ApplyOne(raw, where);
    views_.push_back(std::move(child));
    return raw;
}

smart::Display* AdvBalancerWnd::Caption(const PercentAnchor& where, const std::string& text,
                                        bool title) {
    return Place(std::make_unique<smart::Display>(), where, adv_caption_style(title), text);
}

smart::Display* AdvBalancerWnd::ReadOnlyValue(const PercentAnchor& where) {
    return Place(std::make_unique<smart::Display>(), where, adv_value_style(false), std::string());
}

// The one way to change what is shown. All entries are deleted and made anew, so it must not run
// from inside an entry's own change action; Guarded and OnCalculationDone see to that for a
// finished calculation.
void AdvBalancerWnd::Rebuild() {
    ClearView();
    // Results that are still being computed are replaced by the wait window. OnCalculationDone
    // calls this method again with the flag cleared, and then the view is built.
    if (resultsView_ && calculating_ && algorithm_->GetCalcRun() == run_) {
        waitWindow_ = std::make_unique<CNotifyWnd>(texts::Common.Wait, false, false);
        return;
    }
    if (resultsView_)
        BuildResultsView();
    else
        BuildRunView();
    // The refresh methods run for both views. Those that have nothing to fill find empty lists or
    // null entries and do nothing.
    RefreshReadings();
    RefreshPointLabels();
    RefreshRemoveTrial();
    RefreshResults();
    WireEntries();
    // The fonts are fitted after the texts are set, as the fit depends on what the fields show.
    FitDisplayFonts();
    if (ScreenModulProject2* screen = GetParentScreen()) screen->UpdateStatusBar();
    // This comes last because it can open a box, and the view behind it should be complete by
    // then.
    ShowTrialInstructions();
}

std::string AdvBalancerWnd::MassHeading() const {
    return adv_with_unit(texts::Common.Mass, project_.GetSettings().massUnit.ToText());
}

std::string AdvBalancerWnd::AngleHeading(const std::string& caption) const {
    // The unit includes the mark for the direction of counting, so the heading has to be rebuilt
    // when the project's phase flag changes.
    return adv_with_unit(caption, ui::DegreeRotationMarkToText(project_.GetSettings().phaseSignFlag != 0));
}

std::string AdvBalancerWnd::VibrationUnitText() const {
    const int32_t detection = DefaultDetection();
    return ui::AxisUnitToText(&project_.GetSettings().vibrationUnit, &detection, nullptr, false, false, true, "");
}

std::string AdvBalancerWnd::AmplitudeHeading() const {
    return adv_with_unit(texts::Common.Amplitude, VibrationUnitText());
}

std::string AdvBalancerWnd::SpeedHeading() const {
    return adv_with_unit(texts::Common.Speed, project_.GetSettings().speedUnit.ToText());
}

void AdvBalancerWnd::BuildRunView() {
    const PercentGrid grid = RunGrid();
    const uint32_t planes = project_.PlaneCount();
    // The list is a member because the channel entries are given a pointer to its data. The last
    // choice, -1, means off: four channels give 0, 1, 2, 3, -1.
    channels_.clear();
    for (uint32_t c = 0; c < Instrument::Global().GetAcChannelTotal(); ++c) channels_.push_back(static_cast<int32_t>(c));
    channels_.push_back(-1);

    // Makes an editable number field. The title names the value while it is being edited, when the
    // captions around the field may not be in sight.
    auto number = [&](const PercentAnchor& where, const std::string& title) {
        auto* e = Place(std::make_unique<smart::NumEntry<double>>(), where, adv_value_style(true), std::string());
        e->SetCaption(title);
        e->prefill = true;
        return e;
    };

    if (project_.IsTrialRun(run_)) {
        // Plane numbers start at 1, as trial runs do, so the run number can be used as the plane
        // number: run 2 is the trial run of plane 2.
        const std::string title =
            planes == 1 ? texts::Balancer.TrialWeight : k2200::format(texts::Balancer.TrialWeightInPlane.c_str(), run_);
        Caption(grid.Range(0, 0, kColumns, 1), title, true);
        const std::string mass = MassHeading(), angle = AngleHeading(texts::Balancer.Angle);
        Caption(grid.Cell(0, 1), mass);
        // The fields of the trial weight are not added to valueEntries_, so the Edit command
        // passes them by; EnterTrialWeight is the way to them.
        trialMass_ = number(grid.Cell(2, 1), title + "\n" + mass);
        Caption(grid.Cell(0, 2), angle);
        trialAngle_ = number(grid.Cell(2, 2), title + "\n" + angle);
        Caption(grid.Cell(0, 3), texts::BalancerBasicDlg.RemoveTrial);
        removeTrial_ = Place(std::make_unique<smart::SelectEntry<bool>>(), grid.Cell(2, 3), adv_value_style(true),
                             std::string());
        removeTrial_->SetCaption(texts::BalancerBasicDlg.RemoveTrial);
        removeTrial_->SetOptions(kYesNo, 2);
        removeTrial_->displayText = [](const bool& on) {
            return on ? texts::BalancerBasicDlg.RemoveTrialYes : texts::BalancerBasicDlg.RemoveTrialNo;
        };
    }
    // The speed uses the same grid cell as the trial mass. The two do not meet, as a run is either
    // the initial run or a trial run.
    if (project_.IsInitialRun(run_)) {
        const std::string heading = SpeedHeading();
        Caption(grid.Cell(0, 1), heading);
        speed_ = number(grid.Cell(2, 1), heading);
        // The speed is added first, so Edit begins with it and the points follow.
        valueEntries_.push_back(speed_);
    }

    const std::string amplitude = AmplitudeHeading(), phase = AngleHeading(texts::Common.Phase);
    const uint32_t points = ShownPoints();
    for (uint32_t p = 0; p < points; ++p) {
        // ShownPoints does not exceed kShownMax, so the division gives 0 and the points take rows
        // 5 to 8: letter, channel, amplitude and phase.
        const int top = 5 + 5 * static_cast<int>(p / kShownMax);
        const int col = DataColumn(p % kShownMax);
        if (p % kShownMax == 0) {
            Caption(grid.Cell(0, top), texts::Balancer.Point);
            Caption(grid.Cell(0, top + 1), texts::MeasDlg.Channel);
            Caption(grid.Cell(0, top + 2), amplitude);
            Caption(grid.Cell(0, top + 3), phase);
        }
        const std::string full = texts::Balancer.Point + " " + ui::PointLetterToText(static_cast<int32_t>(p));
        // The labels, channels, amplitudes and phases are filled in step, so one index p means the
        // same point in all four lists. The refresh and store methods rely on this.
        pointLabels_.push_back(Place(std::make_unique<smart::Display>(), grid.Cell(col, top),
                                     adv_caption_style(false), ui::PointLetterToText(static_cast<int32_t>(p))));
        pointLabels_.back()->GetStyle().format = plat::DT_CENTER | plat::DT_VCENTER;
        auto* channel = Place(std::make_unique<smart::SelectEntry<int>>(), grid.Cell(col, top + 1),
                              adv_value_style(true), std::string());
        channel->SetCaption(full + " - " + texts::MeasDlg.Channel);
        channel->SetOptions(channels_.data(), channels_.size());
        channel->displayText = [](const int& c) { return ui::ChannelOrOffToText(&c); };
        channelEntries_.push_back(channel);
        amplitudes_.push_back(number(grid.Cell(col, top + 2), full + " - " + amplitude));
        phases_.push_back(number(grid.Cell(col, top + 3), full + " - " + phase));
        // The order here is the order of typing: amplitude and phase of point A, then of point B
        // and so on. EditNextValue follows it.
        valueEntries_.push_back(amplitudes_.back());
        valueEntries_.push_back(phases_.back());
    }
}

void AdvBalancerWnd::BuildResultsView() {
    const PercentGrid grid = ResultsGrid();
    const uint32_t planes = ShownPlanes(), points = ShownPoints(), solutions = SolutionCount();
    const std::string massUnit = "[" + project_.GetSettings().massUnit.ToText() + "]";
    const std::string angleUnit = "[" + ui::DegreeRotationMarkToText(project_.GetSettings().phaseSignFlag != 0) + "]";

    Caption(grid.Span(0, 2, 1, 2), texts::Balancer.Plane);
    for (uint32_t k = 0; k < planes; ++k)
        Caption(grid.Span(DataColumn(k), 2, 1, 2), texts::Balancer.Plane + " " + std::to_string(k + 1));

    // Fields are two rows high. A solution takes four rows for mass and angle and one as a gap, so
    // two solutions start at rows 4 and 9 and the residual vibrations follow at row 14; with one
    // solution they start at row 9.
    int row = 4;
    for (uint32_t s = 0; s < solutions; ++s, row += 5) {
        const std::string name = adv_solution_caption(s, solutions);
        Caption(grid.Span(0, row, 1, 2), adv_join({texts::Common.Mass, name, massUnit}));
        Caption(grid.Span(0, row + 2, 1, 2), adv_join({texts::Common.Angle, name, angleUnit}));
        // The outer index of the result lists is the solution, the inner one the plane;
        // RefreshResults goes through them in the same way.
        resultMass_.emplace_back();
        resultAngle_.emplace_back();
        for (uint32_t k = 0; k < planes; ++k) {
            resultMass_.back().push_back(ReadOnlyValue(grid.Span(DataColumn(k), row, 1, 2)));
            resultAngle_.back().push_back(ReadOnlyValue(grid.Span(DataColumn(k), row + 2, 1, 2)));
        }
    }

    Caption(grid.Range(0, row, kColumns, row + 2),
            adv_with_unit(texts::Balancer.ResidualVibrations, VibrationUnitText()));
    row += 2;
    Caption(grid.Span(0, row, 1, 2), texts::Balancer.Point);
    for (uint32_t p = 0; p < points; ++p) {
        auto* letter = Caption(grid.Span(DataColumn(p), row, 1, 2), ui::PointLetterToText(static_cast<int32_t>(p)));
        letter->GetStyle().format = plat::DT_CENTER | plat::DT_VCENTER;
    }
    row += 2;
    const int32_t detection = DefaultDetection();
    for (uint32_t s = 0; s < solutions; ++s) {
        const std::string name = adv_solution_caption(s, solutions);
        // An empty list is added for the solution even if its rows are left out below, so the
        // index still matches the solution number.
        resultResidual_.emplace_back();
        resultTolerance_.emplace_back();
        // Rows that would fall below the grid are left out: the tolerance
        // entries come from the file and their number is not bounded.
        if (project_.PointCount() > project_.PlaneCount() && row + 2 <= kResultRows) {
            Caption(grid.Span(0, row, 1, 2), name);
            for (uint32_t p = 0; p < points; ++p)
                resultResidual_.back().push_back(ReadOnlyValue(grid.Span(DataColumn(p), row, 1, 2)));
            row += 2;
        }
        // Only the number of entries and their percentages are used here, to lay out the rows. The
        // values are put in by RefreshResults.
        const k2200::AdvBalancerToleranceSet set = project_.GetTolerance(run_, s, detection);
        for (const k2200::AdvBalancerTolerance& entry : set.entries) {
            if (row + 2 > kResultRows) break;
            Caption(grid.Span(0, row, 1, 2), adv_join({name, adv_percent_text(entry.percent)}));
            resultTolerance_.back().emplace_back();
            for (uint32_t p = 0; p < points; ++p)
                resultTolerance_.back().back().push_back(ReadOnlyValue(grid.Span(DataColumn(p), row, 1, 2)));
            row += 2;
        }
        // One empty row separates the two solutions.
        row += 1;
    }
}

// ---- refreshing texts in place ----

void AdvBalancerWnd::RefreshReadings() {
    const int32_t detection = DefaultDetection();
    // The loop runs over the entries of the view, so it does nothing in the results view. The
    // project converts the stored readings to the detection used for display.
    for (uint32_t p = 0; p < amplitudes_.size(); ++p) {
        const k2200::AdvBalancerReading r = project_.GetReadingForDisplay(run_, p, detection);
        amplitudes_[p]->SetText(adv_value_text(r.amplitude), true);
        phases_[p]->SetText(adv_phase_text(r.phase), true);
        const int32_t channel = project_.GetChannel(p);
        channelEntries_[p]->Select(channel);
    }
    if (speed_) {
        const double v = project_.GetReferenceSpeed();
        speed_->SetText(k2200::is_valid_value(v) ? ui::ValueToTextByUnit(v, project_.GetSettings().speedUnit) : "",
                        true);
    }
    if (trialMass_ && trialAngle_) {
        // The trial fields exist only in trial runs, which start at 1, so run_ - 1 cannot wrap
        // round.
        const k2200::AdvBalancerPolar w = project_.GetTrialWeight(run_ - 1);
        trialMass_->SetText(adv_value_text(w.magnitude), true);
        trialAngle_->SetText(adv_phase_text(w.angle), true);
    }
}

void AdvBalancerWnd::RefreshPointLabels() {
    for (uint32_t p = 0; p < pointLabels_.size(); ++p) {
        const int32_t channel = project_.GetChannel(p);
        if (p < channelEntries_.size()) channelEntries_[p]->Select(channel);
        // The star marks what the next measurement will fill: points of the current group whose
        // channel is not off. The upper limit is excluded, so a group from 2 to 4 marks points 2
        // and 3.
        const bool star = groupFrom_ <= p && p < groupTo_ && channel >= 0;
        pointLabels_[p]->SetText(ui::PointLetterToText(static_cast<int32_t>(p)) + (star ? "*" : ""), true);
    }
}

void AdvBalancerWnd::RefreshRemoveTrial() {
    if (!removeTrial_) return;
    const auto& flags = project_.GetSettings().removeTrial;
    // Run 1 reads flag 0. A run without a flag of its own counts as "remove", the same default
    // that ShowTrialInstructions uses.
    const bool on = run_ < 1 || run_ > flags.size() || flags[run_ - 1] != 0;
    removeTrial_->Select(on);
}

void AdvBalancerWnd::RefreshResults() {
    const int32_t detection = DefaultDetection();
    // The sizes come from the fields that were built, not from the project, so planes or rows left
    // out of the view are not touched.
    for (uint32_t s = 0; s < resultMass_.size(); ++s) {
        for (uint32_t k = 0; k < resultMass_[s].size(); ++k) {
            const k2200::AdvBalancerPolar c = project_.GetCorrection(run_, s, k);
            resultMass_[s][k]->SetText(adv_value_text(c.magnitude), true);
            // A missing angle leaves its field empty, like a missing mass.
            resultAngle_[s][k]->SetText(k2200::is_valid_value(c.angle) ? adv_phase_text(c.angle) : "", true);
        }
    }
    for (uint32_t s = 0; s < resultResidual_.size(); ++s)
        for (uint32_t p = 0; p < resultResidual_[s].size(); ++p)
            resultResidual_[s][p]->SetText(adv_value_text(project_.GetResidual(run_, s, p, detection).magnitude),
                                           true);
    for (uint32_t s = 0; s < resultTolerance_.size(); ++s) {
        const k2200::AdvBalancerToleranceSet set = project_.GetTolerance(run_, s, detection);
        for (uint32_t e = 0; e < resultTolerance_[s].size(); ++e)
            for (uint32_t p = 0; p < resultTolerance_[s][e].size(); ++p) {
                // The tolerances are fetched again and can hold fewer entries or points than there
                // are fields; the fields without a value are blanked.
                const bool has = e < set.entries.size() && p < set.entries[e].values.size();
                resultTolerance_[s][e][p]->SetText(has ? adv_value_text(set.entries[e].values[p]) : "", true);
            }
    }
}

// This also serves as the status text, so the screen names the view that is open: the results, or
// the run by its role among the planes.
std::string AdvBalancerWnd::GetTitle() const {
    if (resultsView_) return texts::Balancer.Result;
    return ui::BalRunNameToText(run_, project_.PlaneCount());
}

