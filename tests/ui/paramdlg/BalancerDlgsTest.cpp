/*
 * Checks the balancer's basic, rotor and units dialogs by opening them with scripted keys and
 * comparing rows, choices and stored settings. The kind of rotor arrangement decides which rows
 * appear, and changing the number of planes changes the kind in turn. Typed values go through the
 * dialogs' range and unit handling before they reach the settings, so the tests compare the shown
 * text with the stored number. The opener functions are run twice with the same keys except the
 * last, to separate cancel from OK.
 */
#include "ui/paramdlg/BalancerDlgs.h"

#include <memory>
#include <string>
#include <vector>

#include "settings/instrument/Instrument.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"

namespace {

using k2200::BalancerSettings;
using k2200::PlaneMapEntry;

// Notes every arrangement it is asked to draw; shows only the overhung kinds.
class RecordingPicture : public BalancerPictureWnd {
public:
    // Both pointers refer to variables of the test and are not owned here. The dialog takes over
    // the picture, so those variables must be declared before the dialog in order to outlive it.
    explicit RecordingPicture(std::vector<uint32_t>* kinds, bool* visible) : kinds_(kinds), visible_(visible) {}
    void Redraw(const BalancerSettings& s) override {
        kinds_->push_back(s.kind);
        last_ = s.kind;
    }
    // The answer depends on the kind drawn last, so it is meaningful for a new selection only
    // after Redraw() has been called with it.
    bool NothingToShow() const override { return last_ != 1 && last_ != 6; }
    void Show(bool visible) override { *visible_ = visible; }

private:
    std::vector<uint32_t>* kinds_;
    bool* visible_;
    // Starts at the undefined kind, so the picture counts as empty until something else is drawn.
    uint32_t last_ = 4;
};

class BalancerDlgsTest : public paramdlgtest::ParamDlgTest {
protected:
    static BalancerSettings Kind(uint32_t kind) {
        BalancerSettings s;
        s.kind = kind;
        return s;
    }
    // Passes two plane entries even for one-plane kinds; the rows are then decided by the settings
    // alone and not by the length of the plane list.
    paramdlgtest::Rows Basic(const BalancerSettings& s) {
        BalBasicDialog dlg;
        dlg.SetData(s, {PlaneMapEntry{}, PlaneMapEntry{}});
        return RowsAtOpen(dlg);
    }
    uitest::GlobalsScope keep;
    paramdlgtest::OneBoardScope board;
};

TEST_F(BalancerDlgsTest, BasicRowsFollowKindAndCorrectionWeights) {
    StartDialogs();
    BalancerSettings sliding = Kind(0);
    // Equal weights on kind 0 replace rows 124 and 135 by the single row 127, as the last case
    // below shows against "intermediate rotor".
    sliding.correctionMethod = k2200::kCorrectionEqualWeights;
    struct Case {
        const char* what;
        BalancerSettings settings;
        std::vector<int> ids;
    };
    // Two-plane kinds add 120, a second 124 and 136. Row 123 appears for kinds 0 and 6, but not
    // for 3 and 4.
    const Case cases[] = {
        {"one plane, undefined", Kind(4), {117, 121, 122, 119, 126, 124, 135, 129, 137, 144, 128, 0}},
        {"intermediate rotor", Kind(0), {117, 121, 123, 122, 119, 126, 124, 135, 129, 137, 144, 128, 0}},
        {"two outside rotors", Kind(3), {117, 121, 122, 119, 120, 126, 124, 124, 135, 136, 129, 137, 144, 128, 0}},
        {"overhung, two planes", Kind(6), {117, 121, 123, 122, 119, 120, 126, 124, 124, 135, 136, 129, 137, 144, 128, 0}},
        {"sliding blocks", sliding, {117, 121, 123, 122, 119, 126, 127, 129, 137, 144, 128, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Basic(c.settings).ids, c.ids);
    }
    // Both trial weight rows carry id 124, so only the label tells the planes apart; index 7 is
    // the second of them.
    const paramdlgtest::Rows two = Basic(Kind(3));
    EXPECT_EQ(two.labels[2], "Rotation (Plane 1)");
    EXPECT_EQ(two.labels[3], "Point A Channel");
    EXPECT_EQ(two.labels[7], "Remove Trial Weight (Plane 2)");
    EXPECT_EQ(two.values, (std::vector<std::string>{"2", "2 outside rotors", "undef", "1", "1", "add (mount)", "yes",
                                                    "yes", "not used", "not used", "single", "off", "Speed / 4",
                                                    "standard", ""}));
}

// Kinds 0 and 2, 1 and 3, and 4 and 5 turn into each other as the number of planes changes. Kind 6
// has no such partner: it drops to 4, and 4 goes up to 5.
TEST_F(BalancerDlgsTest, ChangingThePlanesMovesTheKind) {
    StartDialogs();
    struct Case {
        uint32_t kind;
        int steps;
        uint32_t becomes;
    };
    // Planes choices: 1, 2.
    const Case cases[] = {{3, -1, 1}, {2, -1, 0}, {5, -1, 4}, {6, -1, 4}, {0, 1, 2}, {1, 1, 3}, {4, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BalancerSettings s = Kind(c.kind);
        // One bit for each plane: 3 means that both trial weights stay. Going down to one plane
        // must clear bit 2, or a weight would stay recorded for a plane that no longer exists.
        s.trialMassKept = 3;
        std::vector<PlaneMapEntry> planes(2);
        BalBasicDialog dlg;
        dlg.SetData(s, planes);
        EXPECT_TRUE(ChooseIn(dlg, 0, c.steps));
        EXPECT_EQ(dlg.GetResult().kind, c.becomes);
        if (c.steps < 0) {
            EXPECT_EQ(dlg.GetResult().trialMassKept & 2, 0) << "plane 2's trial weight is removed";
        }
    }
}

TEST_F(BalancerDlgsTest, TypedComponentsAndAveragesAreKeptInTheirRange) {
    StartDialogs();
    struct Typed {
        int row;
        const char* text;
        int stored;
    };
    // A number beyond the byte, or no whole number, is refused: the field keeps its 0 (or 1).
    const Typed cases[] = {{BalBasicDialog::kComponents1, "2", 0},   {BalBasicDialog::kComponents1, "7", 7},
                           {BalBasicDialog::kComponents1, "300", 0}, {BalBasicDialog::kComponents1, "-4", 0},
                           {BalBasicDialog::kComponents1, "259", 0}, {BalBasicDialog::kComponents2, "1", 1},
                           {BalBasicDialog::kComponents2, "1000", 0}, {BalBasicDialog::kComponents1, "1.2e1", 12},
                           {BalBasicDialog::kComponents1, "7.5", 0}, {BalBasicDialog::kAverages, "0", 1},
                           {BalBasicDialog::kAverages, "abc", 1},     {BalBasicDialog::kAverages, "64", 64}};
    // 259 is a telling case: cut down to a byte it would become 3 (259 - 256) and look like a
    // plausible count, so the range has to be checked before the value is narrowed. "1.2e1" passes
    // because its value is the whole number 12.
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        BalBasicDialog dlg;
        dlg.SetData(Kind(3), {PlaneMapEntry{}, PlaneMapEntry{}});
        TypeInto(dlg, c.row, c.text);
        const BalancerSettings& s = dlg.GetResult();
        // Picks the one field the typed row belongs to; the averages are stored in settingC.
        const int stored = c.row == BalBasicDialog::kComponents1   ? s.plane1Positions
                           : c.row == BalBasicDialog::kComponents2 ? s.plane2Positions
                                                                   : static_cast<int>(s.settingC);
        EXPECT_EQ(stored, c.stored);
    }
    // A chosen number of averages replaces a larger one typed before.
    BalBasicDialog dlg;
    // With one plane the averages are row 8; the extra rows of kind 3 would move them to row 11.
    dlg.SetData(Kind(4), {PlaneMapEntry{}});
    TypeInto(dlg, BalBasicDialog::kAverages, "64");
    std::vector<std::string> shown;
    EXPECT_TRUE(ChooseIn(dlg, 8, -5, [&] { shown = RowsOf(dlg).values; }));  // user -> 2
    EXPECT_EQ(dlg.GetResult().settingC, 2u);
    EXPECT_EQ(shown[8], "2");
}

TEST_F(BalancerDlgsTest, PicturePreviewsTheSelectedImageAndHidesWhenEmpty) {
    StartDialogs();
    std::vector<uint32_t> kinds;
    // Starts as true so that the first recorded false proves the dialog actually hid the picture.
    bool visible = true;
    BalBasicDialog dlg;
    dlg.SetData(Kind(4), {PlaneMapEntry{}}, std::make_unique<RecordingPicture>(&kinds, &visible));
    std::vector<bool> seen;
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});  // Image: undef, intermediate, overhung
    Keys(50, {plat::VK_DOWN});
    // Kind 0 is selected here, which this picture treats as empty; the next Down reaches kind 1,
    // which it shows. Closing the list draws the unchanged kind 4 again and hides the picture.
    script.At(70, [&] { seen.push_back(visible); });
    Keys(80, {plat::VK_DOWN});
    script.At(100, [&] { seen.push_back(visible); });
    Keys(110, {plat::VK_LEFT});  // closes the list: back to the settings
    script.At(130, [&] {
        seen.push_back(visible);
        Key(plat::VK_ESCAPE);
    });
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(dlg.GetResult().kind, 4u) << "a preview changes nothing";
    // Only the last three drawings are compared, so the number of drawings made while the dialog
    // opens does not matter.
    const std::vector<uint32_t> tail(kinds.end() - 3, kinds.end());
    EXPECT_EQ(tail, (std::vector<uint32_t>{0, 1, 4}));

    BalBasicDialog standIn;
    // No picture is passed this time, so the dialog has to manage with its own default.
    standIn.SetData(Kind(1), {PlaneMapEntry{}});
    EXPECT_EQ(RowsAtOpen(standIn).ids.front(), 117) << "the stand-in has nothing to show and nothing breaks";
}

TEST_F(BalancerDlgsTest, RotorRowsUnitsAndPermissibleUnbalance) {
    StartDialogs();
    k2200::ProjectBalancer job;
    // A reference into the job: the assignments below change the settings that SetData(job) is
    // given, and the zeros set further down reach the second dialog in the same way.
    BalancerSettings& s = job.GetSettings();
    s.kind = 3;
    s.speedUnit = k2200::kRPM;
    s.rotorMassUnit = k2200::kKg;
    s.radiusUnit = k2200::kMm;
    s.unbalanceUnit = k2200::kGm;
    s.rotorMass = 100.0;
    s.radius1 = 250.0;
    s.qualityGrade = 6.3;
    // Speed is stored in Hz whatever unit is shown: 25 Hz x 60 appears as 1500 RPM.
    s.nominalSpeed = 25.0;
    BalRotorDialog dlg;
    dlg.SetData(job);
    paramdlgtest::Rows rows = RowsAtOpen(dlg);
    EXPECT_EQ(rows.ids, (std::vector<int>{148, 145, 146, 147, 149, 0}));
    EXPECT_EQ(rows.labels[0], "Operating Speed [RPM]");
    EXPECT_EQ(rows.labels[3], "Correction Radius [mm] (Plane 2)");
    // The second radius was never set, so its row shows the 250 of plane 1.
    EXPECT_EQ(rows.values, (std::vector<std::string>{"1500", "100", "250", "250", "G 6.3", ""}));
    // 6.3 mm/s / (2 pi 25 Hz) x 100 kg = 4.01 g.m
    EXPECT_EQ(rows.units[4], "Perm. Unbalance: 4.01 g\u22C5m") << "in the unbalance unit";
    EXPECT_EQ(ChoicesOf(dlg, 4).size(), 12u);

    // Typed in the shown unit, stored in Hz; "as plane 1" stores 0.
    TypeInto(dlg, BalRotorDialog::kSpeed, "-3000");
    // The sign is dropped and the shown unit converted back: 3000 RPM / 60 = 50 Hz.
    EXPECT_DOUBLE_EQ(dlg.GetResult().nominalSpeed, 50.0);
    TypeInto(dlg, BalRotorDialog::kRadius2, "300");
    EXPECT_DOUBLE_EQ(dlg.GetResult().radius2, 300.0);
    // One step back from the typed radius lands on "as plane 1". The stored 0 is a marker for that
    // choice, not a radius of zero.
    EXPECT_TRUE(ChooseIn(dlg, 3, -1));
    EXPECT_DOUBLE_EQ(dlg.GetResult().radius2, 0.0);
    TypeInto(dlg, BalRotorDialog::kGrade, "16");
    EXPECT_EQ(RowsAtOpen(dlg).values[4], "G 16");

    // Zero stands for "not set" in these three fields: the speed then shows that it follows the
    // balancing speed, while mass and grade show a dash.
    s.qualityGrade = 0.0;
    s.rotorMass = 0.0;
    s.nominalSpeed = 0.0;
    BalRotorDialog unset;
    unset.SetData(job);
    rows = RowsAtOpen(unset);
    EXPECT_EQ(rows.values[0], "same as balancing speed");
    EXPECT_EQ(rows.values[1], "-");
    EXPECT_EQ(rows.values[4], "-");
    EXPECT_EQ(rows.units[4], "") << "no permissible unbalance without a grade";
}

// The flag given to SetData() selects the row set: false gives four unit rows and "Save", true
// gives seven unit rows before the last one.
TEST_F(BalancerDlgsTest, UnitsRowsAndAmplitudeChoicesByUnitsType) {
    StartDialogs();
    BalUnitsDialog advanced;
    advanced.SetData(BalancerSettings(), false);
    EXPECT_EQ(RowsAtOpen(advanced).labels, (std::vector<std::string>{"Amplitude", "Detect Type", "Speed", "Mass", "Save"}));
    BalUnitsDialog screen;
    screen.SetData(BalancerSettings(), true);
    EXPECT_EQ(RowsAtOpen(screen).ids, (std::vector<int>{138, 130, 139, 140, 141, 142, 143, 0}));

    InstrumentGlobals::Global().unitsType = 1;
    EXPECT_EQ(ChoicesOf(screen, 0), (std::vector<std::string>{"g", "ips", "mil"}));
    // Changed while the same dialog object is in use: the amplitude choices are worked out from
    // the running units type when asked for, not fixed by SetData().
    InstrumentGlobals::Global().unitsType = 2;
    EXPECT_EQ(ChoicesOf(screen, 0).size(), 7u);
    EXPECT_EQ(ChoicesOf(screen, 1), (std::vector<std::string>{"RMS", "0-P", "P-P"}));

    // Speed unit: RPM (current) -> Hz.
    BalancerSettings copy;
    const BalancerSettings before = copy;
    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});
    Keys(60, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(110, {plat::VK_ESCAPE});
    EXPECT_EQ(RunBalUnitsDialog(copy, true), 0);
    EXPECT_TRUE(copy == before) << "unchanged after cancel";
    // The same keys as before except for the last: Left closes with OK, so the speed unit chosen
    // in the list is now handed back.
    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});
    Keys(60, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(110, {plat::VK_LEFT});
    EXPECT_EQ(RunBalUnitsDialog(copy, true), 1);
    EXPECT_TRUE(copy.speedUnit == k2200::kHz);
}

TEST_F(BalancerDlgsTest, BasicOpenerHandsBackSettingsAndPlanesOnlyOnOk) {
    StartDialogs();
    BalancerSettings settings = Kind(4);
    // A default entry has channel 0, which the dialog shows as "1". One step down in the list
    // therefore stores 1.
    std::vector<PlaneMapEntry> planes(1);
    const BalancerSettings before = settings;
    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});  // Point Channel
    Keys(70, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(120, {plat::VK_ESCAPE});
    EXPECT_EQ(RunBalBasicDialog(settings, planes), 0);
    EXPECT_TRUE(settings == before);
    // Settings and planes are separate outputs, so cancel is checked on both.
    EXPECT_EQ(planes[0].channel, 0);
    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});
    Keys(70, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(120, {plat::VK_LEFT});
    EXPECT_EQ(RunBalBasicDialog(settings, planes), 1);
    EXPECT_EQ(planes[0].channel, 1);
}

} // namespace
