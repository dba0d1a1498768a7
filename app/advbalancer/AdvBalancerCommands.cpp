// The advanced balancer window's commands: soft buttons, instrument keys and
// menus per state, moving between runs and views, editing the values of a
// run and the two settings dialogs. Every command that changes the project
// first asks IsBusy, so nothing is edited while the worker computes.
#include <algorithm>
#include <cmath>

#include "app/advbalancer/AdvBalancerWnd.h"
#include "app/projectscreen/ScreenModulProject2.h"
#include "core/balancer/BalancerSettings.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/texts/BalancerErrorSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MenuBalancerSection.h"
#include "core/texts/MenuBalancerSettingsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/ModulsSection.h"
#include "core/units/Phasor.h"
#include "graphs/entry/SmartEntry.h"
#include "modules/balancing/AdvBalancerAlgorithm.h"
#include "modules/balancing/AdvBalancerDlg.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/paramdlg/BalancerDlgs.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// The number an entry shows; the invalid value when the text is no number.
double adv_entry_number(const smart::Display* entry) {
    // A null entry counts as one without a number, so callers can pass an entry that the current
    // view does not have.
    if (!entry) return k2200::invalid_value();
    try {
        // Text that is no number makes the conversion throw; the handler turns that into the
        // invalid value, and no exception leaves the change actions that read entries through this
        // function.
        return smart::StreamTextToDouble(entry->GetText());
    } catch (const std::exception&) {
        return k2200::invalid_value();
    }
}

// An invalid value passes through untouched. Wrapping it like an angle could turn "not entered"
// into an ordinary number of degrees.
double adv_wrapped(double degrees) {
    return k2200::is_valid_value(degrees) ? k2200::wrap_phase_degrees(degrees) : degrees;
}

// "Shift" with the mark of the starred points.
const std::string& adv_shift_caption() {
    // The buttons and keys are given the address of this string, so it has to outlive the call. It
    // is put together again on each call and so follows the current text of Shift.
    static std::string caption;
    caption = texts::Buttons.Shift + "\n(*)";
    return caption;
}

} // namespace

// One set of hooks shared by all balancer windows, created on first use. The reference is
// writable, so the dialogs, the seed source and the external part of the test case can be
// replaced. The last two start out empty, and GenerateRandomCase tests for a seed source before
// calling it.
AdvBalancerWnd::Services& AdvBalancerWnd::Outside() {
    static Services services{
        [](k2200::AdvBalancerSettings& s) { return RunAdvBalancerDialog(s); },
        [](k2200::BalancerSettings& s) { return RunBalUnitsDialog(s, false); },
        {},
        {},
    };
    return services;
}

// ---- message boxes ----

bool AdvBalancerWnd::Ask(const std::string& question) {
    // Closing the box in any way other than Yes counts as No, so a dismissed question leaves the
    // data as it is.
    return CMsgDlg(question, msgbits::kYes | msgbits::kNo, 0, std::string()).DoModal() == msgbits::kYes;
}

void AdvBalancerWnd::Notice(const std::string& caption, const std::string& text) {
    CMsgDlg(caption, msgbits::kOk, 0, text).DoModal();
}

void AdvBalancerWnd::UpdateScreenKeys() {
    if (ScreenModulProject2* screen = GetParentScreen()) {
        screen->UpdateKeys();
        screen->UpdateStatusBar();
    }
}

// An empty text hands the status bar back to the screen, which is how the settings dialogs clear
// their own text when they are done.
void AdvBalancerWnd::SetStatus(const std::string& text) {
    ScreenModulProject2* screen = GetParentScreen();
    if (!screen) return;
    if (text.empty())
        screen->UpdateStatusBar();
    else if (screen->TopBar().IsCreated())
        screen->TopBar().SetPaneText(text, 0, CMyStatusBar::kLeft);
}

// ---- state ----

bool AdvBalancerWnd::IsBusy() {
    // This is more than a query: while the worker computes, it also puts up the wait window as
    // feedback for the refused command. The window is created once and goes away with the next
    // ClearView, which OnCalculationDone reaches through Rebuild.
    if (!calculating_) return false;
    if (!waitWindow_) waitWindow_ = std::make_unique<CNotifyWnd>(texts::Common.Wait, false, false);
    return true;
}

namespace {
bool adv_measuring(const AdvBalancerWnd& w) {
    // A window without a parent screen counts as not measuring.
    const ScreenModulProject2* screen = w.GetParentScreen();
    return screen && screen->IsMeasuring();
}
} // namespace

bool AdvBalancerWnd::CanGoPrevious() const { return !adv_measuring(*this) && run_ > 0; }

bool AdvBalancerWnd::CanGoNext() const {
    if (adv_measuring(*this)) return false;
    // While the worker computes, the user may move up to the run being calculated and into its
    // results view, but no further. With run 2 in calculation, run 1 can go on, the readings of
    // run 2 can go on, the results of run 2 cannot.
    if (calculating_) return run_ < algorithm_->GetCalcRun() || !resultsView_;
    // A following run that already exists stays reachable even when the current one is incomplete
    // or has errors.
    return (project_.RunComplete(run_) && project_.GetErrorFlags() == 0) || project_.RunExists(run_ + 1);
}

// ---- navigation ----

void AdvBalancerWnd::GoToRun(uint32_t run, bool results) {
    const uint32_t old = run_;
    // The limit is RunCount itself, one past the last index used by the loops over the runs, so
    // the next run can be opened while it is still empty. ShowRun limits to LastRun instead.
    run_ = std::min(run, project_.RunCount());
    // A results view is refused before the last trial run; the request then falls back to the
    // readings of that run.
    resultsView_ = results && project_.IsAtOrAfterLastTrial(run_);
    // The group is looked up again from its own first point, which brings both limits back in line
    // with the project's groups.
    project_.FindGroup(groupFrom_, groupFrom_, groupTo_);
    Rebuild();
    // Findings are shown on a step to the next run. Going back, or changing between the two views
    // of one run, does not repeat the box.
    if (run_ == old + 1) ShowFindings();
}

void AdvBalancerWnd::NextRun() {
    if (!CanGoNext()) return;
    // From the last trial run on, a run has two views that are passed in turn. With two planes the
    // way is run 1, run 2 readings, run 2 results, run 3 readings, run 3 results.
    if (!resultsView_ && project_.IsAtOrAfterLastTrial(run_))
        GoToRun(run_, true);
    else
        GoToRun(run_ + 1, false);
    UpdateScreenKeys();
}

void AdvBalancerWnd::PreviousRun() {
    // The test for run 0 also keeps the unsigned run_ - 1 below from wrapping round to a huge
    // index.
    if (adv_measuring(*this) || run_ == 0) return;
    // The mirror image of NextRun: results go back to the readings of the same run, and readings
    // go back to the results of the run before if it can have any.
    if (resultsView_)
        GoToRun(run_, false);
    else
        GoToRun(run_ - 1, project_.IsAtOrAfterLastTrial(run_ - 1));
    UpdateScreenKeys();
}

void AdvBalancerWnd::Shift() {
    if (!project_.HasSeveralGroups() || resultsView_) return;
    // This moves the group that the next measurement will fill. No reading changes, so neither a
    // recalculation nor a save follows.
    project_.NextGroupWrap(groupFrom_, groupTo_);
    RefreshPointLabels();
}

void AdvBalancerWnd::Edit() {
    if (resultsView_ || adv_measuring(*this) || valueEntries_.empty()) return;
    // A click on the first entry is enough, as EditNextValue opens the rest in turn. In the
    // initial run the first entry is the speed, otherwise the amplitude of the first point.
    valueEntries_.front()->Click();
}

void AdvBalancerWnd::EnterTrialWeight() {
    if (resultsView_ || adv_measuring(*this) || !trialMass_) return;
    trialMass_->Click();
}

// ---- editing ----

bool AdvBalancerWnd::ConfirmDeleteNextRuns() {
    if (IsBusy()) return false;
    if (project_.RunExists(run_ + 1)) {
        if (!Ask(texts::Balancer.DeleteNext)) return false;
        // Later runs build on this one, so they go before it may change. They are removed as soon
        // as the question is answered with Yes, when the entry has not yet taken its new value.
        project_.TruncateRuns(run_ + 1);
    }
    return true;
}

std::function<void()> AdvBalancerWnd::Guarded(std::function<void()> action) {
    // A finished calculation met inside a change action (a box of the save,
    // say) waits until the action is over: its rebuild would delete the entry
    // whose action runs.
    return [this, action = std::move(action)] {
        // OnCalculationDone looks at this depth and, when it is above zero, just sets
        // doneDeferred_. A counter is used because one change action can run inside another; the
        // postponed message waits for the outermost one.
        ++actionDepth_;
        action();
        if (--actionDepth_ == 0 && doneDeferred_) {
            doneDeferred_ = false;
            // The message is posted, not handled here, so the entry's own code has returned before
            // Rebuild deletes the entry.
            Post(kCalculationFinished);
        }
    };
}

// Rebuild creates new entries, so they have to be wired again each time. Entries missing from the
// current view are null or their list is empty.
void AdvBalancerWnd::WireEntries() {
    auto confirm = [this] { return ConfirmDeleteNextRuns(); };
    if (trialMass_ && trialAngle_) {
        trialMass_->SetCanEdit(confirm);
        trialAngle_->SetCanEdit(confirm);
        trialMass_->SetOnChanged(Guarded([this] {
            // The angle follows at once; the weight is stored whatever it gave.
            if (trialAngle_) trialAngle_->Edit(*trialAngle_);
            StoreTrialWeight();
        }));
        trialAngle_->SetOnChanged(Guarded([this] { StoreTrialWeight(); }));
    }
    if (removeTrial_) {
        removeTrial_->SetCanEdit(confirm);
        removeTrial_->SetOnChanged(Guarded([this] {
            if (!removeTrial_ || !removeTrial_->value) return;
            project_.SetRemoveTrialNumber(run_, *removeTrial_->value);
            Recalculate(run_);
            // This save stores the changed input with the results already cleared by Recalculate.
            // If a calculation was started, OnCalculationDone saves once more with the new
            // results.
            SaveProject();
            UpdateScreenKeys();
        }));
    }
    for (size_t i = 0; i < valueEntries_.size(); ++i) {
        valueEntries_[i]->SetCanEdit(confirm);
        valueEntries_[i]->SetOnChanged(Guarded([this, i] { EditNextValue(i); }));
    }
    for (size_t p = 0; p < channelEntries_.size(); ++p) {
        // A new channel leaves readings and later runs as they are, so there is no question about
        // deleting runs, just the busy test.
        channelEntries_[p]->SetCanEdit([this] { return !IsBusy(); });
        channelEntries_[p]->SetOnChanged([this, p] {
            if (IsBusy() || p >= channelEntries_.size() || !channelEntries_[p]->value) return;
            project_.SetChannel(static_cast<uint32_t>(p), *channelEntries_[p]->value);
            // The group of the changed point becomes the current one, so the next measurement
            // covers it.
            project_.FindGroup(static_cast<uint32_t>(p), groupFrom_, groupTo_);
            RefreshPointLabels();
            UpdateScreenKeys();
        });
    }
}

void AdvBalancerWnd::EditNextValue(size_t changed) {
    if (IsBusy()) return;
    // The entries after the changed one open in turn while each takes a value.
    for (size_t i = changed + 1; i < valueEntries_.size(); ++i)
        if (!valueEntries_[i]->Edit(*valueEntries_[i])) break;
    // Storing happens even if the chain was broken off, because the entry that started it already
    // holds a new value.
    StoreReadings();
}

// Readings are kept as RMS while the entries show the chosen detection. With a factor of 1.414 a
// typed 2.828 is stored as 2.0. A detection of 0 in the settings stands for the instrument's
// default.
double AdvBalancerWnd::DisplayToRms(double amplitude) const {
    if (!k2200::is_valid_value(amplitude)) return amplitude;
    const uint32_t stored = project_.GetSettings().detection;
    const int32_t detection = stored != 0 ? static_cast<int32_t>(stored) : DefaultDetection();
    return amplitude / k2200::detect_factor(k2200::kDetectRms, detection);
}

void AdvBalancerWnd::StoreReadings() {
    double speed = speed_ ? adv_entry_number(speed_) : k2200::invalid_value();
    // The speed entry exists in the initial run alone. In other runs, or when the entry holds no
    // number, the project's reference speed is stored with all the points.
    if (!k2200::is_valid_value(speed)) speed = project_.GetReferenceSpeed();
    for (size_t p = 0; p < amplitudes_.size(); ++p) {
        k2200::AdvBalancerReading reading;
        reading.amplitude = DisplayToRms(adv_entry_number(amplitudes_[p]));
        reading.phase = adv_wrapped(adv_entry_number(phases_[p]));
        reading.speed = speed;
        project_.SetReading(run_, static_cast<uint32_t>(p), reading);
    }
    // The entries are filled again from the project, so they show what was stored: a typed phase
    // of 370 reappears as 10.
    RefreshReadings();
    Recalculate(run_);
    SaveProject();
    UpdateScreenKeys();
}

void AdvBalancerWnd::StoreTrialWeight() {
    if (project_.IsTrialRun(run_)) {
        // Weights are counted from 0 and trial runs from 1, so run 1 holds weight 0.
        project_.SetTrialWeight(run_ - 1, adv_entry_number(trialMass_), adv_wrapped(adv_entry_number(trialAngle_)));
        RefreshReadings();
        Recalculate(run_);
        SaveProject();
    }
    UpdateScreenKeys();
}

// ---- settings ----

void AdvBalancerWnd::ShowBasicSettings() {
    if (IsBusy()) return;
    SetStatus(texts::MenuBalancerSettings.BasicSettings);
    // The dialog works on a copy. Cancelling leaves the project alone, and ApplySettings can
    // compare old and new settings to find out what has to be deleted.
    k2200::AdvBalancerSettings copy = project_.GetSettings();
    if (Outside().basicSettings && Outside().basicSettings(copy) == 1 && ApplySettings(copy)) Rebuild();
    SetStatus({});
}

void AdvBalancerWnd::ShowUnitsSettings() {
    if (IsBusy()) return;
    SetStatus(texts::MenuBalancerSettings.UnitsSettings);
    k2200::AdvBalancerSettings copy = project_.GetSettings();
    k2200::BalancerSettings units;
    copy.ToBalancerSettings(units);
    if (Outside().unitsSettings && Outside().unitsSettings(units) == 1) {
        copy.FromBalancerSettings(units);
        ApplySettings(copy);
    }
    SetStatus({});
}

// All refusals come before the first change, so false means that neither the project nor the
// global settings were touched. After that the order matters: store the settings, save,
// recalculate, and then bring the view to a run that still exists.
bool AdvBalancerWnd::ApplySettings(const k2200::AdvBalancerSettings& settings) {
    if (IsBusy()) return false;
    int32_t changed = -1;
    // When a full reset is needed there is one question about deleting everything, and changed
    // stays -1, so no single plane is recalculated below.
    if (project_.NeedsReset(settings)) {
        if (!Ask(texts::Balancer.DeleteAll)) return false;
    } else {
        changed = project_.FirstChangedPlane(settings);
        // The question appears only if both the run with the number of the changed plane and the
        // run after it hold readings. For plane index 1 these are runs 1 and 2.
        if (changed >= 0 && project_.RunHasReadings(static_cast<uint32_t>(changed)) &&
            project_.RunHasReadings(static_cast<uint32_t>(changed) + 1) &&
            !Ask(texts::Balancer.DeleteRunsAfterTrialRunQuestion))
            return false;
    }
    if (settings != project_.GetSettings()) {
        // New projects start with the units chosen last.
        InstrumentGlobals& globals = InstrumentGlobals::Global();
        settings.ToBalancerSettings(globals.balancer);
        SettingsStore::Global().SaveGlobals();
    }
    bool converted = true;
    project_.SetSettings(settings, nullptr, nullptr, nullptr, &converted);
    SaveProject();
    if (changed >= 0) {
        const auto p = static_cast<uint32_t>(changed);
        // Whoever stands beyond the run to be recalculated is taken back to it first, as the runs
        // after it depend on the changed plane.
        if (p < run_) GoToRun(p, p == project_.PlaneCount());
        Recalculate(p);
    }
    // The new settings may have shortened the list of runs. If the current one is gone, the last
    // one is shown; otherwise the group limits are renewed and the view is rebuilt for new units
    // and headings.
    const uint32_t last = project_.LastRun();
    if (last < run_) {
        GoToRun(last, project_.CorrectionComplete(last));
    } else {
        project_.FindGroup(groupFrom_, groupFrom_, groupTo_);
        Rebuild();
    }
    // The notice comes last, so it appears over the view that already shows the new settings.
    if (!converted) Notice(texts::BalancerError.AmplUnitCouldNotBeChangedBecauseSpeed);
    return true;
}

// ---- keys, buttons and menus ----

void AdvBalancerWnd::SetupButtons() {
    BtnPanel& p = ScreenBtnPanel;
    const bool measuring = adv_measuring(*this);
    // SetupFunctionKeys uses the same conditions. Both have to change together, or a soft button
    // and its key would disagree.
    const bool trial = !resultsView_ && !measuring && project_.IsTrialRun(run_);
    p.SetButton(0, nullptr, &texts::Buttons.EditTrial, trial ? 1 : 0);
    p.SetButton(1, nullptr, &texts::Buttons.Edit, !resultsView_ && !measuring ? 1 : 0);
    p.SetButton(3, nullptr, &adv_shift_caption(), project_.HasSeveralGroups() && !resultsView_ ? 1 : 0);
    p.SetButton(14, &BtnIconUp, nullptr, CanGoPrevious() ? 1 : 0);
    p.SetButton(13, &BtnIconDown, nullptr, CanGoNext() ? 1 : 0);
    p.SetButton(11, &BtnIconLeft, nullptr, 0);
    p.SetButton(10, &BtnIconRight, nullptr, 0);
}

void AdvBalancerWnd::SetupFunctionKeys() {
    KeyPanel& keys = KeyPanel::Global();
    const bool measuring = adv_measuring(*this);
    const bool trial = !resultsView_ && !measuring && project_.IsTrialRun(run_);
    keys.SetKey(1, &texts::Buttons.EditTrial, trial ? 1 : 0, nullptr, &trialCmd_);
    keys.SetKey(2, &texts::Buttons.Edit, !resultsView_ && !measuring ? 1 : 0, nullptr, &editCmd_);
    keys.SetKey(3, &adv_shift_caption(), project_.HasSeveralGroups() && !resultsView_ ? 1 : 0, nullptr, &shiftCmd_);
    // The key panel is shared, so keys without a use here are cleared and do not keep what another
    // window assigned.
    for (int k : {4, 5, int(KeyPanel::kLeft), int(KeyPanel::kRight), int(KeyPanel::kBackspace), int(KeyPanel::kTab),
                  int(KeyPanel::kHome)})
        keys.ClearKey(k);
    keys.SetKey(KeyPanel::kUp, nullptr, CanGoPrevious() ? 1 : 0, nullptr, &previousCmd_);
    keys.SetKey(KeyPanel::kDown, nullptr, CanGoNext() ? 1 : 0, nullptr, &nextCmd_);
    keys.SetKeyCommand('R', true, &randomCmd_);
}

const std::string& AdvBalancerWnd::GetMenu1Caption() { return texts::Moduls.Balancer; }
bool AdvBalancerWnd::OnKey1() { return false; }

void AdvBalancerWnd::FillMenu1(MyListBox& menu) {
    menu.AddTextItem(texts::MenuBalancer.BalancingReport, kMenuReport, true);
}

void AdvBalancerWnd::OnMenu1Command(int command) {
    // The report reads the project, which OnCalculationDone replaces as a whole, so it waits for
    // the calculation too.
    if (IsBusy()) return;
    if (command == kMenuReport) ExportReport();
}

const std::string& AdvBalancerWnd::GetMenu3Caption() { return texts::Menu.BalancerSettings; }
bool AdvBalancerWnd::OnKey3() { return false; }

void AdvBalancerWnd::FillMenu3(MyListBox& menu) {
    menu.AddTextItem(texts::MenuBalancerSettings.BasicSettings, kMenuBasicSettings, true);
    menu.AddTextItem(texts::MenuBalancerSettings.UnitsSettings, kMenuUnitsSettings, true);
}

void AdvBalancerWnd::OnMenu3Command(int command) {
    if (IsBusy()) return;
    if (command == kMenuBasicSettings) ShowBasicSettings();
    if (command == kMenuUnitsSettings) ShowUnitsSettings();
    // The dialogs can remove runs, which changes what the up and down keys may do.
    UpdateScreenKeys();
}

bool AdvBalancerWnd::OnArrowKey(int vk) {
    if (vk == plat::VK_UP) {
        // Both arrows count as handled even when there is no run to move to.
        PreviousRun();
        return true;
    }
    if (vk == plat::VK_DOWN) {
        NextRun();
        return true;
    }
    return false;
}

// Soft buttons 0, 1 and 3 send F10, Tab and F2.
bool AdvBalancerWnd::OnKeyF10() {
    // The key can arrive while its button is disabled, so the state is tested again here.
    if (!resultsView_ && !adv_measuring(*this) && project_.IsTrialRun(run_)) EnterTrialWeight();
    return true;
}

bool AdvBalancerWnd::OnKeyTab() {
    Edit();
    return true;
}

bool AdvBalancerWnd::OnKeyF2() {
    Shift();
    return true;
}

bool AdvBalancerWnd::OnKeyF3() { return false; }
bool AdvBalancerWnd::OnKeyEscape() { return false; }

void AdvBalancerWnd::RefreshValues() {
    // The angle counting is passed on before the rebuild because the angle headings are made from
    // this flag.
    project_.SetPhaseFlag(InstrumentGlobals::Global().GetAnglesCounting());
    Rebuild();
    Invalidate();
}

void AdvBalancerWnd::Relayout() { Rebuild(); }

void AdvBalancerWnd::OnOpened() {
    project_.SetPhaseFlag(InstrumentGlobals::Global().GetAnglesCounting());
    // A project without runs is taken as new and starts with both settings dialogs, basic settings
    // first.
    if (!project_.HasRuns()) {
        ShowBasicSettings();
        ShowUnitsSettings();
    }
    Rebuild();
    // The view is painted before ShowFindings can open a box on top of it.
    UpdateWindow();
    ShowFindings();
}

std::string AdvBalancerWnd::GetStatusText() { return GetTitle(); }
std::string AdvBalancerWnd::GetStatusText2() { return {}; }
// Closing is not refused during a calculation; OnDestroy and the destructor stop the worker and
// wait for it.
bool AdvBalancerWnd::RefuseClose() { return false; }
plat::Window* AdvBalancerWnd::GetMainList() { return nullptr; }
