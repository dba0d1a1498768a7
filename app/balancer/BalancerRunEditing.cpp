// The balancer screen's typed values with their checks, the questions about
// later runs, the run checks before and after a measurement, the trial-weight
// instructions and the three settings dialogs.
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>

#include "app/balancer/ScreenModulBalancer.h"
#include "core/log/Logger.h"
#include "core/params/LimitLists.h"
#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerErrorSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/MenuBalancerSettingsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MessagesSection.h"
#include "graphs/panels/ValueRows.h"
#include "modules/balancing/BalancerMeasWnd.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/text/BalancerTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/MessageTexts.h"

namespace texts = k2200::texts;

namespace {

// A typed number is at most this long.
constexpr int kBalNumberLength = 8;

void bal_tell(const std::string& text) { CMsgDlg(text, msgbits::kOk, 0, std::string()).DoModal(); }

// "<title>: invalid value".
std::string bal_invalid_text(const std::string& title) {
    std::string text;
    ui::FormatInvalidValueMessage(text, title, {});
    return text;
}

// The number keypad's text: commas are decimal points.
bool bal_type_number(const std::string& title, std::string& text, const std::string& hint) {
    // A cancel returns before the replacement. An accepted "12,5" leaves here as "12.5", the form
    // that the parsing below works on.
    if (!utils::GetUserPrompt().EditText(title, text, kBalNumberLength, std::string(), hint)) return false;
    for (char& c : text)
        if (c == ',') c = '.';
    return true;
}

// A whole number in int's range, read as the number entries read every text.
bool bal_parse_int(std::string_view text, int& out) {
    double x = 0;
    // Comparing with the truncated value takes "3.0" as 3 and refuses "3.5". The range test must
    // stand before the cast, since casting a double outside int's range is undefined.
    if (!k2200::text_to_finite_double(text, x) || x != std::trunc(x) || x < INT_MIN || x > INT_MAX) return false;
    out = static_cast<int>(x);
    return true;
}

// "<label without colons> <unit>", after the prefix's own line.
std::string bal_entry_title(const Display3& cell, const std::string& prefix) {
    std::string label = cell.label.GetText();
    // The search runs from the end, so "Mass::" becomes "Mass" while a colon inside the label
    // stays. A label of colons alone, or an empty one, gives npos and ends up empty.
    const size_t end = label.find_last_not_of(':');
    label.erase(end == std::string::npos ? 0 : end + 1);
    const std::string title = k2200::format("%s %s", label.c_str(), cell.unit.GetText().c_str());
    return prefix.empty() ? title : prefix + "\n" + title;
}

// Changes the cell only. The entry methods call one of measWnd_'s Enter functions afterwards to
// take the shown values over, so a new caller has to do the same. The cell keeps its background,
// or gets black if it has none.
void bal_show_accepted(Display3& cell, plat::Color colour, const std::string& text) {
    cell.value.SetColors(colour, cell.value.GetBackground().value_or(plat::RGB(0, 0, 0)));
    cell.value.SetEdited(true);
    cell.SetValue(text);
    cell.value.Invalidate();
}

// The failure of the first bound an int does not meet (the bound in decimal
// digits); empty when it meets all.
std::string bal_int_failure(const k2200::IntLimitList& checks, int value, const std::string& title) {
    for (const auto& check : checks) {
        // An empty pointer in the list counts as a bound that is met.
        const int code = check ? check->Check(value) : k2200::kLimitPassed;
        if (code == k2200::kLimitPassed) continue;
        // Only codes from kLimitMustBeGreater to kLimitMustBeLessOrEq name a relation to a bound;
        // for another code the general text is used.
        if (code < k2200::kLimitMustBeGreater || code > k2200::kLimitMustBeLessOrEq) return bal_invalid_text(title);
        return k2200::format("%s: %s %d", title.c_str(), k2200::limit_relation_text(code).c_str(), check->GetBound());
    }
    return {};
}

// The entry dialog until a text passes judge (which gives the failure to
// show, empty for none, and may put the text into its shown form) or the
// user cancels; a failure is shown and the same dialog comes back.
bool bal_enter_number(Display3& cell, plat::Color colour, const std::string& prefix, const std::string& hint,
                  const std::function<std::string(const std::string& title, std::string& text)>& judge) {
    const std::string title = bal_entry_title(cell, prefix);
    std::string text = cell.value.GetWindowText();
    for (;;) {
        if (!bal_type_number(title, text, hint)) return false;
        // The judge works on a copy. After a refusal, text still holds what the user typed, and
        // the dialog comes back with it for correction; the judge's form of the number reaches the
        // cell only on success.
        std::string shown = text;
        const std::string failure = judge(title, shown);
        if (failure.empty()) {
            bal_show_accepted(cell, colour, shown);
            return true;
        }
        bal_tell(failure);
    }
}

// The prefix of a plane's entries with more than one plane: "Point A".
std::string bal_point_prefix(int plane, int planes) {
    // The letter is counted up from 'A', so plane index 1 of 2 gives "Point B"; a single plane
    // gets no prefix line.
    return planes > 1 ? k2200::format("%s %c", texts::Balancer.Point.c_str(), 'A' + plane) : std::string();
}

} // namespace

// ---- numeric entry ----

bool ScreenModulBalancer::EnterInt(Display3& cell, const k2200::IntLimitList& checks, plat::Color colour,
                                   const std::string& prefix, const std::string& hint) {
    // The text is rewritten from the parsed number, so a typed "3.0" shows as "3" once the limits
    // are passed. The limits see the int, not the text.
    return bal_enter_number(cell, colour, prefix, hint, [&](const std::string& title, std::string& text) {
        int value = 0;
        if (!bal_parse_int(text, value)) return bal_invalid_text(title);
        text = std::to_string(value);
        return bal_int_failure(checks, value, title);
    });
}

// Unlike EnterInt this leaves the accepted text as typed, apart from the decimal point, so the
// digits shown are the user's own.
bool ScreenModulBalancer::EnterDouble(Display3& cell, const k2200::LimitList& checks, plat::Color colour,
                                      const std::string& prefix, const std::string& hint) {
    return bal_enter_number(cell, colour, prefix, hint, [&](const std::string& title, std::string& text) {
        double value = 0;
        if (!k2200::text_to_finite_double(text, value)) return bal_invalid_text(title);
        const k2200::Extreme<double>* failed = nullptr;
        const int code = k2200::check_limits(checks, value, &failed);
        // A failure that comes without its bound is shown with 0.0 instead of reading through a
        // null pointer.
        return code == k2200::kLimitPassed ? std::string()
                                           : k2200::limit_failure_message(title, code, failed ? failed->GetBound() : 0.0);
    });
}

// ---- entries of the run screen ----

void ScreenModulBalancer::EnterDynamicFactors() {
    // Called with false, the check does not ask for a trial mass. It may still ask about later
    // runs and drop them, so it has to stand before the first entry.
    if (!measWnd_ || !CanEditRun(false)) return;
    const plat::Color colour = measWnd_->EntryColour();
    const k2200::LimitList amplitude = k2200::ProjectBalancer::MakePositiveLimits();
    const k2200::LimitList angle = k2200::ProjectBalancer::MakeAngleLimits();
    // Tells a cancel at the very first entry, which leaves without taking anything over, from a
    // later one. A later cancel only ends the loop, and the values accepted so far are still
    // handed over and checked.
    bool first = true;
    for (int p = 0; p < Planes(); ++p) {
        BalancerPlaneColumn& column = measWnd_->Column(p);
        const bool a = EnterDouble(column.dfa, amplitude, colour, std::string(), std::string());
        if (!a && first) return;
        first = false;
        if (!a || !EnterDouble(column.dfp, angle, colour, std::string(), std::string())) break;
    }
    measWnd_->EnterDynamicFactors();
    CheckRun(false);
    Refresh();
}

void ScreenModulBalancer::EditRunValues() {
    // Readings need the trial mass of their run, so this check is the strict one, as before a
    // measurement.
    if (!measWnd_ || !CanEditRun(true)) return;
    const plat::Color colour = measWnd_->EntryColour();
    const k2200::LimitList amplitude = k2200::ProjectBalancer::MakePositiveLimits();
    const k2200::LimitList angle = k2200::ProjectBalancer::MakeAngleLimits();
    const k2200::LimitList speed = k2200::ProjectBalancer::MakeSpeedLimits(job_.Project());
    bool first = true;
    for (int p = 0; p < Planes(); ++p) {
        BalancerPlaneColumn& column = measWnd_->Column(p);
        const std::string prefix = bal_point_prefix(p, Planes());
        // The order in each plane is amplitude, phase, speed. As with the dynamic factors, a
        // cancel after the first accepted value keeps what was entered and skips the remaining
        // planes.
        const bool a = EnterDouble(column.amplitude, amplitude, colour, prefix, std::string());
        if (!a && first) return;
        first = false;
        if (!a || !EnterDouble(column.phase, angle, colour, prefix, std::string()) ||
            !EnterDouble(column.speed, speed, colour, prefix, std::string()))
            break;
    }
    measWnd_->EnterReadings();
    CheckRun(false);
    Refresh();
    // Raised only after CheckRun, which has its own call of GiveTrialInstructions. The next call
    // of that method acts on the flag.
    if (IsTrialRunNow()) trialRunPending_ = true;
    Refresh();
}

void ScreenModulBalancer::EnterTrialWeight() {
    if (!measWnd_) return;
    const k2200::ProjectBalancer& project = job_.Project();
    // Both the next run and the current one lose their data here, so either of them is reason
    // enough to ask. With a No nothing has been changed yet.
    if ((project.RunHasData(CurrentRun() + 1) || project.RunHasData(CurrentRun())) &&
        !Ask(texts::Balancer.DeleteNext))
        return;
    // The old data goes before the new mass is typed, and a cancel in the dialog below does not
    // bring it back.
    job_.DropLaterRuns();
    job_.ClearCurrentRun();
    measWnd_->Refresh();
    const plat::Color colour = measWnd_->EntryColour();
    if (!EnterDouble(measWnd_->TrialMass(), k2200::ProjectBalancer::MakeMassLimits(project), colour,
                     measWnd_->TrialTitle(), measWnd_->TrialHint()))
        return;
    // Run 1 carries the trial weight of plane 0 and run 2 that of plane 1, so the current run must
    // be at least 1 here.
    const int plane = CurrentRun() - 1;
    // With more than two positions the place is a whole number out of the plane's positions;
    // otherwise it is typed as an angle.
    if (project.GetPositionCount(plane) > 2)
        EnterInt(measWnd_->TrialPosition(), project.MakePositionLimits(plane == 1), colour, measWnd_->TrialTitle(),
                 std::string());
    else
        EnterDouble(measWnd_->TrialPosition(), k2200::ProjectBalancer::MakeAngleLimits(), colour,
                    measWnd_->TrialTitle(), std::string());
    measWnd_->EnterTrialWeight();
    CheckRun(false);
    Refresh();
}

void ScreenModulBalancer::EnterSlidingBlocks() {
    if (!measWnd_) return;
    const k2200::ProjectBalancer& project = job_.Project();
    // Read once before anything is dropped, so that the question and the clearing below go by the
    // same answer.
    const bool trial = IsTrialRunNow();
    // The current run's own data is cleared only in a trial run, so only there does it count for
    // the question. In another run just the data of the next run does.
    if ((project.RunHasData(CurrentRun() + 1) || (trial && project.RunHasData(CurrentRun()))) &&
        !Ask(texts::Balancer.DeleteNext))
        return;
    job_.DropLaterRuns();
    if (trial) job_.ClearCurrentRun();
    const plat::Color colour = measWnd_->EntryColour();
    const k2200::LimitList angle = k2200::ProjectBalancer::MakeAngleLimits();
    // A negative count is taken as no blocks. Then nothing can be entered and the method ends at
    // the test of any.
    const int blocks = std::max(0, project.GetSettings().equalWeights);
    bool any = false;
    for (int p = 0; p < Planes(); ++p) {
        BalancerPlaneColumn& column = measWnd_->Column(p);
        const std::string prefix = bal_point_prefix(p, Planes());
        // The second bound keeps the index inside the cells that the column really has, should the
        // setting ask for more.
        for (int j = 0; j < blocks && j < static_cast<int>(column.blocks.size()); ++j) {
            // A cancel ends the entries of this plane only; the outer loop goes on with the next
            // one.
            if (!EnterDouble(*column.blocks[static_cast<size_t>(j)], angle, colour, prefix, std::string())) break;
            any = true;
        }
    }
    if (!any) return;
    measWnd_->EnterComponentAngles();
    Refresh();
}

// ---- the correction weight's split ----

void ScreenModulBalancer::ChangeComponents(int plane) {
    // The user counts positions from 1 and the job from 0: with 8 positions, the entries 3 and 4
    // are stored as 2 and 3. Both are collected before the job is called, so a cancel at either
    // prompt leaves the split as it was.
    const int n = static_cast<int>(job_.Project().GetPositionCount(plane));
    int chosen[2] = {0, 0};
    const std::string* titles[2] = {&texts::Balancer.EnterFirstComponent, &texts::Balancer.EnterSecondComponent};
    for (int i = 0; i < 2; ++i) {
        const std::string title = *titles[i] + " (1 - " + std::to_string(n) + ")";
        for (;;) {
            std::string text;
            if (!bal_type_number(title, text, std::string())) return;
            int value = 0;
            // Outside 1..n the same prompt comes back.
            if (bal_parse_int(text, value) && value >= 1 && value <= n) {
                chosen[i] = value;
                break;
            }
        }
    }
    job_.SetCorrectionComponents(plane, static_cast<uint8_t>(chosen[0] - 1), static_cast<uint8_t>(chosen[1] - 1));
    Refresh();
}

void ScreenModulBalancer::SplitCorrectionWeight(int plane) {
    // The mark in the title follows the project's own counting direction, so the user sees in
    // which sense the angle is read.
    const std::string suffix = ui::DegreeRotationMarkToText(job_.Project().GetSettings().angleAgainstRotation);
    const std::string* titles[2] = {&texts::Balancer.EnterFirstAngle, &texts::Balancer.EnterSecondAngle};
    double angles[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::string title = *titles[i] + " [" + suffix + "]";
        for (;;) {
            std::string text;
            if (!bal_type_number(title, text, std::string())) return;
            // A split onto an angle the user did not type would put a weight
            // where nobody meant it: text that is no number is asked again.
            if (k2200::text_to_finite_double(text, angles[i])) break;
            bal_tell(bal_invalid_text(title));
        }
    }
    // Reached only with two valid numbers; a cancel at the second prompt discards the first angle
    // too.
    job_.SetCorrectionValues(plane, angles[0], angles[1]);
    Refresh();
}

// DBL_MAX in both places stands for "no typed angle". It cannot clash with an entry, because a
// text of at most eight characters never reads as exactly that value.
void ScreenModulBalancer::SetDefaultAngle(int plane) {
    job_.SetCorrectionValues(plane, DBL_MAX, DBL_MAX);
    Refresh();
}

void ScreenModulBalancer::SetDefaultComponents(int plane) {
    job_.SetCorrectionComponents(plane, 0, 0);
    Refresh();
}

// ---- run checks ----

bool ScreenModulBalancer::CanEditRun(bool trialRequired) {
    // Has to come before the comparison, which looks at the project's settings as this call leaves
    // them.
    AdoptAngleCounting();
    const bool instrument = InstrumentGlobals::Global().GetAnglesCounting();
    if (job_.Project().GetSettings().angleAgainstRotation != instrument) {
        const std::string text = k2200::format(texts::GlobalDlg.AnglesCountingError.c_str(),
                                               texts::MenuGlobals.GlobalSettings.c_str(),
                                               texts::GlobalDlg.AnglesCounting.c_str());
        CMsgDlg(texts::Balancer.Error, msgbits::kOk, 0, text).DoModal();
        return false;
    }
    // The result is false even if the user now types all the angles: the command that asked is
    // given up and has to be started again. The same holds for the trial entries below.
    if (SlidingBlocks() && !job_.AreBlockAnglesComplete()) {
        bal_tell(texts::Balancer.EnterSlidingBlocksAngles);
        EnterSlidingBlocks();
        return false;
    }
    // Later runs are dropped only here, after the other checks have passed, so a refused command
    // does not cost any data at this point. A caller that gets true can rely on the current run
    // being the last one.
    if (!trialRequired || !job_.Project().LacksTrialMassForRun(CurrentRun())) {
        if (job_.Project().RunHasData(CurrentRun() + 1) && !Ask(texts::Balancer.DeleteNext)) return false;
        job_.DropLaterRuns();
        return true;
    }
    // With sliding blocks there is no separate trial weight to type; moving the blocks takes its
    // place, so the missing mass leads to the block angles.
    if (SlidingBlocks()) {
        bal_tell(texts::Balancer.ChangeSomeSlidingBlocksPositions);
        EnterSlidingBlocks();
    } else {
        bal_tell(texts::BalancerError.TrialNotDefined);
        EnterTrialWeight();
    }
    return false;
}

// Gives one text for each set bit. For bits 0x09 on plane index 1 of 2 the first line starts with
// "Point B:" and the second with the plane word and "2:", since 0x08 is of the plane form. With
// one plane neither prefix is added.
std::vector<std::string> ScreenModulBalancer::RunCodeLines(uint8_t bits, int plane, int planes, double effect,
                                                          bool asError) {
    // The order of the messages; the plane form names the plane, the point form its measuring point.
    static const struct {
        uint8_t bit;
        bool planeForm;
    } order[] = {{0x01, false}, {0x02, false}, {0x10, false}, {0x04, true},
                 {0x20, false}, {0x40, false}, {0x80, false}, {0x08, true}};
    std::vector<std::string> lines;
    // The table sets the order, not the bit values: 0x10 comes before 0x04, and 0x08 is last. A
    // bit without a text gives a blank message.
    for (const auto& o : order) {
        if (!(bits & o.bit)) continue;
        const std::vector<std::string> one = ui::BalancerErrorsToList(o.bit);
        std::string text = one.empty() ? std::string() : one.front();
        if (o.bit == 0x08) {
            // Small effects keep two decimals so that they do not shrink to 0: 0.456 becomes
            // "0.46" and 12.4 becomes "12".
            const std::string percent = k2200::format(effect < 1.0 ? "%.2f" : "%.0f", effect);
            text = k2200::format("%s\n(%s = %s%%)", text.c_str(), texts::BalancerError.AmplChangeVector.c_str(),
                                 percent.c_str());
            if (asError) text += "\n" + texts::BalancerError.CannotContinue;
        }
        if (planes > 1)
            text = o.planeForm ? k2200::format("%s %d: %s", texts::Balancer.Plane.c_str(), plane + 1, text.c_str())
                               : k2200::format("%s %c: %s", texts::Balancer.Point.c_str(), 'A' + plane, text.c_str());
        lines.push_back(text);
    }
    return lines;
}

// Errors go first and end the check, so warnings are shown only for a run without errors. Errors
// leave the data as it is, whereas a warning that is not accepted clears the current run.
void ScreenModulBalancer::CheckRun(bool errorsOnly) {
    if (measWnd_) measWnd_->Refresh();
    GiveTrialInstructions();
    const k2200::ProjectBalancer& project = job_.Project();
    const int run = CurrentRun();
    // Collects the lines of all planes for one kind, so the user gets a single box. A plane whose
    // query returns false adds nothing.
    const auto lines_of = [&](bool errors) {
        std::vector<std::string> lines;
        for (int p = 0; p < Planes(); ++p) {
            uint8_t bits = 0;
            if (!(errors ? project.GetEntryFlags(run, p, bits) : project.GetEntryWarnings(run, p, bits))) continue;
            double effect = 0;
            // Only the 0x08 message prints the effect, so it is fetched for that bit alone.
            if (bits & 0x08) project.GetTrialEffect(run, p, effect);
            for (std::string& line : RunCodeLines(bits, p, Planes(), effect, errors)) lines.push_back(std::move(line));
        }
        return lines;
    };
    if (const std::vector<std::string> errors = lines_of(true); !errors.empty()) {
        MsgBoxLines(texts::Balancer.Error, errors);
        return;
    }
    if (errorsOnly) return;
    const std::vector<std::string> warnings = lines_of(false);
    if (warnings.empty()) return;
    std::string text;
    for (const std::string& line : warnings) text += (text.empty() ? "" : "\n") + line;
    const int answer =
        CMsgDlg(texts::Balancer.Warning, msgbits::kContinue | msgbits::kCancel, 0, text).DoModal();
    if (answer == msgbits::kContinue) return;
    // Anything but Continue discards the run. The window is refreshed and the instructions are
    // tried again, because both were last brought up to date with the data still there.
    job_.ClearCurrentRun();
    if (measWnd_) measWnd_->Refresh();
    GiveTrialInstructions();
}

// May be called at any time and does nothing unless trialRunPending_ is set. The flag is dropped
// when the run no longer qualifies, and it is kept while the right view is not shown yet, so the
// text comes with a later call.
void ScreenModulBalancer::GiveTrialInstructions() {
    if (!trialRunPending_) return;
    const k2200::ProjectBalancer& project = job_.Project();
    const int run = CurrentRun();
    if (SlidingBlocks() || !project.IsTrialRun(run) || !project.IsRunComplete(run) || project.RunHasData(run + 1)) {
        trialRunPending_ = false;
        return;
    }
    // With two planes, run 1 waits for view 0 and run 2, the last trial run, for view 1.
    const bool last = run == Planes();
    if (last ? View() != 1 : View() != 0) return;
    // Cleared before the dialogs, so a call that comes in while one is open does not show the same
    // instructions again.
    trialRunPending_ = false;
    const std::vector<int> codes = project.GetTrialMassActions(run);
    std::vector<std::string> lines;
    for (size_t i = 0; i < codes.size(); ++i) {
        // The texts count from 1: code index 0 speaks of number 1, and the question below of 1 and
        // 2.
        const int n = static_cast<int>(i) + 1;
        switch (codes[i]) {
        case k2200::kTrialMassStays:
            lines.push_back(Planes() == 1 ? texts::BalancerBasicDlg.KeepTrialInfo1
                                          : k2200::format(texts::BalancerBasicDlg.KeepTrialInfo2.c_str(), n));
            break;
        case k2200::kTrialMassRemoveNow:
            lines.push_back(Planes() == 1 ? texts::BalancerBasicDlg.RemoveTrialInfo1
                                          : k2200::format(texts::BalancerBasicDlg.RemoveTrialInfo2.c_str(), n));
            break;
        case k2200::kTrialMassRemoveBeforeNextRun:
            job_.SetCorrectionOption(Ask(k2200::format(texts::BalancerBasicDlg.KeepTrialQuestion.c_str(), n, n + 1)));
            return;
        default: break;
        }
    }
    if (lines.empty()) return;
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    CMsgDlg(std::string(), msgbits::kOk, 0, text).DoModal();
}

// ---- settings ----

void ScreenModulBalancer::RunSettingsDialog(const std::string& name, const std::function<bool(k2200::BalancerSettings&)>& edit) {
    if (!HasOpenProject()) return;
    UpdateKeys();
    UpdateStatusBar();
    if (measWnd_) measWnd_->CloseEditors();
    TopBar().SetPaneText(name, 0, CMyStatusBar::kLeft);
    // The dialog edits a copy. The project keeps its settings until ApplySettings is called, and
    // that happens here only if edit returns true.
    k2200::BalancerSettings settings = job_.Project().GetSettings();
    if (edit(settings)) ApplySettings(settings, nullptr);
    // The pointer is tested anew because ApplySettings may have deleted the window and created
    // another.
    if (measWnd_) measWnd_->ApplySettings();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulBalancer::OpenBasicSettings() {
    std::vector<k2200::PlaneMapEntry> planes;
    for (int p = 0; p < Planes(); ++p) planes.push_back({job_.Project().GetPlaneChannel(p)});
    RunSettingsDialog(texts::MenuBalancerSettings.BasicSettings, [&](k2200::BalancerSettings& settings) {
        // A dialog that is not set counts as a cancel, and only the result 1 as accepted; the
        // units and rotor settings do the same.
        if (!Dialogs().basic || Dialogs().basic(settings, planes) != 1) return false;
        // The plane table goes with the settings; nothing is left to apply after.
        ApplySettings(settings, &planes);
        return false;
    });
    if (HasOpenProject() && !measWnd_) {
        // A new project gets its first run and its window whatever the dialog's end.
        job_.Reset();
        job_.ChooseMeasuredPoint();
        CreateMeasWnd();
        UpdateKeys();
        UpdateStatusBar();
    }
}

void ScreenModulBalancer::OpenUnitsSettings() {
    RunSettingsDialog(texts::MenuBalancerSettings.UnitsSettings, [](k2200::BalancerSettings& settings) {
        return Dialogs().units && Dialogs().units(settings) == 1;
    });
}

void ScreenModulBalancer::OpenRotorSettings() {
    RunSettingsDialog(texts::MenuBalancerSettings.RotorSettings, [this](k2200::BalancerSettings& settings) {
        return Dialogs().rotor && Dialogs().rotor(job_.Project(), settings) == 1;
    });
}

void ScreenModulBalancer::ApplySettings(const k2200::BalancerSettings& settings,
                                        const std::vector<k2200::PlaneMapEntry>* planes) {
    k2200::ProjectBalancer& project = job_.Project();
    // Settings equal to the project's cause no write to the store.
    if (settings != project.GetSettings()) {
        InstrumentGlobals::Global().balancer = settings;
        SettingsStore::Global().SaveGlobals();
    }
    // Without a plane table the job gets a null pointer. The map points into the caller's vector,
    // which must live until the job has been called.
    const k2200::PlaneMapEntry* map = planes && !planes->empty() ? planes->data() : nullptr;
    if (project.ApplyWouldClearRuns(settings)) {
        // Run 0 without data means there is nothing worth asking about. The question comes before
        // the window is deleted, so a No leaves the screen as it was.
        if (project.RunHasData(0) && !Ask(texts::Balancer.DeleteAll)) return;
        DeleteMeasWnd();
        job_.ApplySettings(settings, map);
    } else {
        // A negative result means that no run is concerned. Otherwise the number is used as a run
        // index: that run keeps its data, and only data in the run after it needs the question.
        const int affected = project.FirstPlaneWithKeepChange(settings);
        if (affected >= 0 && project.RunHasData(affected)) {
            trialRunPending_ = true;
            if (project.RunHasData(affected + 1) && !Ask(texts::Balancer.DeleteRunsAfterTrialRunQuestion)) return;
        }
        job_.ApplySettings(settings, map);
        // The screen goes back only if it stands on a later run; on the affected run or an earlier
        // one it stays where it is.
        if (affected >= 0 && affected < CurrentRun()) {
            GoToRun(affected);
            // GiveTrialInstructions below looks at the view, so it has to be set by then: 1 once
            // the run has a computed correction, otherwise 0.
            if (measWnd_) measWnd_->SetView(project.HasComputedCorrection(affected) ? 1 : 0);
        }
    }
    if (measWnd_) {
        measWnd_->Refresh();
        GiveTrialInstructions();
    } else {
        // Reached when the runs were cleared and the window deleted with them, or when none
        // existed yet. The job is reset first, so the new window starts from its fresh state.
        job_.Reset();
        CreateMeasWnd();
    }
}
