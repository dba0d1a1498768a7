// The profile list (fill, create by name, delete with F3), power off and log
// off from a screen, and the about command's repair requests.
#include <gtest/gtest.h>

#include "settings/startup/ExitActions.h"
#include "tests/support/ExitRequests.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ProfilesSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "system/utils/UserPrompt.h"
#include "tests/app/ScreenRig.h"
#include "tests/app/ServicesSupport.h"
#include "tests/support/AppLogCapture.h"
#include "ui/lists/SelectList.h"
#include "ui/utils/WindowHelpers.h"

namespace {

using servicestest::PlainScreen;
using servicestest::ScriptedPrompt;
using k2200::texts::Profiles;

class ProfileList : public ::testing::Test {
protected:
    // Leaves list 2 open but unfilled; each test sets the current profile it needs and then fills
    // the list itself.
    void SetUp() override {
        profiles = rig.Dir().File("profiles");
        k2200::make_dirs(profiles);
        SettingsStore::Global().Open(rig.Dir().File("QR7.cfg"), profiles);
        SettingsStore::Global().SetProfileName({});
        // The files are created out of order to show that the list sorts them. ".hidden" lacks the
        // .cfg ending and so keeps its whole name, and the folder made next must not be listed.
        for (const char* name : {"b.cfg", "a.cfg", ".hidden"}) k2200::create_new_file(k2200::path_join(profiles, name));
        k2200::make_dir(k2200::path_join(profiles, "folder"));
        auto screen = std::make_unique<PlainScreen>();
        // The rig owns the screen; this pointer is valid only while the screen stays the shown
        // one.
        s = screen.get();
        rig.Show(std::move(screen));
        s->OpenList2(6);
    }
    // The store is process-wide, so a profile name left set would carry over into the next test.
    void TearDown() override { SettingsStore::Global().SetProfileName({}); }
    std::vector<std::pair<int, std::string>> Entries() const {
        std::vector<std::pair<int, std::string>> out;
        for (unsigned i = 0; i < s->List2()->GetCount(); ++i)
            out.emplace_back(s->List2()->GetCellId(i), s->List2()->GetCellText(i));
        return out;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void Select(const std::string& text) { ASSERT_TRUE(s->List2()->SelectCellByText(text)); }

    apptest::ScreenRig rig{0};
    ScriptedPrompt prompt;
    PlainScreen* s = nullptr;
    std::string profiles;
};

TEST_F(ProfileList, WithoutACurrentProfileFactoryIsSelected) {
    s->FillProfileList();
    // The ids tell the kinds of entry apart: 2 saves as a new profile, 3 is the factory one and 4
    // a stored profile. An entry with id 1, which saves to the current profile, comes first when
    // there is one.
    EXPECT_EQ(Entries(), (std::vector<std::pair<int, std::string>>{
                             {2, Profiles.SaveSettingsAsNew}, {3, Profiles.Factory}, {4, ".hidden"}, {4, "a"}, {4, "b"}}));
    EXPECT_EQ(s->List2()->GetCurCellId(), 3);
}

TEST_F(ProfileList, CurrentProfileOfferedAndSelected) {
    SettingsStore::Global().SetProfileName("b");
    s->FillProfileList();
    // The five entries of the list without a current profile, plus the one that saves to "b".
    ASSERT_EQ(s->List2()->GetCount(), 6u);
    EXPECT_EQ(s->List2()->GetCellId(0), 1);
    EXPECT_NE(s->List2()->GetCellText(0).find("b"), std::string::npos);
    EXPECT_EQ(s->List2()->GetCurCellText(), "b");
    EXPECT_EQ(s->List2()->GetCurCellId(), 4);
}

TEST_F(ProfileList, NewProfileNameAskedAgainUntilItIsFree) {
    // One entry for each outcome: the first is refused for its form, the second because a.cfg
    // exists, and the third is accepted with its trailing blanks cut off.
    prompt.entries = {"bad.name", "a", "fresh  "};
    EXPECT_EQ(s->SaveSettingsAsNewProfile(), "fresh");
    EXPECT_TRUE(k2200::is_file(k2200::path_join(profiles, "fresh.cfg")));
    ASSERT_EQ(prompt.shown.size(), 3u);
    EXPECT_EQ(prompt.shown[0], std::make_pair(Profiles.ProfileCouldNotBeCreated, k2200::texts::Messages.WrongName));
    EXPECT_EQ(prompt.shown[1], std::make_pair(Profiles.ProfileCouldNotBeCreated, Profiles.ProfileAlreadyExists));
    EXPECT_EQ(prompt.shown[2].first, Profiles.SettingsSaved);
    // The entry opens again with what was typed; at most 49 characters.
    ASSERT_EQ(prompt.edits.size(), 3u);
    EXPECT_EQ(prompt.edits[1].second, "bad.name");
    EXPECT_EQ(prompt.lengths[0], 49);
    // Cancelled at once: nothing saved.
    prompt.entries.clear();
    // With no scripted entries left the prompt counts as cancelled, and the empty name reports
    // that.
    EXPECT_EQ(s->SaveSettingsAsNewProfile(), "");
}

TEST_F(ProfileList, F3DeletesAStoredProfileTheCurrentOneIncluded) {
    SettingsStore::Global().SetProfileName("b");
    s->FillProfileList();
    Select("b");
    // No: nothing happens, the key is taken.
    prompt.answers = {false};
    EXPECT_TRUE(s->OnList2F3Key());
    EXPECT_TRUE(k2200::is_file(k2200::path_join(profiles, "b.cfg")));
    prompt.answers = {true};
    EXPECT_TRUE(s->OnList2F3Key());
    EXPECT_FALSE(k2200::path_exists(k2200::path_join(profiles, "b.cfg")));
    // Deleting the current profile also clears its name, which is why the entry with id 1
    // disappears below.
    EXPECT_EQ(SettingsStore::Global().profileName, "");
    EXPECT_EQ(s->List2()->GetCellId(0), 2);   // no "save to" entry any more
    EXPECT_EQ(s->List2()->GetCurCellText(), "a");   // the last entry now
    // The fixed entries are never deleted, and no question is asked.
    Select(Profiles.Factory);
    const size_t asked = prompt.questions.size();
    EXPECT_TRUE(s->OnList2F3Key());
    EXPECT_EQ(prompt.questions.size(), asked);
    // Two of the six entries are gone: "b" itself and the one that saved to it.
    EXPECT_EQ(s->List2()->GetCount(), 4u);
}

// A main window that only counts WM_CLOSE.
class CloseCounter : public plat::Window {
public:
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
        if (msg == plat::WM_CLOSE) {
            ++closes;
            // Not handed to the base class, so a close request is counted and has no other effect.
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
    int closes = 0;
};

class PowerOff : public ::testing::Test {
protected:
    void SetUp() override {
        ClearExitRequests();
        saved = InstrumentGlobals::Global().virtualUseWindow;
        // The question is asked only in this state; the desktop test below switches it and expects
        // none.
        InstrumentGlobals::Global().virtualUseWindow = false;   // full screen
        rig.Show(std::make_unique<PlainScreen>());
        counter.Create(nullptr, {0, 0, 1, 1}, 0);
        // Close requests now go to the counter and not to the rig's own main window.
        utils::SetMainWindow(&counter);
    }
    void TearDown() override {
        // The global pointer goes back to the rig's window before the counter is destroyed, so it
        // does not refer to a dead window in between.
        utils::SetMainWindow(&rig.Main());
        counter.Destroy();
        InstrumentGlobals::Global().virtualUseWindow = saved;
        ClearExitRequests();
    }
    apptest::ScreenRig rig{0};
    ScriptedPrompt prompt;
    testsupport::AppLogCapture log;
    CloseCounter counter;
    bool saved = false;
};

TEST_F(PowerOff, NoLeavesTheProgramRunningWithoutALogLine) {
    prompt.answers = {false};
    rig.Current()->PowerOff(false);
    // A close that was only posted would show up here; without pumping, a count of zero would
    // prove nothing.
    rig.Pump();
    EXPECT_EQ(prompt.questions, (std::vector<std::string>{k2200::texts::Messages.PowerOffQuestion}));
    EXPECT_EQ(counter.closes, 0);
    EXPECT_FALSE(log.Contains("User Exit"));
}

TEST_F(PowerOff, LogOffLogsAndClosesTheMainWindow) {
    prompt.answers = {true};
    // The argument chooses between the two exits: true asks the log-off question and sets
    // LogOffRequested, false asks about power off.
    rig.Current()->PowerOff(true);
    rig.Pump();
    EXPECT_EQ(prompt.questions, (std::vector<std::string>{k2200::texts::Messages.LogOffQuestion}));
    EXPECT_TRUE(log.Contains("User Exit (logoff = 1)"));
    EXPECT_TRUE(LogOffRequested);
    EXPECT_EQ(counter.closes, 1);
}

TEST_F(PowerOff, OnTheDesktopWithoutAQuestion) {
    InstrumentGlobals::Global().virtualUseWindow = true;
    InstrumentGlobals::Global().virtualPowerOff = false;
    rig.Current()->PowerOff(false);
    rig.Pump();
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_TRUE(log.Contains("User Exit (logoff = 0)"));
    EXPECT_EQ(counter.closes, 1);
}

} // namespace
