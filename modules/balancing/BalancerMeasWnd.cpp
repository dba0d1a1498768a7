/*
 * Draws a balancing job as one column per plane, under a top line and a block of trial or quality
 * figures, and takes typed values back into the job. The window switches between two views of the
 * current run, the measurement and the computed correction. Refresh reads the job again and fills
 * the window and its columns. During a measurement UpdateLive changes just the live values, traces
 * and top line. The Enter methods read the cells, store through the job and then refresh. Creation
 * builds the columns, the first layout sets the line height, and until then Refresh and UpdateLive
 * do nothing.
 */
#include "modules/balancing/BalancerMeasWnd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "core/balancer/BalancerSplit.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "core/text/UnitCaption.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/units/Phasor.h"
#include "core/units/UnitConversion.h"
#include "graphs/panels/ValueRows.h"
#include "modules/balancing/BalancerInstructionPlayer.h"
#include "modules/balancing/BalancerJob.h"
#include "modules/balancing/BalancerPolar.h"
#include "modules/balancing/BalancerResult.h"
#include "platform/gui/Dc.h"
#include "settings/paths/AppPaths.h"
#include "ui/text/BalancerTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TextExtent.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GeometryFunctions.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStaticDisplay.h"

// The window classes live outside the library's namespace, as the other
// widgets do; their code uses the balancing library's names throughout (the
// file compiles alone, so the directive stays here).
using namespace k2200;

namespace {

using texts::Balancer;
using texts::Common;

constexpr plat::Color kGoodColour = plat::RGB(0, 200, 0);
constexpr int kPictureGap = 1;
constexpr int kLargestGraph = 1000;
// Taken off the band's height before the square graph is sized, so half of it stays free above and
// half below.
constexpr int kGraphInset = 10;
constexpr unsigned kTitleStyle = plat::SS_CENTER | plat::SS_CENTERIMAGE;
constexpr unsigned kLeftStyle = plat::SS_LEFTNOWORDWRAP | plat::SS_CENTERIMAGE;
constexpr unsigned kRightStyle = plat::SS_RIGHT | plat::SS_CENTERIMAGE;

// Infinities, NaN and the units library's own invalid marker all count as no value, so one test
// covers typed, stored and computed numbers.
bool is_value(double x) { return std::isfinite(x) && !is_invalid_value(x); }

// A number typed into a cell; anything that is no finite number is no value.
double typed_number(Display3& cell) {
    const double x = cell.value.GetDouble();
    return is_value(x) ? x : invalid_value();
}

// An invalid entry is passed on as it is, because normalizing the marker could turn it into an
// ordinary looking angle.
double typed_angle(Display3& cell) {
    const double x = typed_number(cell);
    return is_value(x) ? NormalizeAngleDeg(x) : x;
}

std::string number_text(double x) { return ui::GraphValueToTextTrimmed(x, false); }
std::string speed_text(double x) { return ui::NumberToText(x, 3, true, false, false, false); }
std::string angle_unit(const BalancerSettings& s) { return ui::DegreeRotationMarkToText(s.angleAgainstRotation); }

std::string amplitude_unit(const BalancerSettings& s) {
    const int32_t detection = s.EffectiveDetection();
    return ui::AxisUnitToText(&s.vibrationUnit, &detection, nullptr, false, false, false, std::string());
}

// The component a trial weight at this angle sits on, numbered from 1.
int component_of(double angle, unsigned count) {
    // Rounds to the nearest position and wraps past the last one. With 8 components the step is 45
    // degrees: 100 / 45 = 2.2 rounds to 2, component 3; 350 / 45 = 7.8 rounds to 8, and 8 % 8 = 0
    // gives component 1. The result 0 stands for no component and is shown as the invalid text.
    if (count == 0 || !is_value(angle)) return 0;
    const double step = 360.0 / count;
    const long n = std::lround(k2200::NormalizeAngle360(angle) / step);
    return static_cast<int>(n % static_cast<long>(count)) + 1;
}

const GuiResources& res() { return GuiResources::Global(); }

} // namespace

// The text colour is set for the focused state too, so a marked or judged value keeps its colour
// while the user edits it; only the background differs.
void SetCellValueColour(Display3& cell, plat::Color colour) {
    cell.value.SetColors(colour, res().colBackground);
    cell.value.SetFocusColors(colour, res().brBackgroundShade.color);
}

// ---- column ----

namespace {

// The column's five named cells, made before its references bind to them.
std::vector<std::unique_ptr<Display3>> named_cells() {
    std::vector<std::unique_ptr<Display3>> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(std::make_unique<Display3>());
    return cells;
}

} // namespace

// The five public names are references into cells_, so cells_ has to be initialized before them,
// which the language does in the order of declaration in the class. The cells are held by pointer,
// so their addresses stay the same wherever the vector itself goes.
BalancerPlaneColumn::BalancerPlaneColumn(BalancerMeasWnd& window, BalancerJob& job, int plane)
    : cells_(named_cells()), amplitude(*cells_[0]), phase(*cells_[1]), speed(*cells_[2]), dfa(*cells_[3]),
      dfp(*cells_[4]), window_(window), job_(job), plane_(plane) {}

BalancerPlaneColumn::~BalancerPlaneColumn() = default;

// Builds all child windows of the column once; the views later only show, hide, fill and move
// them. There is one instruction player per trial run, so the number of players follows the plane
// count and a changed count needs new columns.
void BalancerPlaneColumn::Create() {
    const ProjectBalancer& project = job_.Project();
    const int planes = static_cast<int>(project.PlaneCount());
    const std::string& pictures = window_.PictureFolder();
    auto player = [&]() {
        auto p = std::make_unique<BalancerInstructionPlayer>();
        p->Create(window_);
        // With an empty folder name the player keeps the root it was created with.
        if (!pictures.empty()) p->SetRoot(pictures);
        return p;
    };
    initialPlayer_ = player();
    correctionPlayer_ = player();
    for (int k = 0; k < planes; ++k) trialPlayers_.push_back(player());
    weight_ = std::make_unique<BalancerResult>(pictures);
    weight_->CreateChild(&window_, {}, 0);
    weight_->ShowWindow(false);
    graph_ = std::make_unique<BalancerPolarGraph>();
    graph_->CreateChild(&window_, {}, 0);

    title_ = std::make_unique<MyStaticDisplay>();
    title_->Create("", &window_, &res().fontNormalBold, window_.NormalColour(), &res().brBackground, 0, 0, 0, 0,
                   kTitleStyle, true);
    // The column's rows line up among themselves (AlignRows), whatever rows a
    // view shows: no aligner.
    for (auto& c : cells_) window_.CreateCell(*c, nullptr);
    initial_ = window_.MakeCell(nullptr);
    effect_ = window_.MakeCell(nullptr);
    // The full number of block rows is made in advance, so ShowRun and ShowCorrectionRows limit
    // their row counts to blocks.size(). The mask blocksInUse_ has 64 bits, which bounds
    // kMaxBlockRows as well.
    for (int i = 0; i < BalancerMeasWnd::kMaxBlockRows; ++i) blocks.push_back(window_.MakeCell(nullptr));
    for (int i = 0; i < 4; ++i) correction_.push_back(window_.MakeCell(nullptr));
    // Comes last because it uses the graph, the weight picture, all players and all cells without
    // testing for null.
    HideAll();
}

// The null test covers the two cells that exist only after Create; the five named cells exist from
// construction.
void BalancerPlaneColumn::ForEachCell(const std::function<void(Display3&)>& f) {
    for (Display3* c : {&amplitude, &phase, &speed, &dfa, &dfp, initial_.get(),
                        effect_.get()})
        if (c) f(*c);
    for (auto& c : blocks) f(*c);
    for (auto& c : correction_) f(*c);
}

// Only the title is moved here. The band starts as all the space below it and PlaceRows shrinks it
// once the view's rows are known.
void BalancerPlaneColumn::SetArea(int left, int right, int top, int bottom) {
    area_ = {left, top, right, bottom};
    const int lh = window_.LineHeight();
    title_->MoveWindow({left, top, right, top + lh});
    band_ = {left, top + lh, right, bottom};
}

void BalancerPlaneColumn::HideAll() {
    ShowOnly({});
    graph_->ShowWindow(false);
    weight_->ShowWindow(false);
    for (BalancerInstructionPlayer* p : {initialPlayer_.get(), correctionPlayer_.get()}) {
        p->Stop();
        p->ShowWindow(false);
    }
    for (auto& p : trialPlayers_) {
        p->Stop();
        p->ShowWindow(false);
    }
    shownPlayer_ = nullptr;
}

// Goes through the column's whole set of cells, so a row shown by the other view or an earlier run
// disappears without the caller naming it. Hidden cells are cleared too, so that no old value
// stays in them.
void BalancerPlaneColumn::ShowOnly(const std::vector<Display3*>& rows) {
    auto shown = [&rows](Display3* c) { return std::find(rows.begin(), rows.end(), c) != rows.end(); };
    auto apply = [&](Display3* c) {
        if (shown(c)) {
            c->Show(true);
            return;
        }
        c->Show(false);
        c->Clear();
    };
    for (Display3* c : {&amplitude, &phase, &speed, &dfa, &dfp, initial_.get(),
                        effect_.get()})
        apply(c);
    for (auto& c : blocks) apply(c.get());
    for (auto& c : correction_) apply(c.get());
}

// Stacks the rows upwards from the bottom edge, the last one first, each call giving the bottom
// for the row above it. What is left between the title and the top row becomes the band for
// pictures. The lower bound keeps the band's height at 0 when the rows fill the whole area.
void BalancerPlaneColumn::PlaceRows(const std::vector<Display3*>& rows) {
    const int lh = window_.LineHeight();
    int y = area_.bottom;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) y = (*it)->PlaceFromBottom(area_.left, area_.right, y, lh);
    // Stored before AlignRows, which measures and arranges exactly these rows.
    shownRows_ = rows;
    AlignRows();
    band_ = {area_.left, area_.top + lh, area_.right, std::max(area_.top + lh, y)};
}

// Needs two passes: the widest sum of label and value over the shown rows must be known before the
// first row can be arranged to it. Texts of different length change that sum, so ShowLive calls
// this again after setting its values.
void BalancerPlaneColumn::AlignRows() {
    int widest = 0;
    for (const Display3* c : shownRows_) widest = std::max(widest, c->LabelTextWidth() + c->GetValueWidth());
    for (Display3* c : shownRows_) c->Arrange(widest);
}

// Picks the one player that fits the run: the trial run's own player, the correction player for
// other runs after run 0, or the initial one. A column whose point is not being measured keeps the
// initial picture, stopped and disabled. Needs band_ from PlaceRows, since the band's height is
// passed to the player.
void BalancerPlaneColumn::ShowPlayer() {
    const ProjectBalancer& project = job_.Project();
    const BalancerSettings& s = project.GetSettings();
    const int run = job_.CurrentRun();
    const int measured = job_.MeasuredPoint();
    const bool here = measured < 0 || measured == plane_;
    BalancerInstructionPlayer* chosen = initialPlayer_.get();
    BalancerPictureStep step;
    step.plane = plane_;
    step.movie = true;
    step.initial = true;
    if (here) {
        const int trial = project.GetPlaneIndex(run);
        if (trial >= 0 && trial < static_cast<int>(trialPlayers_.size())) {
            chosen = trialPlayers_[static_cast<size_t>(trial)].get();
            step.initial = false;
            step.step = trial;
        } else if (run != 0) {
            chosen = correctionPlayer_.get();
            step.initial = false;
            step.step = -1;
        }
    }
    // All other players are stopped and hidden before the chosen one is shown, so two pictures
    // never overlap in the band and no hidden player goes on running.
    for (BalancerInstructionPlayer* p : {initialPlayer_.get(), correctionPlayer_.get()})
        if (p != chosen) p->Stop(), p->ShowWindow(false);
    for (auto& p : trialPlayers_)
        if (p.get() != chosen) p->Stop(), p->ShowWindow(false);
    // Set even when the player turns out to have no pictures; PlaceRunPictures tests for that
    // again and then gives the band to the graph.
    shownPlayer_ = chosen;
    chosen->Show(std::max(0, band_.Height()), s, step);
    chosen->EnableWindow(here);
    if (chosen->HasNoPictures()) {
        chosen->Stop();
        chosen->ShowWindow(false);
        return;
    }
    chosen->ShowWindow(true);
    // The other side of view plays its frames the other way round.
    if (here) {
        chosen->Start(s.option1 != 0);
    } else {
        chosen->Stop();
    }
}

// Shares the band between the instruction picture and the polar graph. Uses shownPlayer_ and its
// frame size, so ShowPlayer must have run for the same band.
void BalancerPlaneColumn::PlaceRunPictures() {
    const bool pictures = shownPlayer_ && !shownPlayer_->HasNoPictures() && shownPlayer_->FrameCount() > 0;
    const int mid = area_.left + area_.Width() / 2;
    const int cy = band_.top + band_.Height() / 2;
    if (!pictures) {
        // The graph is a centred square. In an area 400 wide with a band 300 high the side is
        // min(300 - 10, 1000) = 290 and the left offset (400 - 290) / 2 = 55. A band of 10 or less
        // gives side 0 and the graph is hidden.
        const int side = std::max(0, std::min(band_.Height() - kGraphInset, kLargestGraph));
        const int left = area_.left + (area_.Width() - side) / 2;
        graph_->MoveWindow({left, cy - side / 2, left + side, cy - side / 2 + side});
        graph_->ShowWindow(side > 0);
        return;
    }
    const plat::Size frame = shownPlayer_->GetFrameSize();
    const int top = cy - frame.cy / 2;
    // A frame narrower than half the area leaves room for a graph of the same size to the right of
    // the middle. With width 400 and a frame of 150 the picture starts at mid - 151 and the graph
    // spans mid + 1 to mid + 151. A wider frame is centred alone and the graph is hidden.
    if (frame.cx < area_.Width() / 2) {
        shownPlayer_->MoveTo(mid - kPictureGap - frame.cx, top);
        graph_->MoveWindow({mid + kPictureGap, top, mid + kPictureGap + frame.cx, top + frame.cy});
        graph_->ShowWindow(true);
    } else {
        shownPlayer_->MoveTo(area_.left + (area_.Width() - frame.cx) / 2, top);
        graph_->MoveWindow({mid, cy, mid, cy});
        graph_->ShowWindow(false);
    }
}

// Fills the column for the run view from the stored data. The rows depend on the run: the reading
// is there each time, while influence factors, vibration reduction and sliding blocks are added
// when they apply.
void BalancerPlaneColumn::ShowRun() {
    const ProjectBalancer& project = job_.Project();
    const BalancerSettings& s = project.GetSettings();
    const int run = job_.CurrentRun();
    const int planes = static_cast<int>(project.PlaneCount());
    correctionKind_ = CorrectionKind::None;
    arcLength_ = -1.0;
    // The graph never keeps a trace of entries that may have moved since.
    UpdateTrace();
    weight_->ShowWindow(false);
    title_->SetText(planes > 1 ? format("%s %c", Balancer.Point.c_str(), char('A' + plane_)) : std::string());

    const plat::Color normal = window_.NormalColour(), unstable = window_.UnstableColour();
    // Preset to invalid, so a point without a reading shows the invalid text instead of a zero
    // that would look measured.
    double a = invalid_value(), ph = invalid_value(), sp = invalid_value();
    project.GetReading(run, plane_, a, ph, sp);
    const BalancerIndicators marks = project.GetEntryIndicators(run, plane_);
    const bool stored = project.EntryHasData(run, plane_);
    const std::string ampUnit = amplitude_unit(s);
    amplitude.SetAll(Balancer.Ampl + ":", number_text(a), ampUnit);
    phase.SetAll(Balancer.Phase + ":", ui::PhaseToText(ph), angle_unit(s));
    speed.SetAll(Balancer.Speed + ":", speed_text(sp), format_unit(&s.speedUnit));
    // A mark counts only together with stored data, so an empty entry is shown in the normal
    // colour.
    SetCellValueColour(amplitude, stored && marks.amplitude ? unstable : normal);
    SetCellValueColour(phase, stored && marks.phase ? unstable : normal);
    SetCellValueColour(speed, stored && marks.speed ? unstable : normal);
    std::vector<Display3*> rows{&amplitude, &phase, &speed};

    // Runs 1 to the number of planes are the trial runs, the ones that learn a factor. With
    // several planes the label carries the run and the point, both from 1: run 2 in the first
    // column ends in 21.
    if (run >= 1 && run <= planes) {
        double factor = invalid_value(), factorPhase = invalid_value();
        job_.GetDynamicFactor(plane_, factor, factorPhase);
        const bool one = planes == 1;
        dfa.SetAll(one ? Balancer.DFA + ":" : format("%s%d%d:", Balancer.DFA.c_str(), run, plane_ + 1),
                     number_text(factor), std::string());
        dfp.SetAll(one ? Balancer.DFP + ":" : format("%s%d%d:", Balancer.DFP.c_str(), run, plane_ + 1),
                     ui::PhaseToText(factorPhase), angle_unit(s));
        SetCellValueColour(dfa, stored && marks.amplitude ? unstable : normal);
        SetCellValueColour(dfp, stored && marks.phase ? unstable : normal);
        rows.push_back(&dfa);
        rows.push_back(&dfp);
    }
    double reduction = 0.0, initialAmplitude = 0.0;
    if (project.GetVibrationReduction(run, plane_, reduction, initialAmplitude)) {
        initial_->SetAll(ui::BalRunNameToText(0, static_cast<uint32_t>(planes)) + ":", number_text(initialAmplitude),
                         ampUnit);
        effect_->SetAll(Balancer.Effect + ":", ui::GraphValueToTextTrimmed(reduction, true), "%");
        rows.push_back(initial_.get());
        rows.push_back(effect_.get());
    }

    // With the equal-weights method the configured number of rows is shown even when fewer angles
    // are stored, so the user has cells to type the rest into: 3 stored angles with 5 configured
    // give 5 rows, the last two with the invalid text. The inner bound of 0 stops a negative
    // setting from becoming a huge unsigned count.
    const std::vector<double>& angles = job_.GetComponentAngles(plane_);
    size_t blockRows = angles.size();
    if (s.correctionMethod == kCorrectionEqualWeights)
        blockRows = std::max(blockRows, static_cast<size_t>(std::max(0, s.equalWeights)));
    blockRows = std::min(blockRows, blocks.size());
    blocksInUse_ = 0;
    for (size_t i = 0; i < blockRows; ++i) {
        const std::string value = i < angles.size() ? ui::PhaseToText(angles[i]) : std::string(ui::InvalidValueText);
        blocks[i]->SetAll(format("%s %d:", Balancer.SlidingBlock.c_str(), static_cast<int>(i + 1)), value,
                           angle_unit(s));
        SetCellValueColour(*blocks[i], normal);
        rows.push_back(blocks[i].get());
        // One bit per shown block row. EnterComponentAngles asks IsBlockInUse for each row, so
        // rows beyond the shown ones are not read. The row index must stay below 64, as a longer
        // shift of this type is undefined.
        blocksInUse_ |= uint64_t{1} << i;
    }

    // The order matters: hiding and clearing comes first, placing the rows then settles the band,
    // the player takes its size from the band, and the pictures are placed by the frame size the
    // player ended up with.
    ShowOnly(rows);
    PlaceRows(rows);
    ShowPlayer();
    PlaceRunPictures();

    graph_->SetUnitText(ampUnit);
    graph_->SetVector(a, ph);
    RedrawGraph();

    const int measured = job_.MeasuredPoint();
    // A negative measured point means that all points are measured together, so all columns are
    // enabled; otherwise just the column of that point is.
    enabled_ = measured < 0 || measured == plane_;
    title_->EnableWindow(enabled_);
    graph_->EnableWindow(enabled_);
    for (Display3* c : rows) c->Enable(enabled_);
}

// Changes values only, because ShowRun has already set labels and units. The colours go back to
// normal since the marks belong to the stored reading, not to the live one. Nothing is redrawn
// here: UpdateLive first collects the largest amplitude of all columns and then redraws them at
// one scale.
void BalancerPlaneColumn::ShowLive(double a, double ph, double sp) {
    const plat::Color normal = window_.NormalColour();
    amplitude.SetValue(number_text(a));
    phase.SetValue(ui::PhaseToText(ph));
    speed.SetValue(speed_text(sp));
    for (Display3* c : {&amplitude, &phase, &speed}) SetCellValueColour(*c, normal);
    AlignRows();
    graph_->SetVector(a, ph);
    UpdateTrace();
}

void BalancerPlaneColumn::UpdateTrace() {
    // The trace lives in the project's run entries, which move when runs are
    // added: it is looked up again before every drawing.
    BalancerDisplayWork* work = job_.GetReadingRecord(plane_);
    // The old trace object is destroyed by this assignment, so the graph must get the new pointer
    // right after it, before anything can draw. Without a run entry the graph is given null.
    trace_ = work ? std::make_unique<BalancerTrace>(*work) : nullptr;
    graph_->SetHistory(trace_.get());
}

void BalancerPlaneColumn::RedrawGraph() {
    UpdateTrace();
    graph_->Redraw();
}

// Shows one plane's correction as rows and as a picture. The order of the tests decides the form:
// the equal-weights method first, then fixed positions, then the split mode, so a plane with more
// than 2 components shows component numbers whatever mode the split reports. correctionKind_ keeps
// the choice for the drawing below.
void BalancerPlaneColumn::ShowCorrectionRows(const BalancerSplit& split, bool has, unsigned components) {
    const ProjectBalancer& project = job_.Project();
    const BalancerSettings& s = project.GetSettings();
    const plat::Color normal = window_.NormalColour();
    const std::string massUnit = format_unit(&s.massUnit);
    const int kind = project.GetRotationView(plane_);
    const bool flag = s.angleAgainstRotation;
    const double reference = TrialReferenceAngle(project, plane_);
    std::vector<Display3*> rows;
    arcLength_ = -1.0;
    auto row = [&](Display3& cell, const std::string& label, const std::string& value, const std::string& unit) {
        cell.SetAll(label, value, unit);
        SetCellValueColour(cell, normal);
        rows.push_back(&cell);
    };
    if (!has) {
        correctionKind_ = CorrectionKind::None;
    } else if (s.correctionMethod == kCorrectionEqualWeights) {
        correctionKind_ = CorrectionKind::SlidingBlocks;
        const size_t n = std::min(split.weightAngles.size(), blocks.size());
        for (size_t i = 0; i < n; ++i)
            row(*blocks[i], format("%s %d:", Balancer.SlidingBlock.c_str(), static_cast<int>(i + 1)),
                ui::PhaseToText(split.weightAngles[i]), angle_unit(s));
    } else if (components > 2) {
        correctionKind_ = CorrectionKind::TwoComponents;
        // Positions count from 1 in the split, so 0 means that there is none and the invalid text
        // is shown.
        auto number = [](uint32_t n) { return n > 0 ? format("%u", n) : std::string(ui::InvalidValueText); };
        row(*correction_[0], Common.Mass + " 1:", number_text(split.mass1), massUnit);
        row(*correction_[1], Balancer.Component + " 1:", number(split.positionA), std::string());
        row(*correction_[2], Common.Mass + " 2:", number_text(split.mass2), massUnit);
        row(*correction_[3], Balancer.Component + " 2:", number(split.positionB), std::string());
    } else if (split.mode == kSplitTwoAngles) {
        correctionKind_ = CorrectionKind::TwoAngles;
        row(*correction_[0], Common.Mass + " 1:", number_text(split.mass1), massUnit);
        row(*correction_[1], Balancer.Angle + " 1:", ui::PhaseToText(split.angle1), angle_unit(s));
        row(*correction_[2], Common.Mass + " 2:", number_text(split.mass2), massUnit);
        row(*correction_[3], Balancer.Angle + " 2:", ui::PhaseToText(split.angle2), angle_unit(s));
    } else {
        correctionKind_ = CorrectionKind::Single;
        row(*correction_[0], Common.Mass + ":", number_text(split.amount), massUnit);
        row(*correction_[1], Balancer.Angle + ":", ui::PhaseToText(split.angle), angle_unit(s));
        // Plane 2 without a radius of its own uses plane 1's.
        const double radius = plane_ > 0 && s.radius2 != 0.0 ? s.radius2 : s.radius1;
        // The radii are kept in mm.
        if (is_value(radius) && radius > 0.0 && is_value(split.angle)) {
            // Arc length is the angle in radians times the radius, without regard to direction: 90
            // degrees at a radius of 200 mm gives 90 * pi / 180 * 200 = 314.2 mm.
            const double mm = std::abs(wrap_phase_degrees(split.angle)) * std::numbers::pi / 180.0 * radius;
            double shown = invalid_value();
            if (!try_recalc_value(mm, &kMm, &s.radiusUnit, shown)) shown = invalid_value();
            // Kept in mm even if the conversion for display fails. The value -1 set at the start
            // means no arc, which is how the drawing step below tells the two cases apart.
            arcLength_ = mm;
            row(*correction_[2], Balancer.Arc + ":", number_text(shown), format_unit(&s.radiusUnit));
        }
    }
    // Has to come before the picture is sized, because PlaceRows sets the band that the picture is
    // centred in.
    ShowOnly(rows);
    PlaceRows(rows);
    for (Display3* c : rows) c->Enable(true);

    // The picture is centred in the band above the rows.
    const int w = area_.Width();
    // About nine tenths of the column, but not wider than half the screen height. For a column of
    // 406 this is 406 - 40 - 6 = 360. Both sizes stop at 0 in a very small window, and the picture
    // is then hidden and not drawn.
    const int width = std::max(0, std::min(w - (w - 6) / 10 - 6, window_.ScreenHeight() / 2));
    const int height = std::max(0, band_.Height() * 9 / 10);
    const int left = area_.left + (w - width) / 2, top = band_.top + (band_.Height() - height) / 2;
    const bool picture = correctionKind_ != CorrectionKind::None && width > 0 && height > 0;
    weight_->MoveWindow({left, top, left + width, top + height});
    weight_->ShowWindow(picture);
    if (!picture) return;
    switch (correctionKind_) {
    case CorrectionKind::SlidingBlocks: weight_->DrawSlidingBlocks(split.weightAngles, kind, flag); break;
    case CorrectionKind::TwoComponents:
        weight_->DrawComponentWeights(static_cast<int>(components), static_cast<int>(split.positionA),
                                      static_cast<int>(split.positionB), kind, flag, reference);
        break;
    case CorrectionKind::TwoAngles: weight_->DrawTwoWeights(split.angle1, split.angle2, kind, flag, reference); break;
    case CorrectionKind::Single: {
        // The arc is drawn only from 10 degrees upwards; for a smaller angle the row with its
        // length is still shown.
        const bool arc = arcLength_ >= 0.0 && std::abs(wrap_phase_degrees(split.angle)) >= 10.0;
        weight_->DrawSingleWeight(split.angle, kind, flag, reference, arc);
        break;
    }
    case CorrectionKind::None: break;
    }
}

// Switches the column from the run view to the correction: players are stopped, graph and old
// title go away, and the column is enabled whichever point is being measured, because a correction
// concerns the plane and not the measuring point.
void BalancerPlaneColumn::ShowCorrection() {
    const ProjectBalancer& project = job_.Project();
    const BalancerSettings& s = project.GetSettings();
    const int run = job_.CurrentRun();
    const int planes = static_cast<int>(project.PlaneCount());
    for (BalancerInstructionPlayer* p : {initialPlayer_.get(), correctionPlayer_.get()}) p->Stop(), p->ShowWindow(false);
    for (auto& p : trialPlayers_) p->Stop(), p->ShowWindow(false);
    shownPlayer_ = nullptr;
    graph_->ShowWindow(false);
    enabled_ = true;
    title_->EnableWindow(true);

    BalancerSplit split;
    unsigned components = 0;
    const bool has = job_.GetCorrection(plane_, split, components);
    const int trial = project.GetPlaneIndex(run);
    std::string title;
    // While a trial mass is on the rotor the title says whether the correction assumes that it
    // stays. With the equal-weights method the title stays empty in that case. Otherwise
    // corrections are numbered from the last trial run on: with 2 planes, run 3 shows 3 - 2 + 1 =
    // 2.
    if (trial >= 0 && project.HasTrialMassForRun(run)) {
        if (s.correctionMethod != kCorrectionEqualWeights)
            title = project.IsKeepTrialMass(trial) ? Balancer.WithTrial : Balancer.WithoutTrial;
    } else if (has) {
        title = format("%s %d", Balancer.CorrectionWeightx.c_str(), run - planes + 1);
    }
    title_->SetText(title);
    ShowCorrectionRows(split, has, components);
}

// ---- window ----

BalancerMeasWnd::BalancerMeasWnd() = default;

BalancerMeasWnd::~BalancerMeasWnd() {
    // The cells and pictures go before the window that holds them.
    columns_.clear();
}

plat::Color BalancerMeasWnd::NormalColour() const { return res().colTextSelected; }
plat::Color BalancerMeasWnd::GoodColour() const { return kGoodColour; }
plat::Color BalancerMeasWnd::BadColour() const { return res().colTextError; }
plat::Color BalancerMeasWnd::UnstableColour() const { return res().colTextWarning; }
plat::Color BalancerMeasWnd::EntryColour() const { return res().colTextWarning; }

std::string BalancerMeasWnd::TrialTitle() const { return blockTitle_ ? blockTitle_->GetText() : std::string(); }

std::string BalancerMeasWnd::TrialHint() const {
    // The block title is filled by RefreshRun only while the trial block is shown and is emptied
    // otherwise, so an empty title also means that there is no trial plane to ask a recommendation
    // for.
    if (!job_ || !blockTitle_ || blockTitle_->GetText().empty()) return std::string();
    const int trial = job_->Project().GetPlaneIndex(job_->CurrentRun());
    double recommended = invalid_value();
    job_->GetRecommendedTrialMass(trial, recommended);
    return Balancer.RecommendedTrial + ": " + number_text(recommended) + " " +
           format_unit(&job_->Project().GetSettings().massUnit);
}

int BalancerMeasWnd::ScreenHeight() const {
    // A height that was set beforehand wins; otherwise the outermost parent window's height stands
    // in for the screen.
    if (screenHeight_ > 0) return screenHeight_;
    const plat::Window* top = this;
    while (top->GetParent()) top = top->GetParent();
    return top->GetWindowRect().Height();
}

void BalancerMeasWnd::CreateCell(Display3& cell, DisplayGroup* group) {
    cell.Create(group, this, &res().fontTextBold, &res().fontText, NormalColour(), &res().brBackgroundShade,
                &res().brBackground, std::string());
    // Cells start hidden; the view that needs a cell shows it.
    cell.Show(false);
}

std::unique_ptr<Display3> BalancerMeasWnd::MakeCell(DisplayGroup* group) {
    auto cell = std::make_unique<Display3>();
    CreateCell(*cell, group);
    return cell;
}

bool BalancerMeasWnd::Create(plat::Window* parent, BalancerJob& job, const plat::Rect& rect, int view) {
    // Job and view are stored before the window is created because OnCreate builds the columns
    // from the job. Columns of an earlier creation are dropped first, as they hold references to
    // the job they were made for. A view number other than the correction view means the run view.
    job_ = &job;
    view_ = view == kCorrectionView ? kCorrectionView : kRunView;
    columns_.clear();
    return plat::Window::Create(parent, rect,
                                plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN);
}

// Each column is tied to a plane number and builds its players from the plane count, so the
// columns are made anew and never adapted. New columns have no area yet, so a layout must follow.
void BalancerMeasWnd::MakeColumns() {
    columns_.clear();
    if (!job_) return;
    job_->ChooseMeasuredPoint();
    for (int p = 0; p < static_cast<int>(job_->Project().PlaneCount()); ++p) {
        columns_.push_back(std::make_unique<BalancerPlaneColumn>(*this, *job_, p));
        columns_.back()->Create();
    }
}

void BalancerMeasWnd::OnCreate() {
    SetBackground(res().colBackground);
    // The trial block and the correction block occupy the same place in different views. Separate
    // aligners keep the widths of one from moving the values of the other.
    trialAligner_ = std::make_unique<DisplayGroup>();
    correctionAligner_ = std::make_unique<DisplayGroup>();
    MakeColumns();
    titleLine_ = std::make_unique<MyStaticDisplay>();
    titleLine_->Create("", this, &res().fontText, NormalColour(), &res().brBackground, 0, 0, 0, 0, kRightStyle, true);
    blockTitle_ = std::make_unique<MyStaticDisplay>();
    blockTitle_->Create("", this, &res().fontText, NormalColour(), &res().brBackground, 0, 0, 0, 0, kLeftStyle, true);
    trialMass_ = MakeCell(trialAligner_.get());
    recommended_ = MakeCell(trialAligner_.get());
    trialPosition_ = MakeCell(trialAligner_.get());
    unbalance_ = MakeCell(correctionAligner_.get());
    unbalanceMax_ = MakeCell(correctionAligner_.get());
    quality_ = MakeCell(correctionAligner_.get());
    qualityMax_ = MakeCell(correctionAligner_.get());
}

void BalancerMeasWnd::OnSize(int cx, int cy) {
    if (cx <= 0 || cy <= 0) return;
    Layout();
}

void BalancerMeasWnd::Layout() {
    const plat::Rect client = GetClientRect();
    const int cx = client.Width(), cy = client.Height();
    // A window without area, or one whose top line does not exist yet, is left alone; a later size
    // change lays it out.
    if (cx <= 0 || cy <= 0 || !titleLine_) return;
    // A line height above 0 also tells Refresh and UpdateLive that a layout has taken place.
    lineHeight_ = utils::GetFontHeight(res().fontTextBold);
    const int lh = lineHeight_;
    // The right edge of the block title, in spite of the name: for a width of 600 it is 600 - 200
    // = 400, so the title gets the left two thirds and the counter or status text the rest.
    const int third = cx - cx / 3;
    blockTitle_->MoveWindow({kMargin, kMargin, third, kMargin + lh});
    titleLine_->MoveWindow({third, kMargin, cx - kMargin, kMargin + lh});
    // The blocks: two halves of two rows each under the top line.
    const int mid = cx / 2, row1 = kMargin + lh, row2 = kMargin + 2 * lh;
    trialMass_->PlaceFromTop(kMargin, mid, row1, lh);
    recommended_->PlaceFromTop(kMargin, mid, row2, lh);
    trialPosition_->PlaceFromTop(mid, cx - kMargin, row1, lh);
    unbalance_->PlaceFromTop(kMargin, mid, row1, lh);
    unbalanceMax_->PlaceFromTop(kMargin, mid, row2, lh);
    quality_->PlaceFromTop(mid, cx - kMargin, row1, lh);
    qualityMax_->PlaceFromTop(mid, cx - kMargin, row2, lh);
    if (!columns_.empty()) {
        const int w = cx / static_cast<int>(columns_.size());
        for (size_t i = 0; i < columns_.size(); ++i) {
            const int k = static_cast<int>(i);
            // Columns start below three lines, the top line and the two block rows, and end 6
            // before the next one. The window must have passed on these areas before Refresh
            // places rows in them.
            columns_[i]->SetArea(kMargin + k * w, kMargin + (k + 1) * w - 6, kMargin + 3 * lh, cy - kMargin);
        }
    }
    trialAligner_->Fit();
    correctionAligner_->Fit();
    Refresh();
}

void BalancerMeasWnd::OnPaint(plat::Dc& dc) { dc.FillRect(GetClientRect(), res().brBackground); }

void BalancerMeasWnd::Refresh() {
    // Nothing to show before the first layout.
    if (!job_ || !titleLine_ || lineHeight_ <= 0) return;
    // The job may have changed since the last display, so the measured point is brought back into
    // line with the current planes and channels before the columns decide which of them is
    // enabled.
    job_->ChooseMeasuredPoint();
    if (view_ == kCorrectionView) {
        RefreshCorrection();
    } else {
        RefreshRun();
    }
    Invalidate();
}

void BalancerMeasWnd::RefreshRun() {
    const ProjectBalancer& project = job_->Project();
    const BalancerSettings& s = project.GetSettings();
    const int run = job_->CurrentRun();
    const int planes = static_cast<int>(project.PlaneCount());
    titleLine_->SetText("");
    for (auto& c : columns_) c->ShowRun();

    const int trial = project.GetPlaneIndex(run);
    // With the equal-weights method no trial block is shown even in a trial run; the block angles
    // in the columns take its place.
    const bool trialBlock = trial >= 0 && s.correctionMethod != kCorrectionEqualWeights;
    if (trialBlock) {
        blockTitle_->SetText(planes == 1 ? Balancer.TrialWeight
                                         : FormatText(Balancer, Balancer.TrialWeightInPlane, trial + 1));
        const std::string massUnit = format_unit(&s.massUnit);
        double mass = invalid_value(), angle = invalid_value(), recommended = invalid_value();
        job_->GetTrialWeight(trial, mass, angle);
        job_->GetRecommendedTrialMass(trial, recommended);
        trialMass_->SetAll(Common.Mass + ":", number_text(mass), massUnit);
        recommended_->SetAll("    " + Balancer.RecommendedTrial + ":", number_text(recommended), massUnit);
        const unsigned count = project.GetPositionCount(trial);
        // The cell holds a component number when there are more than 2 positions and an angle
        // otherwise. EnterTrialWeight reads the same cell back with the same test, so the two
        // conditions must stay alike or a component number would be stored as degrees.
        if (count > 2) {
            const int n = component_of(angle, count);
            trialPosition_->SetAll(Balancer.Component + ":", n > 0 ? format("%d", n) : std::string(ui::InvalidValueText),
                                std::string());
        } else {
            trialPosition_->SetAll(Balancer.Angle + ":", ui::PhaseToText(angle), angle_unit(s));
        }
    } else {
        blockTitle_->SetText("");
    }
    for (Display3* c : {trialMass_.get(), recommended_.get(), trialPosition_.get()}) {
        c->Show(trialBlock);
        SetCellValueColour(*c, NormalColour());
    }
    for (Display3* c : {unbalance_.get(), unbalanceMax_.get(), quality_.get(), qualityMax_.get()}) c->Show(false);
    // Comes after all columns have been filled, since it gives them the common scale and redraws
    // them.
    UpdateScale();
}

void BalancerMeasWnd::RefreshCorrection() {
    const ProjectBalancer& project = job_->Project();
    const BalancerSettings& s = project.GetSettings();
    const int run = job_->CurrentRun();
    for (auto& c : columns_) c->ShowCorrection();

    double unbalance = invalid_value(), grade = invalid_value();
    project.GetTotalResidualUnbalance(run, unbalance, grade);
    const double permissible = project.GetPermissibleUnbalanceIn(run, 0);
    const double permissibleGrade = project.GetBalanceGrade();
    // Up to the last trial run the figures describe the rotor's initial state, later the residue
    // after a correction; only the captions differ.
    const bool initial = project.IsTrialRun(run);
    const std::string unit = format_unit(&s.unbalanceUnit);
    unbalance_->SetAll((initial ? Balancer.InitUnbalance : Balancer.ResUnbalance) + ":", number_text(unbalance),
                       unit);
    unbalanceMax_->SetAll("    max:", number_text(permissible), unit);
    quality_->SetAll((initial ? Balancer.InitQuality : Balancer.ResQuality) + ":", ui::BalanceGradeToText(&grade),
                     std::string());
    qualityMax_->SetAll("    max:", ui::BalanceGradeToText(&permissibleGrade), std::string());
    // A value equal to its limit is still good: with a limit of 10, a value of 10 is shown as good
    // and 12 as bad. If either number is invalid there is no verdict and the normal colour stays.
    auto judge = [this](Display3& cell, double value, double limit) {
        plat::Color c = NormalColour();
        if (is_value(value) && is_value(limit)) c = value > limit ? BadColour() : GoodColour();
        SetCellValueColour(cell, c);
    };
    judge(*unbalance_, unbalance, permissible);
    judge(*quality_, grade, permissibleGrade);
    SetCellValueColour(*unbalanceMax_, NormalColour());
    SetCellValueColour(*qualityMax_, NormalColour());

    blockTitle_->SetText("");
    for (Display3* c : {trialMass_.get(), recommended_.get(), trialPosition_.get()}) c->Show(false);
    for (Display3* c : {unbalance_.get(), unbalanceMax_.get(), quality_.get(), qualityMax_.get()}) c->Show(true);
    // The texts were just set and may be wider or narrower than at the last layout.
    correctionAligner_->Fit();
}

// All planes share one scale, so the lengths of their vectors can be compared across the columns.
void BalancerMeasWnd::SetScaleAll(double scale) {
    for (auto& c : columns_) {
        c->Graph().SetScale(scale);
        c->RedrawGraph();
    }
}

// Takes the stored readings and the traces of all runs into account, so the scale stays the same
// when the user pages through the runs. Unlike UpdateLive it can also make the scale smaller
// again.
void BalancerMeasWnd::UpdateScale() {
    if (!job_) return;
    const double largest = std::max(job_->Project().GetMaxAmplitude(), job_->MaxTraceAmplitude());
    scale_ = RoundBalancerScale(largest);
    SetScaleAll(scale_);
}

// Called repeatedly during a measurement. Columns whose point has no live reading keep what they
// show, for example the other plane while points are measured one at a time.
void BalancerMeasWnd::UpdateLive() {
    if (!job_ || !titleLine_ || lineHeight_ <= 0) return;
    bool any = false;
    double largest = 0.0;
    uint32_t done = 0, asked = 0;
    for (auto& c : columns_) {
        double a = 0, ph = 0, sp = 0;
        uint32_t status = 0, d = 0, k = 0;
        if (!job_->GetLiveReading(c->Plane(), a, ph, sp, status, d, k)) continue;
        // The averaging counter on the top line comes from the first column that delivers a
        // reading.
        if (!any) done = d, asked = k;
        any = true;
        c->ShowLive(a, ph, sp);
        largest = std::max(largest, c->Graph().GetMaxAmplitude());
    }
    if (any) {
        // The scale only grows while a measurement runs.
        scale_ = std::max(scale_, RoundBalancerScale(largest));
        SetScaleAll(scale_);
    }
    const std::string status = job_->GetStatusText();
    // A status text has priority over the averaging counter. The counter appears only if more than
    // one average was asked for and at least one is done, as in 3 / 10.
    if (!status.empty()) {
        titleLine_->SetColors(BadColour(), res().colBackground);
        titleLine_->SetText(status);
    } else if (asked > 1 && done >= 1) {
        titleLine_->SetColors(NormalColour(), res().colBackground);
        titleLine_->SetText(format("%u / %u", done, asked));
    } else {
        titleLine_->SetText("");
    }
}

// Steps through the job as run, its correction if one is computed, next run. A run without a
// correction leads straight on to the next run. When the job refuses the next run, view and
// display stay as they are and false is returned.
bool BalancerMeasWnd::Next() {
    if (!job_) return false;
    if (view_ == kCorrectionView) {
        if (!job_->NextRun()) return false;
        view_ = kRunView;
    } else if (job_->Project().HasComputedCorrection(job_->CurrentRun())) {
        view_ = kCorrectionView;
    } else if (!job_->NextRun()) {
        return false;
    }
    Refresh();
    return true;
}

// The same path backwards: a correction leads to its own run, and a run to the previous run's
// correction, or to that run itself when it has none.
bool BalancerMeasWnd::Previous() {
    if (!job_) return false;
    if (view_ == kCorrectionView) {
        view_ = kRunView;
    } else {
        if (!job_->PreviousRun()) return false;
        if (job_->Project().HasComputedCorrection(job_->CurrentRun())) view_ = kCorrectionView;
    }
    Refresh();
    return true;
}

void BalancerMeasWnd::SelectPoint(int point) {
    if (!job_ || view_ != kRunView) return;
    job_->ChooseMeasuredPoint();
    // Choosing a point makes sense only while points are measured singly. A negative measured
    // point means all together and is left so, and a point without a column, such as the second
    // one with a single plane, is ignored.
    if (job_->MeasuredPoint() < 0 || point >= static_cast<int>(columns_.size())) return;
    job_->SetMeasuredPoint(point);
    for (auto& c : columns_) c->ShowRun();
}

void BalancerMeasWnd::SelectPointA() { SelectPoint(0); }
void BalancerMeasWnd::SelectPointB() { SelectPoint(1); }

// Does not ask whether a correction exists; without one the columns come up with neither rows nor
// picture.
void BalancerMeasWnd::SetView(int view) {
    view_ = view == kCorrectionView ? kCorrectionView : kRunView;
    Refresh();
}

// Moving the focus to the window takes it out of the cell being edited. If no cell of this window
// has it, the focus is left where it is.
void BalancerMeasWnd::CloseEditors() {
    bool editing = false;
    ForEachCell([&editing](Display3& c) { editing = editing || c.value.HasFocus(); });
    if (editing) SetFocus();
}

void BalancerMeasWnd::ApplySettings() {
    if (!IsCreated()) return;
    // Must come before MakeColumns, which destroys the columns' cells, including one that may have
    // the focus.
    CloseEditors();
    // The plane count and the sliding blocks may have changed: new columns.
    MakeColumns();
    Layout();
}

void BalancerMeasWnd::ForEachCell(const std::function<void(Display3&)>& f) {
    for (Display3* c : {trialMass_.get(), recommended_.get(), trialPosition_.get(), unbalance_.get(),
                        unbalanceMax_.get(), quality_.get(), qualityMax_.get()})
        if (c) f(*c);
    for (auto& col : columns_) col->ForEachCell(f);
}

// Reads the typed cells of all columns, also those that hold no number, which are stored as
// invalid values. The refresh waits until the loop is over because it overwrites the cells, and
// with them entries of later columns that have not been read yet.
bool BalancerMeasWnd::EnterReadings() {
    if (!job_) return false;
    bool stored = false;
    for (auto& c : columns_) {
        const double a = typed_number(c->amplitude), ph = typed_angle(c->phase), sp = typed_number(c->speed);
        // The call stands to the left of the || on purpose: the other way round, the first success
        // would skip storing the remaining planes.
        stored = job_->SetReading(c->Plane(), 0, true, a, ph, sp) || stored;
    }
    Refresh();
    return stored;
}

bool BalancerMeasWnd::EnterDynamicFactors() {
    if (!job_) return false;
    bool stored = false;
    for (auto& c : columns_) {
        // A plane left without a typed pair keeps its factor.
        const double a = typed_number(c->dfa), ph = typed_angle(c->dfp);
        if (is_value(a) && is_value(ph)) stored = job_->SetDynamicFactor(c->Plane(), a, ph) || stored;
    }
    Refresh();
    return stored;
}

bool BalancerMeasWnd::EnterComponentAngles() {
    if (!job_ || job_->Project().GetSettings().correctionMethod != kCorrectionEqualWeights) return false;
    bool stored = false;
    for (auto& c : columns_) {
        std::vector<double> angles;
        // The angles up to the first row that holds no number.
        for (size_t i = 0; i < c->blocks.size() && c->IsBlockInUse(i); ++i) {
            const double a = typed_angle(*c->blocks[i]);
            // Later numbers are dropped even if they are valid: 10, an empty cell and 200 store
            // just the 10. A first row without a number stores an empty list.
            if (!is_value(a)) break;
            angles.push_back(a);
        }
        stored = job_->SetComponentAngles(c->Plane(), angles) || stored;
    }
    Refresh();
    return stored;
}

// The trial mass belongs to the plane of the current trial run, not to a column, so this works on
// the block's cells and is refused in other runs.
bool BalancerMeasWnd::EnterTrialWeight() {
    if (!job_) return false;
    const ProjectBalancer& project = job_->Project();
    const int trial = project.GetPlaneIndex(job_->CurrentRun());
    if (trial < 0) return false;
    const double mass = typed_number(*trialMass_);
    const unsigned count = project.GetPositionCount(trial);
    // A weight needs a place: without a typed one it sits at the reference
    // (0 degrees, component 1).
    double angle = 0.0;
    if (count > 2) {
        // The component number typed stands for its angle.
        int n = 1;
        // The reverse of component_of: component 3 of 8 is (3 - 1) * 360 / 8 = 90 degrees, and 90
        // degrees is shown as component 3 again. Multiplying by 360.0 first makes the signed
        // number a double before it meets the unsigned count.
        if (trialPosition_->value.GetInt(n)) angle = wrap_phase_degrees((n - 1) * 360.0 / count);
    } else {
        const double typed = typed_angle(*trialPosition_);
        if (is_value(typed)) angle = typed;
    }
    const bool stored = job_->SetTrialWeight(trial, mass, angle);
    Refresh();
    return stored;
}
