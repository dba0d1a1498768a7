// The advanced balancer window on its project screen: soft buttons and keys
// per state, moving between runs and views, the editing walk with its
// questions and refusals, the settings dialogs, "Wait" while the real worker
// computes until its message comes through the queue, the findings and
// trial instructions, a measurement of a generator tone with tacho pulses
// on the real engine, the text report and the random test case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/advbalancer/AdvBalancerWnd.h"
#include "core/balancer/BalancerSettings.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/files/Disks.h"
#include "core/records/MeasHeader.h"
#include "core/units/Phasor.h"
#include "core/texts/BalancerProtocolSection.h"
#include "core/text/Format.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerErrorSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/MenuBalancerSection.h"
#include "core/texts/MenuBalancerSettingsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "graphs/entry/SmartEntry.h"
#include "modules/balancing/AdvBalancerAlgorithm.h"
#include "modules/balancing/BalancerVerifier.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "tests/app/AdvBalancerGeneratorRun.h"
#include "tests/app/AdvBalancerHost.h"
#include "tests/app/AppRig.h"
#include "tests/app/ScreenRig.h"
#include "tests/support/Eventually.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace {

using advtest::AdvHostScreen;
using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

// The entries' editors: each answer takes one editor (none: cancelled), an
// empty queue cancels; the captions asked are kept.
class ScriptedEntries : public smart::EntryDialogs {
public:
    // Installs itself as the program's dialogs and keeps the ones that were there, which the
    // destructor puts back. In AdvRig this object is declared after the rig, so it is destroyed
    // first and the old dialogs are back before the rig goes down.
    ScriptedEntries() { previous_ = smart::SetDialogs(this); }
    ~ScriptedEntries() override { smart::SetDialogs(previous_); }
    std::deque<std::optional<std::string>> typed;
    std::deque<int> chosen;
    std::vector<std::string> asked;
    // Records the title before it looks for an answer, so a cancelled editor counts in asked too.
    // A nullopt in the queue and an empty queue both cancel: typed = {"3", "270", nullopt} gives
    // three titles and two accepted texts. The arguments for the current text and limits are
    // ignored; checking the typed text stays with the caller.
    std::optional<std::string> TypeText(const std::string& title, const std::string&, int, int,
                                        const std::string&) override {
        asked.push_back(title);
        if (typed.empty()) return std::nullopt;
        auto t = typed.front();
        typed.pop_front();
        return t;
    }
    // Swallows the message about a refused entry, so a test sees a refusal only by its effect, for
    // instance that no further editor is asked for.
    void ShowError(const std::string&, const std::string&) override {}
    // Returns the planned index as it is, without checking it against the list of choices. A test
    // must plan an index that exists there.
    std::optional<int> Select(const std::string& title, const std::vector<std::string>&, int) override {
        asked.push_back(title);
        if (chosen.empty()) return std::nullopt;
        const int c = chosen.front();
        chosen.pop_front();
        return c;
    }

private:
    smart::EntryDialogs* previous_ = nullptr;
};

k2200::AdvBalancerReading reading(double amplitude, double phase, double speed = 25.0) {
    k2200::AdvBalancerReading r;
    r.amplitude = amplitude;
    r.phase = phase;
    r.speed = speed;
    return r;
}

// planes, points with channels 0, 1, 0, 1, ..., complete runs 0..runs-1 from
// a solvable model and every trial weight.
k2200::AdvBalancerProject model_project(uint32_t planes, uint32_t points, uint32_t runs,
                                        std::vector<uint8_t> remove = {}) {
    k2200::AdvBalancerProject p;
    k2200::AdvBalancerSettings s;
    s.planeCount = planes;
    s.pointCount = points;
    s.channels.clear();
    // Alternating channels make groups of two: a group ends where a channel would come up a second
    // time, so four points with 0, 1, 0, 1 split into A, B and C, D. Several tests below rely on
    // this split.
    for (uint32_t i = 0; i < points; ++i) s.channels.push_back(static_cast<int32_t>(i % 2));
    s.detection = 3;
    // An empty list means that every plane removes its trial weight. A list passed in is taken as
    // it stands and should have one entry per plane.
    s.removeTrial = remove.empty() ? std::vector<uint8_t>(planes, 1) : remove;
    s.keepTrial.assign(planes, 0);
    s.Normalise();
    p.SetSettings(s);
    // The factor (r + 1) makes the points grow by different amounts from run to run. Run 0 gives
    // point B 2.0 + 0.3 = 2.3 at 17 degrees; run 2 gives point D 2 + 2 + 0.3 * 3 * 3 = 6.7 at 60 +
    // 51 = 111 degrees. Tests compare against 2.0 and 2.3 as literals, so a change of the formula
    // has to be carried over there.
    for (uint32_t r = 0; r < runs; ++r)
        for (uint32_t i = 0; i < points; ++i)
            p.SetReading(r, i, reading(2.0 + r + 0.3 * i * (r + 1), 30.0 * r + 17 * i));
    // Trial weights are set whatever the number of runs: plane 1 gets 10 at 0 degrees, plane 2
    // gets 11 at 45. A test for a missing weight has to overwrite one with an invalid value.
    for (uint32_t k = 0; k < planes; ++k) p.SetTrialWeight(k, 10.0 + k, 45.0 * k);
    return p;
}

// The program with the host screen registered, a project written and opened.
struct AdvRig {
    // The project is written inside the callback handed to the rig, after the optional prepare
    // step, so whatever prepare puts in place exists before the project does. Module registration
    // and the replaced services follow in the body, ahead of rig.Open().
    explicit AdvRig(const k2200::AdvBalancerProject& project, const std::string& settings = AppRig::GeneratorSettings(""),
                    const std::function<void()>& prepare = {})
        : rig(settings, [&] {
              if (prepare) prepare();
              advtest::write_adv_project("Rotor", project);
          }) {
        // The window's services are shared by the whole program. They are copied before the
        // replacements go in, because the new functions capture this rig and must not be called
        // once it is gone; the destructor copies the old ones back.
        saved = AdvBalancerWnd::Outside();
        // Stands in for the settings dialog: counts the call, then lets the test's function edit
        // the settings. Without such a function it answers 0, which the window takes as cancelled;
        // the tests answer 1 to accept.
        AdvBalancerWnd::Outside().basicSettings = [this](k2200::AdvBalancerSettings& s) {
            ++basicDialogs;
            return basic ? basic(s) : 0;
        };
        AdvBalancerWnd::Outside().unitsSettings = [this](k2200::BalancerSettings& s) {
            ++unitsDialogs;
            return units ? units(s) : 0;
        };
        // A fixed seed makes the random case repeatable, which the random case test checks by
        // generating it twice.
        AdvBalancerWnd::Outside().randomSeed = [] { return 12345u; };
        shell::RegisterModuleScreen(advtest::kAdvModule, [] { return std::make_unique<AdvHostScreen>(); });
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    ~AdvRig() {
        // The instrument keys go before the program's windows.
        if (HardwareKeyMode) KeyPanel::Global().Destroy();
        shell::RegisterModuleScreen(advtest::kAdvModule, {});
        AdvBalancerWnd::Outside() = saved;
    }
    // Returns null when the module's screen or its window did not come up, so tests assert on the
    // result before using it. Opening may itself start a calculation for the last complete trial
    // run; waiting for it here lets a test begin with an idle window.
    AdvBalancerWnd* Open() {
        rig.OpenModule(advtest::kAdvModule, "Rotor");
        screen = rig.ModuleAs<AdvHostScreen>();
        if (!screen || !screen->Wnd()) return nullptr;
        WaitIdle();
        return screen->Wnd();
    }
    AdvBalancerWnd& W() { return *screen->Wnd(); }
    // Until the calculation's message was handled.
    void WaitIdle() {
        // ASSERT leaves only this helper, not the test that called it. After a timeout the test is
        // marked as failed but runs on with its next line.
        ASSERT_TRUE(rig.WaitUntil([&] { return !screen->Wnd()->IsCalculating(); }));
    }
    // The captions come in the order in which the boxes appeared, from the start or from the last
    // seen.clear(). Comparing the whole list therefore also proves that no other box came up. The
    // const_cast is needed because Boxes() is not a const method.
    std::vector<std::string> BoxCaptions() const {
        std::vector<std::string> out;
        for (const auto& b : const_cast<AppRig&>(rig).Boxes().seen) out.push_back(b.caption);
        return out;
    }

    // Declared first, so it is built before the other members and destroyed after them. The
    // scripted entries below depend on that order.
    AppRig rig;
    AdvHostScreen* screen = nullptr;
    ScriptedEntries entries;
    AdvBalancerWnd::Services saved;
    // The test's answer for the basic settings dialog. It must be set before Open() when opening
    // itself shows the dialog, as it does for a new project.
    std::function<int(k2200::AdvBalancerSettings&)> basic;
    std::function<int(k2200::BalancerSettings&)> units;
    int basicDialogs = 0, unitsDialogs = 0;
};

std::string shift_caption() { return texts::Buttons.Shift + "\n(*)"; }

// A box's text as one line: the box wraps long texts at blanks.
std::string one_line(std::string text) {
    // Expected texts that contain line breaks of their own must go through this as well, otherwise
    // the two sides differ at the breaks.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}
std::vector<std::string> one_line(std::vector<std::string> texts) {
    for (std::string& t : texts) t = one_line(t);
    return texts;
}

// ---- keys and buttons per state ----

// The point labels as shown, the current group's starred: "A* B* C D ".
std::string StarredPoints(AdvBalancerWnd& w) {
    // Every label is followed by a blank, the last one too, so expected strings end with a blank.
    std::string out;
    for (auto* l : w.PointLabels()) out += l->GetText() + " ";
    return out;
}

// With two planes run 0 is the initial run and runs 1 and 2 are the trial runs. The walk goes down
// to the first correction run and back up again, checking at each stop the status text and the
// buttons.
TEST(AdvBalancerCommands, ButtonsAndNavigationPerRunAndView) {
    AdvRig a(model_project(2, 4, 3));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    // The last trial run was computed on opening.
    EXPECT_TRUE(a.screen->Project().CorrectionComplete(2));
    EXPECT_EQ(AppRig::Caption(5), texts::Moduls.Balancer);
    EXPECT_EQ(AppRig::Caption(7), texts::Menu.BalancerSettings);

    struct Step {
        int key;  // 0: the state as opened
        uint32_t run;
        bool results;
        const char* pane;
        bool trialButton, editButton, up, down, start;
    };
    // Run 2 appears twice, as a run view and as a results view, so the run number alone does not
    // tell where the window stands. Run 1 leads straight to run 2, without a results view, as the
    // second plane's trial run is still to come. The repeated rows at both ends press the key once
    // more where there is nowhere to go and expect the same state.
    const Step steps[] = {
        {0, 0, false, "Initial Run", false, true, false, true, true},
        {plat::VK_DOWN, 1, false, "Trial Run 1", true, true, true, true, true},
        {plat::VK_DOWN, 2, false, "Trial Run 2", true, true, true, true, true},
        {plat::VK_DOWN, 2, true, "Mass and position of correction weight", false, false, true, true, false},
        // The first correction run has no readings: no further step.
        {plat::VK_DOWN, 3, false, "Correction Run 1", false, true, true, false, true},
        {plat::VK_DOWN, 3, false, "Correction Run 1", false, true, true, false, true},
        {plat::VK_UP, 2, true, "Mass and position of correction weight", false, false, true, true, false},
        {plat::VK_UP, 2, false, "Trial Run 2", true, true, true, true, true},
        {plat::VK_UP, 1, false, "Trial Run 1", true, true, true, true, true},
        {plat::VK_UP, 0, false, "Initial Run", false, true, false, true, true},
        {plat::VK_UP, 0, false, "Initial Run", false, true, false, true, true},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        if (s.key) a.rig.Key(s.key);
        if (s.results && s.key == plat::VK_DOWN) a.rig.Snapshot("advbal_results.png");
        EXPECT_EQ(w->Run(), s.run);
        EXPECT_EQ(w->ResultsView(), s.results);
        EXPECT_EQ(AppRig::Pane(0), s.pane);
        EXPECT_EQ(AppRig::Caption(0), texts::Buttons.EditTrial);
        EXPECT_EQ(AppRig::Enabled(0), s.trialButton);
        EXPECT_EQ(AppRig::Caption(1), texts::Buttons.Edit);
        EXPECT_EQ(AppRig::Enabled(1), s.editButton);
        EXPECT_EQ(AppRig::Caption(3), shift_caption());
        // In the results view the shift button keeps its caption and is merely disabled, so
        // caption and state are checked apart.
        EXPECT_EQ(AppRig::Enabled(3), !s.results);
        EXPECT_EQ(AppRig::Enabled(14), s.up);
        EXPECT_EQ(AppRig::Enabled(13), s.down);
        EXPECT_FALSE(AppRig::Enabled(11));
        EXPECT_FALSE(AppRig::Enabled(10));
        EXPECT_EQ(AppRig::Enabled(12), s.start);
    }
    // Moving between runs and views must not ask or report anything, not even at the ends of the
    // walk.
    EXPECT_TRUE(a.BoxCaptions().empty());
}

TEST(AdvBalancerCommands, InstrumentKeysOnTheLargeDisplay) {
    apptest::ScreenRig rig(2);
    ASSERT_TRUE(HardwareKeyMode);
    // Channels 0, 1, 0, 1: two groups; runs up to the last trial run.
    const k2200::AdvBalancerProject project = model_project(2, 4, 3);
    advtest::write_adv_project("Rotor", project);
    auto made = std::make_unique<AdvHostScreen>();
    // The rig takes ownership of the screen with the next call, so the plain pointer is taken
    // before the move. It stays usable as long as the rig shows the screen.
    AdvHostScreen* screen = made.get();
    rig.Show(std::move(made));
    rig.Pump();
    ASSERT_TRUE(screen->OpenProject("Rotor"));
    rig.Pump();
    ASSERT_NE(screen->Wnd(), nullptr);
    AdvBalancerWnd& w = *screen->Wnd();
    // Until the worker's finished message was handled (the clock stands).
    auto idle = [&] {
        return testsupport::Eventually([&] {
            rig.Pump();
            return !w.IsCalculating();
        });
    };
    ASSERT_TRUE(idle());
    KeyPanel& keys = KeyPanel::Global();
    struct State {
        const char* what;
        int key;  // 0: as opened
        uint32_t run;
        bool results, trial, edit, shift, up, down;
    };
    // The same walk as on the button row, cut off at the results view, followed by one step back
    // to prove that edit, trial and shift come on again.
    const State states[] = {
        {"initial run", 0, 0, false, false, true, true, false, true},
        {"trial run 1", plat::VK_DOWN, 1, false, true, true, true, true, true},
        {"trial run 2", plat::VK_DOWN, 2, false, true, true, true, true, true},
        // Nothing to edit or shift in the results.
        {"results of trial run 2", plat::VK_DOWN, 2, true, false, false, false, true, true},
        {"back to its run view", plat::VK_UP, 2, false, true, true, true, true, true},
    };
    for (const State& st : states) {
        SCOPED_TRACE(st.what);
        if (st.key) rig.Key(st.key);
        ASSERT_EQ(w.Run(), st.run);
        ASSERT_EQ(w.ResultsView(), st.results);
        // Built anew for each state because most of the enabled flags come from it. The left-hand
        // keys are numbered from 1 here: trial and edit are keys 1 and 2, while the button row of
        // the other test has them at 0 and 1.
        const struct {
            int index;
            std::string caption;
            bool enabled;
        } expected[] = {
            {1, texts::Buttons.EditTrial, st.trial},
            {2, texts::Buttons.Edit, st.edit},
            {3, shift_caption(), st.shift},
            {4, "", false},
            {5, "", false},
            {6, texts::Moduls.Balancer, true},
            {8, texts::Menu.BalancerSettings, true},
            {KeyPanel::kUp, "", st.up},
            {KeyPanel::kDown, "", st.down},
            {KeyPanel::kLeft, "", false},
            {KeyPanel::kRight, "", false},
            {KeyPanel::kEsc, "", true},
            // The measurement starts from a run view only.
            {KeyPanel::kEnter, "", !st.results},
        };
        for (const auto& k : expected) {
            SCOPED_TRACE(k.index);
            EXPECT_EQ(keys.GetKeyCaption(k.index), k.caption);
            EXPECT_EQ(keys.IsKeyIndexEnabled(k.index), k.enabled);
        }
        // The random case key stays available in all five states, the results view included.
        EXPECT_TRUE(keys.IsKeyEnabled('R'));
    }
    // Shift (F5) moves the star to the second group and back.
    auto stars = [&] { return StarredPoints(w); };
    EXPECT_EQ(stars(), "A* B* C D ");
    rig.Key(0x74);
    EXPECT_EQ(stars(), "A B C* D* ");
    rig.Key(0x74);
    EXPECT_EQ(stars(), "A* B* C D ");

    // R makes a random case of whole numbers at 50 Hz over the runs up to
    // the last trial run and computes it.
    rig.Key('R');
    const k2200::AdvBalancerProject& p = screen->Project();
    ASSERT_EQ(p.RunCount(), 3u);
    // Read right after the key and before waiting: the readings are in the project as soon as the
    // key was handled, only the correction weights need the worker.
    for (uint32_t r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(p.GetReading(r, 0).speed, 50.0) << r;
    ASSERT_TRUE(idle());
    EXPECT_TRUE(screen->Project().CorrectionComplete(2));
}

// ---- editing ----

TEST(AdvBalancerCommands, EditingWalkAsksBeforeDroppingLaterRuns) {
    // One plane and three runs: initial run, trial run, one correction run. A changed initial run
    // invalidates what was built on it, hence the question when the edit starts at run 0.
    AdvRig a(model_project(1, 2, 3));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(a.screen->Project().RunCount(), 3u);
    // No: nothing opens and nothing changes.
    a.rig.Boxes().planned = {msgbits::kNo};
    a.rig.Key(plat::VK_TAB);
    EXPECT_EQ(a.BoxCaptions(), std::vector<std::string>{texts::Balancer.DeleteNext});
    EXPECT_TRUE(a.entries.asked.empty());
    EXPECT_EQ(a.screen->Project().RunCount(), 3u);

    // Yes: the later runs go and the walk starts at the speed; a refused
    // number ends it, the values typed so far are stored.
    a.rig.Boxes().planned = {msgbits::kYes};
    // In the order of the walk: the speed, amplitude and phase of A, amplitude of B. The last one
    // is no number, so B's phase is not asked for and four titles are recorded instead of five.
    a.entries.typed = {"30", "4.5", "-90", "abc"};
    a.rig.Key(plat::VK_TAB);
    ASSERT_EQ(a.entries.asked.size(), 4u);
    EXPECT_EQ(a.entries.asked[0], w->SpeedHeading());
    EXPECT_EQ(a.entries.asked[1], "Point A - " + w->AmplitudeHeading());
    EXPECT_EQ(a.entries.asked[3], "Point B - " + w->AmplitudeHeading());
    a.WaitIdle();
    // Read back from disc and not taken from the screen, which proves that the walk saved although
    // it ended at a refused entry.
    const k2200::AdvBalancerProject stored = advtest::read_adv_project("Rotor");
    EXPECT_EQ(stored.RunCount(), 1u);
    const k2200::AdvBalancerReading ra = stored.GetReading(0, 0), rb = stored.GetReading(0, 1);
    EXPECT_DOUBLE_EQ(ra.amplitude, 4.5);
    EXPECT_DOUBLE_EQ(ra.phase, -90.0);
    EXPECT_DOUBLE_EQ(ra.speed, 30.0);
    // B keeps what it showed.
    EXPECT_DOUBLE_EQ(rb.amplitude, 2.3);
    EXPECT_DOUBLE_EQ(rb.phase, 17.0);
    EXPECT_EQ(w->SpeedEntry()->GetText(), "30.0");
}

TEST(AdvBalancerCommands, CancelledEditorStopsTheWalkAndPhasesWrap) {
    AdvRig a(model_project(1, 2, 1));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    // Amplitude of A typed directly; its phase wraps; B's amplitude cancelled.
    a.entries.typed = {"3", "270", std::nullopt};
    // A click on an entry starts the walk at that entry, so the speed is not asked for and the
    // first answer is A's amplitude.
    w->AmplitudeEntries()[0]->Click();
    EXPECT_EQ(a.entries.asked.size(), 3u);
    a.WaitIdle();
    const k2200::AdvBalancerReading ra = a.screen->Project().GetReading(0, 0);
    EXPECT_DOUBLE_EQ(ra.amplitude, 3.0);
    // 270 degrees is outside the range of half a turn to either side and is stored as 270 - 360 =
    // -90. The entry shows the stored value, not the typed one.
    EXPECT_DOUBLE_EQ(ra.phase, -90.0);
    EXPECT_EQ(w->PhaseEntries()[0]->GetText(), "-90.0");
    // Run 0 is the only run, so there is nothing later to drop and no question comes. A cancelled
    // editor is not reported either.
    EXPECT_TRUE(a.BoxCaptions().empty());
}

TEST(AdvBalancerCommands, TrialWeightMassThenAngleAndTheKeepQuestion) {
    // Plane 1 removes its trial weight: after its run the keep question.
    AdvRig a(model_project(2, 3, 2));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    a.rig.Key(plat::VK_DOWN);
    ASSERT_EQ(w->Run(), 1u);
    a.rig.Boxes().planned = {msgbits::kYes};
    // The first answer is the mass, the second the angle. 370 degrees passes the editor and is
    // stored as 370 - 360 = 10.
    a.entries.typed = {"25", "370"};
    // F10 opens the trial weight of the run on show; run k + 1 belongs to plane k, so run 1
    // changes weight 0.
    a.rig.Key(0x79);
    ASSERT_EQ(a.entries.asked.size(), 2u);
    a.WaitIdle();
    a.rig.Pump();
    const k2200::AdvBalancerPolar t = a.screen->Project().GetTrialWeight(0);
    EXPECT_DOUBLE_EQ(t.magnitude, 25.0);
    EXPECT_DOUBLE_EQ(t.angle, 10.0);
    // The question names planes from 1 while the settings count from 0: plane 1 in the text is
    // keepTrial[0] below. It is the only box, as no run after run 1 exists that an edit could
    // invalidate.
    EXPECT_EQ(one_line(a.BoxCaptions()),
              std::vector<std::string>{k2200::format(texts::BalancerBasicDlg.KeepTrialQuestion2.c_str(), 1)});
    // The model starts with keepTrial at 0, so the 1 can only come from the answer Yes, and it is
    // already on disc.
    EXPECT_EQ(advtest::read_adv_project("Rotor").GetSettings().keepTrial[0], 1u);
}

TEST(AdvBalancerCommands, EditingWhileTheWorkerComputesShowsWait) {
    AdvRig a(model_project(1, 2, 2));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    // Down twice and up once: to the trial run, on to its results and back to its run view, where
    // editing is normally allowed. A refusal further down is then due to the calculation and not
    // to the view.
    a.rig.Key(plat::VK_DOWN);
    a.rig.Key(plat::VK_DOWN);
    ASSERT_TRUE(w->ResultsView());
    a.rig.Key(plat::VK_UP);
    // The worker's finished message waits in the queue until the next pump.
    w->Recalculate(1);
    ASSERT_TRUE(w->IsCalculating());
    // The checks from here to WaitIdle() do not pump the queue themselves, so the result does not
    // hang on how fast the worker is. An edit in this state must open no editor, since it would
    // change readings that are being calculated with.
    w->Edit();
    EXPECT_NE(w->WaitWindow(), nullptr);
    EXPECT_EQ(w->WaitWindow()->Text(), texts::Common.Wait);
    EXPECT_TRUE(a.entries.asked.empty());
    // Settings are refused by the return value, while the dialog of the next call is not even
    // opened, which the counter shows.
    EXPECT_FALSE(w->ApplySettings(a.screen->Project().GetSettings()));
    w->ShowBasicSettings();
    EXPECT_EQ(a.basicDialogs, 0);
    a.WaitIdle();
    EXPECT_FALSE(w->IsCalculating());
    // The wait window goes when the calculation's message is handled; the test does not close it.
    EXPECT_EQ(w->WaitWindow(), nullptr);
    EXPECT_TRUE(a.screen->Project().CorrectionComplete(1));
}

// ---- settings ----

TEST(AdvBalancerCommands, PlaneCountChangeAsksDeleteAllRuns) {
    AdvRig a(model_project(1, 2, 2));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    a.basic = [](k2200::AdvBalancerSettings& s) {
        s.planeCount = 2;
        s.Normalise();
        return 1;
    };
    // No comes first because it must leave one plane and two runs, which is the state the second
    // pass starts from. With the order turned round, No would find a project that already has two
    // planes.
    for (int answer : {msgbits::kNo, msgbits::kYes}) {
        SCOPED_TRACE(answer);
        a.rig.Boxes().seen.clear();
        a.rig.Boxes().planned = {answer};
        // F7 opens the settings menu. The dialog comes up first and the question follows once it
        // was accepted with another plane count, so both passes count as a dialog shown.
        ASSERT_TRUE(a.rig.ChooseMenuEntry(*a.screen, 0x76, AdvBalancerWnd::kMenuBasicSettings));
        a.WaitIdle();
        EXPECT_EQ(a.BoxCaptions(), std::vector<std::string>{texts::Balancer.DeleteAll});
        const k2200::AdvBalancerProject stored = advtest::read_adv_project("Rotor");
        // After Yes the project has two planes and no runs, after No it is as before. No must drop
        // the accepted dialog's change as a whole, not just keep the runs.
        EXPECT_EQ(stored.PlaneCount(), answer == msgbits::kYes ? 2u : 1u);
        EXPECT_EQ(stored.RunCount(), answer == msgbits::kYes ? 0u : 2u);
    }
    EXPECT_EQ(a.basicDialogs, 2);
    EXPECT_EQ(w->Run(), 0u);
}

TEST(AdvBalancerCommands, TrialProcedureChangeAsksBeforeDroppingLaterRuns) {
    AdvRig a(model_project(2, 3, 3));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    // The model removes every trial weight, so 0 for the first plane is a real change of the
    // procedure.
    a.basic = [](k2200::AdvBalancerSettings& s) {
        s.removeTrial[0] = 0;
        return 1;
    };
    for (int answer : {msgbits::kNo, msgbits::kYes}) {
        SCOPED_TRACE(answer);
        a.rig.Boxes().seen.clear();
        a.rig.Boxes().planned = {answer};
        w->ShowBasicSettings();
        a.WaitIdle();
        ASSERT_FALSE(a.BoxCaptions().empty());
        EXPECT_EQ(a.BoxCaptions().front(), texts::Balancer.DeleteRunsAfterTrialRunQuestion);
        const k2200::AdvBalancerProject stored = advtest::read_adv_project("Rotor");
        // With Yes two of the three runs stay: run 0 and run 1, the trial run of the first plane.
        // Run 2 was measured with the first trial weight removed and no longer fits. With No the
        // setting falls back together with the runs.
        EXPECT_EQ(stored.GetSettings().removeTrial[0], answer == msgbits::kYes ? 0u : 1u);
        // Yes keeps the runs up to the changed plane's trial run.
        EXPECT_EQ(stored.RunCount(), answer == msgbits::kYes ? 2u : 3u);
    }
}

TEST(AdvBalancerCommands, ChannelChangeMovesTheGroupAndWaitsForTheNextSave) {
    AdvRig a(model_project(1, 4, 1));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    auto stars = [&] { return StarredPoints(*w); };
    EXPECT_EQ(stars(), "A* B* C D ");
    // Point C to the third channel (index 2 of the choices).
    a.entries.chosen = {2};
    w->ChannelEntries()[2]->Click();
    EXPECT_EQ(a.screen->Project().GetChannel(2), 2);
    // The channels are now 0, 1, 2, 1. C no longer repeats a channel of the group and joins it; D
    // repeats channel 1 and stays outside.
    EXPECT_EQ(stars(), "A* B* C* D ");
    // The file still holds the model's channel 0 for C. A channel change lives in memory until
    // something saves the project.
    EXPECT_EQ(advtest::read_adv_project("Rotor").GetChannel(2), 0);
    w->SaveProject();
    EXPECT_EQ(advtest::read_adv_project("Rotor").GetChannel(2), 2);
}

TEST(AdvBalancerCommands, UnitsGoToTheProjectAndTheInstrument) {
    AdvRig a(model_project(1, 1, 1));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    std::string statusDuring;
    a.units = [&](k2200::BalancerSettings& s) {
        // Taken while the dialog is open, because the status line returns to the run's name as
        // soon as the dialog closes.
        statusDuring = AppRig::Pane(0);
        s.massUnit = k2200::kKg;
        return 1;
    };
    ASSERT_TRUE(a.rig.ChooseMenuEntry(*a.screen, 0x76, AdvBalancerWnd::kMenuUnitsSettings));
    EXPECT_EQ(statusDuring, texts::MenuBalancerSettings.UnitsSettings);
    EXPECT_EQ(AppRig::Pane(0), "Initial Run");
    // The accepted unit must reach three places: the project in memory, the instrument's settings
    // and the project file.
    EXPECT_EQ(a.screen->Project().GetSettings().massUnit, k2200::kKg);
    EXPECT_EQ(InstrumentGlobals::Global().balancer.massUnit, k2200::kKg);
    EXPECT_EQ(advtest::read_adv_project("Rotor").GetSettings().massUnit, k2200::kKg);
    // Cancelled: nothing changes.
    a.units = [](k2200::BalancerSettings& s) {
        s.massUnit = k2200::kGram;
        return 0;
    };
    ASSERT_TRUE(a.rig.ChooseMenuEntry(*a.screen, 0x76, AdvBalancerWnd::kMenuUnitsSettings));
    EXPECT_EQ(a.screen->Project().GetSettings().massUnit, k2200::kKg);
}

TEST(AdvBalancerCommands, NewProjectOpensBothSettingsDialogs) {
    k2200::AdvBalancerProject empty;
    AdvRig a(empty);
    // Set before Open(), because the dialogs of a project without settings come up while it is
    // being opened.
    a.basic = [](k2200::AdvBalancerSettings& s) {
        s.planeCount = 2;
        s.pointCount = 3;
        s.Normalise();
        return 1;
    };
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(a.basicDialogs, 1);
    // The units dialog has no answer planned and counts as cancelled. The basic settings accepted
    // before it are kept and stored all the same.
    EXPECT_EQ(a.unitsDialogs, 1);
    EXPECT_EQ(w->AmplitudeEntries().size(), 3u);
    EXPECT_EQ(advtest::read_adv_project("Rotor").PlaneCount(), 2u);
}

TEST(AdvBalancerCommands, AmplitudeUnitWithoutSpeedStaysAndTheRestApplies) {
    // No reading has a speed: mm/s cannot become µm.
    k2200::AdvBalancerProject p = model_project(1, 1, 1);
    // Replaces the model's reading with one that has no speed, which is the only reading of this
    // project.
    p.SetReading(0, 0, reading(2.0, 30.0, k2200::invalid_value()));
    AdvRig a(p);
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    // Turning a vibration velocity into a displacement divides by the angular frequency, which
    // needs a speed. The mass unit has no such condition and is changed in the same dialog to show
    // that one refusal does not hold up the rest.
    a.units = [](k2200::BalancerSettings& s) {
        s.vibrationUnit = k2200::kUm;
        s.massUnit = k2200::kKg;
        return 1;
    };
    a.rig.Boxes().seen.clear();
    w->ShowUnitsSettings();
    EXPECT_EQ(one_line(a.BoxCaptions()),
              std::vector<std::string>{one_line(texts::BalancerError.AmplUnitCouldNotBeChangedBecauseSpeed)});
    const k2200::AdvBalancerProject stored = advtest::read_adv_project("Rotor");
    EXPECT_EQ(stored.GetSettings().vibrationUnit, k2200::kMmPerS);
    EXPECT_EQ(stored.GetSettings().massUnit, k2200::kKg);
    // Unit and number must stay together: an amplitude converted under the old unit, or a new unit
    // over the old number, would both falsify the reading.
    EXPECT_DOUBLE_EQ(stored.GetReading(0, 0).amplitude, 2.0);
}

TEST(AdvBalancerCommands, GlobalAnglesCountingReachesOnlyAProjectWithoutRuns) {
    struct Case {
        const char* what;
        uint32_t runs;
        uint8_t flag;
    } cases[] = {{"no runs: taken", 0, 1}, {"runs: kept", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdvRig a(model_project(1, 2, c.runs));
        AdvBalancerWnd* w = a.Open();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(a.screen->Project().GetSettings().phaseSignFlag, 0u);
        // The instrument's setting changes first and the screen is told afterwards. It is set back
        // right away because it is shared by the whole program, and the project of the next pass
        // would take it on opening. The screen hears nothing of the reset, so the flag checked
        // below is the one from OnGlobalsChanged().
        InstrumentGlobals::Global().SetAnglesCounting(true);
        a.screen->OnGlobalsChanged();
        InstrumentGlobals::Global().SetAnglesCounting(false);
        EXPECT_EQ(a.screen->Project().GetSettings().phaseSignFlag, c.flag);
    }
}

TEST(AdvBalancerCommands, ReportWithoutADiscWritesAndShowsNothing) {
    AdvRig a(model_project(1, 2, 2));
    ASSERT_NE(a.Open(), nullptr);
    apptest::NoDiscPrompt prompt;
    utils::SetUserPrompt(&prompt);
    // With an empty fallback there is no folder to write to, so the report has to ask for a disc
    // and meets the prompt installed above.
    k2200::set_data_disc_fallback(std::string());
    a.rig.Boxes().seen.clear();
    const bool chosen = a.rig.ChooseMenuEntry(*a.screen, 0x74, AdvBalancerWnd::kMenuReport);
    // Both are put back before the checks. The prompt is a local object that goes before the rig
    // does, so the program must not keep a pointer to it.
    k2200::set_data_disc_fallback(AppPaths::DiscDir());
    utils::SetUserPrompt(&a.rig.prompt);
    EXPECT_TRUE(chosen);
    // One question for a disc, and after the refusal no second one, no error box and no report
    // folder.
    EXPECT_EQ(prompt.retries, 1);
    EXPECT_TRUE(a.BoxCaptions().empty());
    EXPECT_FALSE(fs::exists(fs::path(AppPaths::DiscDir()) / AdvBalancerWnd::kReportFolder));
}

// ---- calculation and findings ----

TEST(AdvBalancerCommands, RefusedCalculationShowsTheErrorLines) {
    // The trial weight of run 1 is missing: the worker refuses.
    k2200::AdvBalancerProject p = model_project(1, 1, 2);
    p.SetTrialWeight(0, k2200::invalid_value(), 0.0);
    AdvRig a(p);
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    a.rig.Key(plat::VK_DOWN);
    ASSERT_EQ(w->Run(), 1u);
    a.rig.Boxes().seen.clear();
    // The refusal is known when the call returns: there is no message to wait for, and the window
    // is not calculating on the next line.
    w->Recalculate(1);
    EXPECT_FALSE(w->IsCalculating());
    ASSERT_FALSE(a.rig.Boxes().seen.empty());
    EXPECT_EQ(a.rig.Boxes().seen[0].caption, texts::Balancer.Error);
    // Searched for and not compared as a whole, since the box may hold further lines.
    EXPECT_NE(a.rig.Boxes().seen[0].text.find(texts::BalancerError.TrialNotDefined), std::string::npos)
        << a.rig.Boxes().seen[0].text;
    // Its readings are complete, but the findings keep it there.
    EXPECT_FALSE(w->CanGoNext());
    EXPECT_FALSE(AppRig::Enabled(13));
    a.rig.Key(plat::VK_DOWN);
    EXPECT_EQ(w->Run(), 1u);
    EXPECT_FALSE(w->ResultsView());
}

TEST(AdvBalancerCommands, CompleteGroupMovesTheStarToTheNextOne) {
    // Channels 0, 1, 0, 1: A and B typed, the initial run cannot be
    // calculated yet, so the star goes on to C and D.
    AdvRig a(model_project(1, 4, 0));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    auto stars = [&] { return StarredPoints(*w); };
    ASSERT_EQ(stars(), "A* B* C D ");
    // Speed, amplitude and phase of A, amplitude and phase of B: the group is complete after five
    // answers. The sixth editor is cancelled, which ends the walk after the star has moved.
    a.entries.typed = {"25", "3", "10", "4", "20", std::nullopt};
    w->Edit();
    a.WaitIdle();
    EXPECT_EQ(a.entries.asked.size(), 6u);
    EXPECT_DOUBLE_EQ(a.screen->Project().GetReading(0, 1).amplitude, 4.0);
    EXPECT_EQ(stars(), "A B C* D* ");
    // Points count from 0, so 2 is C, the first point of the second group.
    EXPECT_EQ(w->GroupFrom(), 2u);
    EXPECT_TRUE(a.BoxCaptions().empty());
}

TEST(AdvBalancerFindings, LinesInTheOrderUsersReadThem) {
    const auto& e = texts::BalancerError;
    // Each bit of the word adds a line, but not in bit order. 0x08 is the low effect, as
    // 0x80000008 shows, and in 0x1F it comes after the line of the higher bit 0x10. A bit without
    // a text of its own gives the line for an unknown error, placed at the end.
    const struct {
        uint32_t word;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {}},
        {0x01, {e.UndefVals}},
        // Speed error before the trial weight, the low effect last.
        {0x1F, {e.UndefVals, e.Speed, e.SpeedError, e.TrialNotDefined, e.TrialLowEffect}},
        {0xE0, {e.DynamicFactorError, e.UnstableOrUndefPhase, e.AmplitudeError}},
        {0x80000008u, {e.TrialLowEffect, texts::Error.Unknown}},
        {0x80000000u, {texts::Error.Unknown}},
    };
    for (const auto& c : cases) EXPECT_EQ(AdvBalancerWnd::FindingLines(c.word), c.lines) << c.word;
}

TEST(AdvBalancerCommands, OpeningCompletesTheLastCorrectionRun) {
    AdvRig a(model_project(1, 2, 3));
    ASSERT_NE(a.Open(), nullptr);
    // Compared as text, so a change of the log message has to be made here too. It tells a
    // calculation made on opening from a result that was already in the file.
    EXPECT_TRUE(a.rig.log.Contains("AdvBalancerWnd::AutoCompleteResults: calculating run 1"));
    EXPECT_TRUE(a.screen->Project().CorrectionComplete(1));
    EXPECT_TRUE(advtest::read_adv_project("Rotor").CorrectionComplete(1));
}

TEST(AdvBalancerCommands, LastTrialRunInstructionsComeWithItsResultsView) {
    // Plane 1 keeps its weight, plane 2 removes it (the last plane).
    AdvRig a(model_project(2, 3, 2, {0, 1}));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    a.rig.Key(plat::VK_DOWN);
    a.rig.Key(plat::VK_DOWN);
    ASSERT_EQ(w->Run(), 2u);
    // Readings of the last trial run typed in: computed, no box yet.
    a.entries.typed = {"4", "10", "5", "20", "6", "30"};
    w->AmplitudeEntries()[0]->Click();
    a.WaitIdle();
    EXPECT_TRUE(a.BoxCaptions().empty());
    // The instructions are held back while the run view is on show. The step to the results view
    // shows them and clears this mark, so they come up once.
    EXPECT_TRUE(w->TrialInstructionsPending());
    a.rig.Key(plat::VK_DOWN);
    ASSERT_TRUE(w->ResultsView());
    // One line per plane, in the order of the planes and counted from 1: the first says keep, the
    // second remove.
    const std::string lines = k2200::format(texts::BalancerBasicDlg.KeepTrialInfo2.c_str(), 1) + "\n" +
                              k2200::format(texts::BalancerBasicDlg.RemoveTrialInfo2.c_str(), 2);
    EXPECT_EQ(one_line(a.BoxCaptions()), std::vector<std::string>{one_line(lines)});
    EXPECT_FALSE(w->TrialInstructionsPending());
}

TEST(AdvBalancerCommands, AnglesCountingMismatchRefusesTheStart) {
    k2200::AdvBalancerProject p = model_project(1, 1, 1);
    p.SetPhaseFlag(true);
    ASSERT_EQ(p.GetSettings().phaseSignFlag, 0u);  // runs exist: the flag stays
    AdvRig a(p);
    // Changed after the project was written with runs. Opening does not take it over, so project
    // and instrument count in different directions and a measured phase would get the wrong sign
    // among the stored ones.
    InstrumentGlobals::Global().SetAnglesCounting(true);
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    a.rig.Boxes().seen.clear();
    a.rig.Key(plat::VK_RETURN);
    EXPECT_FALSE(a.screen->IsMeasuring());
    // Exactly one box: the refusal comes before the question about the existing values of run 0,
    // which would otherwise be asked.
    ASSERT_EQ(a.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(a.rig.Boxes().seen[0].caption, texts::Balancer.Error);
    EXPECT_EQ(one_line(a.rig.Boxes().seen[0].text),
              one_line(k2200::format(texts::GlobalDlg.AnglesCountingError.c_str(), texts::MenuGlobals.GlobalSettings.c_str(),
                            texts::GlobalDlg.AnglesCounting.c_str())));
    InstrumentGlobals::Global().SetAnglesCounting(false);
}

TEST(AdvBalancerCommands, ExistingValuesAreKeptWhenTheQuestionIsDenied) {
    AdvRig a(model_project(1, 2, 1));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    // Run 0 has readings, so Enter asks before it measures over them. With No neither the
    // measurement starts nor a value changes.
    a.rig.Boxes().planned = {msgbits::kNo};
    a.rig.Key(plat::VK_RETURN);
    EXPECT_FALSE(a.screen->IsMeasuring());
    EXPECT_EQ(a.BoxCaptions(), std::vector<std::string>{texts::Balancer.DeleteExistingValues});
    EXPECT_DOUBLE_EQ(a.screen->Project().GetReading(0, 0).amplitude, 2.0);
}

TEST(AdvBalancerCommands, FailingSaveIsShownAndTheProjectStaysInMemory) {
    AdvRig a(model_project(1, 1, 1));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    // The project folder turned into a file: nothing can be written there.
    const std::string folder = advtest::adv_project_dir("Rotor");
    fs::remove_all(folder);
    // A file now has the folder's name, so creating or opening anything below that path fails on
    // any account, without depending on access rights.
    testsupport::WriteFile(folder, "in the way");
    a.rig.Boxes().seen.clear();
    // The amplitude is accepted and the phase cancelled, which is enough to change the project and
    // bring on a save.
    a.entries.typed = {"7", std::nullopt};
    w->AmplitudeEntries()[0]->Click();
    a.WaitIdle();
    ASSERT_FALSE(a.BoxCaptions().empty());
    // The last box is checked, so other messages may come before it.
    EXPECT_EQ(a.BoxCaptions().back(), texts::Messages.ErrSavingProject);
    EXPECT_TRUE(a.rig.log.Contains("Error while saving adv balancer project"));
    EXPECT_DOUBLE_EQ(a.screen->Project().GetReading(0, 0).amplitude, 7.0);
}

// ---- measurement on the real engine ----

// Starts with Enter, calls whileMeasuring once the measurement runs, waits
// for A's reading and stops; the averages texts seen on the way.
std::vector<std::string> measure_run_zero(AdvRig& a, const std::function<void()>& whileMeasuring = {}) {
    AdvBalancerWnd* w = a.screen->Wnd();
    std::vector<std::string> averages;
    a.rig.Key(plat::VK_RETURN);
    // EXPECT with a return instead of ASSERT, because ASSERT cannot be used in a function that
    // returns a value. The empty list then fails the caller's own check.
    EXPECT_TRUE(a.screen->IsMeasuring()) << AppRig::AllPanes();
    if (!a.screen->IsMeasuring()) return averages;
    if (whileMeasuring) whileMeasuring();
    // Ends when A has a valid amplitude and at least one average text was seen, or when the
    // measurement stopped by itself. Without the second way out an early stop would show up only
    // as a timeout.
    EXPECT_TRUE(a.rig.WaitUntil(
        [&] {
            if (w->AverageText() && w->AverageText()->IsWindowVisible()) {
                const std::string t = w->AverageText()->GetText();
                // Keeps a text only when it differs from the one before, so polling the same state
                // many times adds one entry.
                if (averages.empty() || averages.back() != t) averages.push_back(t);
            }
            return !a.screen->IsMeasuring() ||
                   (k2200::is_valid_value(a.screen->Project().GetReading(0, 0).amplitude) && !averages.empty());
        }))
        << AppRig::AllPanes() << " " << a.screen->Project().GetReading(0, 0).amplitude << " " << averages.size()
        << " " << testing::PrintToString(a.rig.log.Lines());
    // Escape is sent only while the measurement runs; on an idle screen the key could mean
    // something else.
    if (a.screen->IsMeasuring()) a.rig.Key(plat::VK_ESCAPE);
    EXPECT_TRUE(a.rig.WaitUntil([&] { return !a.screen->IsMeasuring(); }));
    // A finished reading may start a calculation, so the callers read the project file only once
    // the window is idle again.
    a.WaitIdle();
    return averages;
}

TEST(AdvBalancerCommands, GeneratorToneMeasuredIntoRunZero) {
    AdvRig a(advtest::generator_job(), advtest::generator_settings(0), advtest::write_generator_rotor(0.0));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    // The checks in the function run once, straight after the start and before the first wait for
    // a reading.
    const std::vector<std::string> averages = measure_run_zero(a, [&] {
        // Nothing to edit or move to while the engine runs.
        for (int b : {0, 1, 13, 14}) EXPECT_FALSE(AppRig::Enabled(b)) << b;
        EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Stop);
        EXPECT_FALSE(w->CanGoNext());
    });
    EXPECT_FALSE(w->AverageText()->IsWindowVisible());
    ASSERT_FALSE(averages.empty());
    for (const std::string& t : averages) EXPECT_EQ(t.substr(t.size() - 2), "/4") << t;
    // The first text seen must be the first average. Anything else would mean that a count was
    // missed or left over from before.
    EXPECT_EQ(averages.front(), "1/4") << testing::PrintToString(averages);
    const k2200::AdvBalancerProject stored = advtest::read_adv_project("Rotor");
    const k2200::AdvBalancerReading r = stored.GetReading(0, 0);
    // The generator's millivolts are acceleration through the sensor's
    // mV/g; the project's mm/s is it integrated once at the tone, held as
    // RMS. 1 %: the order line sits on the tone and the speed comes from the
    // tacho (this run is within 0.1 %), while a peak-for-RMS slip is 41 %
    // and a missed integration a factor of 157.
    const double rms = advtest::tone_rms_mm_s(advtest::kToneMv);
    ASSERT_GT(rms, 0.0) << "no sensor on AC 1";
    EXPECT_NEAR(r.amplitude, rms, 0.01 * rms);
    EXPECT_TRUE(k2200::is_valid_value(r.phase));
    // The range is open at -180 and closed at 180, so half a turn has one notation and not two.
    EXPECT_GT(r.phase, -180.0);
    EXPECT_LE(r.phase, 180.0);
    EXPECT_NEAR(r.speed, advtest::kToneHz, 0.5);
    // The point without a channel got no cell.
    EXPECT_FALSE(k2200::is_valid_value(stored.GetReading(0, 1).amplitude));
    EXPECT_EQ(w->AmplitudeEntries()[0]->GetText().empty(), false);
    a.rig.Snapshot("advbal_measured.png");
}

TEST(AdvBalancerCommands, MeasuringTurnsTheInstrumentKeysOff) {
    // The same generator job as in the tone test, with other instrument settings that switch the
    // hardware keys on; the next line makes sure of it, as the key panel checks would mean nothing
    // otherwise.
    AdvRig a(advtest::generator_job(), advtest::generator_settings(2), advtest::write_generator_rotor(0.0));
    ASSERT_TRUE(HardwareKeyMode);
    ASSERT_NE(a.Open(), nullptr);
    KeyPanel& keys = KeyPanel::Global();
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEnter));
    measure_run_zero(a, [&] {
        // The casts give the list one element type, since the named keys are not plain ints.
        for (int k : {1, 2, 6, 8, int(KeyPanel::kUp), int(KeyPanel::kDown)}) {
            SCOPED_TRACE(k);
            EXPECT_FALSE(keys.IsKeyIndexEnabled(k));
        }
        EXPECT_EQ(keys.GetKeyCaption(0), texts::Buttons.Stop);
        // Escape must stay on, as it is the key with which measure_run_zero() stops the
        // measurement.
        EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEsc));
    });
    EXPECT_TRUE(k2200::is_valid_value(a.screen->Project().GetReading(0, 0).amplitude));
    // Stopped: editing and the menus come back.
    for (int k : {2, 6, 8}) EXPECT_TRUE(keys.IsKeyIndexEnabled(k)) << k;
}

// The phase is the angle between the tacho's trigger and the vibration's
// peak: counted with the rotation it is the tone's lead (the peak before the
// trigger counts positive), against the rotation its lag. A tone started 90
// degrees further in its period peaks a quarter turn earlier: +90 with the
// rotation, -90 against it.
TEST(AdvBalancerCommands, ShiftedToneMovesThePhaseByTheProjectsCounting) {
    // The first case is the reference. The second changes the tone alone, the third also the
    // counting, so a slip in either can be told apart.
    struct Case {
        double toneDegrees;
        bool against;
    } cases[] = {{0.0, false}, {90.0, false}, {90.0, true}};
    std::vector<double> phases;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toneDegrees << (c.against ? " against" : " with"));
        AdvRig a(advtest::generator_job(), advtest::generator_settings(0), advtest::write_generator_rotor(c.toneDegrees));
        // A project without runs takes the instrument's counting on opening.
        InstrumentGlobals::Global().SetAnglesCounting(c.against);
        AdvBalancerWnd* w = a.Open();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(a.screen->Project().GetSettings().phaseSignFlag, c.against ? 1u : 0u);
        measure_run_zero(a);
        // Set back before the checks that can leave the test, because the setting is shared by the
        // whole program.
        InstrumentGlobals::Global().SetAnglesCounting(false);
        const k2200::AdvBalancerReading r = advtest::read_adv_project("Rotor").GetReading(0, 0);
        ASSERT_TRUE(k2200::is_valid_value(r.phase));
        // The position in this list is the position in the cases. A missing phase leaves the test
        // above, so the comparisons after the loop find all three values.
        phases.push_back(r.phase);
    }
    // 1 degree: a clean tone at the tacho's own frequency; the phases found
    // here lie within a thousandth of a degree of the quarter turn.
    const auto turned = [](double from, double to) { return k2200::wrap_phase_degrees(to - from); };
    // Only differences are compared, so a constant offset between tone and trigger does not
    // matter. The wrap is needed where the two phases lie on either side of half a turn: from 170
    // to -100 is -270, wrapped to 90.
    EXPECT_NEAR(turned(phases[0], phases[1]), 90.0, 1.0) << testing::PrintToString(phases);
    // Against the rotation the unshifted tone would read -phases[0].
    EXPECT_NEAR(turned(-phases[0], phases[2]), -90.0, 1.0) << testing::PrintToString(phases);
}

TEST(AdvBalancerCommands, CellsOfTheCurrentGroupOnly) {
    k2200::AdvBalancerProject p = model_project(1, 4, 0);
    k2200::AdvBalancerSettings s = p.GetSettings();
    // A point with channel -1 has no channel that could repeat, so C stays in the first group. D
    // repeats channel 0 and opens the next one.
    s.channels = {0, 1, -1, 0};
    s.averages = 8;
    s.resolution = 6;
    s.sampling = 1;
    p.SetSettings(s);
    AdvRig a(p);
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    // Group A..C (C has no channel), then D.
    ASSERT_EQ(w->GroupFrom(), 0u);
    ASSERT_EQ(w->GroupTo(), 3u);
    std::vector<k2200::DataBuffer*> cells = w->GetMeasList();
    // Three points in the group but two cells, as C has nothing to measure.
    ASSERT_EQ(cells.size(), 2u);
    for (size_t i = 0; i < cells.size(); ++i) {
        const k2200::DataCellTypeParam& params = cells[i]->Item().Cell().typeParam;
        EXPECT_EQ(params.type, k2200::DataType::Aps);
        ASSERT_NE(params.GetChannel1(), nullptr);
        // The index can stand for the channel because A and B use channels 0 and 1 in this order.
        EXPECT_EQ(*params.GetChannel1(), i);
        EXPECT_EQ(*params.GetAvgNum(), 8u);
        EXPECT_EQ(*params.GetResolution(), 6u);
        const auto* aps = params.Member<k2200::ApsParams>();
        ASSERT_NE(aps, nullptr);
        EXPECT_FLOAT_EQ(aps->fmax, 6400.0f);
        EXPECT_FLOAT_EQ(aps->order, 1.0f);
    }
    // The shift key's next group, D, measures its one channel.
    w->Shift();
    ASSERT_EQ(w->GroupFrom(), 3u);
    cells = w->GetMeasList();
    ASSERT_EQ(cells.size(), 1u);
    ASSERT_NE(cells[0]->Item().Cell().typeParam.GetChannel1(), nullptr);
    EXPECT_EQ(*cells[0]->Item().Cell().typeParam.GetChannel1(), 0u);
    w->OnMeasStopped();
}

// ---- report and random case ----

TEST(AdvBalancerCommands, ReportMenuWritesTheTextFile) {
    AdvRig a(model_project(1, 2, 2));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    const fs::path disc = fs::path(AppPaths::DataDir()).parent_path() / "disc";
    fs::create_directories(disc);
    k2200::set_instrument_disc_folder(disc.string());
    ASSERT_TRUE(a.rig.ChooseMenuEntry(*a.screen, 0x74, AdvBalancerWnd::kMenuReport));
    // Set back before the checks, so a failing one does not leave the folder in place for the
    // following tests.
    k2200::set_instrument_disc_folder({});
    const std::string path = (disc / AdvBalancerWnd::kReportFolder / "Rotor.txt").string();
    ASSERT_TRUE(fs::exists(path));
    // Opened as binary so that the line ends arrive as they were written; text mode on Windows
    // would turn \r\n into \n and the comparisons below would fail.
    std::ifstream f(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), {});
    // Looking backwards from position 0 can match only at the very start, so this checks the
    // beginning of the file without searching the rest. The date that follows changes and is left
    // out.
    EXPECT_EQ(bytes.rfind("Name: Rotor\r\nDate,time: ", 0), 0u) << bytes;
    // The correction weight was calculated on opening from the initial run and the trial run,
    // without a key pressed here.
    EXPECT_NE(bytes.find("Correction Weight 1\r\n"), std::string::npos);
    EXPECT_EQ(a.BoxCaptions(), std::vector<std::string>{
                                   k2200::format(texts::BalancerProtocol.Saved.c_str(),
                                                 texts::MenuBalancer.BalancingReport.c_str())});
}

TEST(AdvBalancerCommands, RandomCaseFillsRunsAndStartsTheCalculation) {
    AdvRig a(model_project(2, 3, 0));
    AdvBalancerWnd* w = a.Open();
    ASSERT_NE(w, nullptr);
    w->GenerateRandomCase();
    EXPECT_TRUE(w->IsCalculating());
    ASSERT_NE(w->Harness(), nullptr);
    const k2200::AdvBalancerProject& p = a.screen->Project();
    // One initial run and one trial run for each of the two planes; the project had no runs
    // before.
    ASSERT_EQ(p.RunCount(), 3u);
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t i = 0; i < 3; ++i) {
            const k2200::AdvBalancerReading x = p.GetReading(r, i);
            EXPECT_GE(x.amplitude, 1.0);
            EXPECT_LE(x.amplitude, 10.0);
            EXPECT_EQ(x.amplitude, std::round(x.amplitude));
            EXPECT_GE(x.phase, 0.0);
            // The phases are generated from 0 to 360 and not wrapped to half a turn as typed and
            // measured ones are.
            EXPECT_LE(x.phase, 360.0);
            EXPECT_DOUBLE_EQ(x.speed, 50.0);
        }
    for (uint32_t k = 0; k < 2; ++k) EXPECT_DOUBLE_EQ(p.GetTrialWeight(k).magnitude, 100.0);
    a.WaitIdle();
    // The verifier compared and went.
    EXPECT_EQ(w->Harness(), nullptr);
    // The same seed gives the same case.
    const k2200::AdvBalancerReading first = a.screen->Project().GetReading(0, 0);
    // The first reading was copied before, as this call overwrites the runs in the project. The
    // seed service gives the same number again, so the amplitude must come out equal.
    w->GenerateRandomCase();
    EXPECT_EQ(a.screen->Project().GetReading(0, 0).amplitude, first.amplitude);
    a.WaitIdle();
}

} // namespace
