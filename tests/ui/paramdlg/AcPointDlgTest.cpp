/*
 * Runs the dialog for sensor, bearing and ISO parameters on a scripted desktop and checks its
 * rows, their texts, the effect of typed and chosen values, and the sensor files it reads and
 * writes. A test hands records to the dialog, schedules keys, runs the modal loop and reads the
 * edited copies back. Steps made with Step belong to the next call of Run, so they must be
 * scheduled before it; helpers that use the script directly go with a plain DoModal. Units, angle
 * range, recent bearings and the bearing source are global, so the fixture resets them after each
 * test.
 */
#include "ui/paramdlg/AcPointDlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/json/JsonFile.h"
#include "core/units/UnitTable.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "settings/instrument/BearingDatabaseSource.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/support/EditStates.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/WirelessDeviceFiles.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/widgets/HelperWindow.h"

namespace {

using k2200::BearingParams;
using k2200::IsoMachineClass;
using k2200::Sensor;
using D = AcPointDialog;

// Two bearings stand in for the database.
class TwoBearings : public BearingDatabaseSource {
public:
    TwoBearings() {
        for (const char* name : {"6204", "6310"}) {
            k2200::BearingRecord r;
            r.name = name;
            // The second character picks the ball count: "6204" gets 8 and "6310" gets 9. The
            // diameters are the same for both, so the count is what proves which record was taken.
            r.ballCount = name[1] == '2' ? 8 : 9;
            r.ballDiameter = 7.9;
            r.pitchDiameter = 33.5;
            records_.push_back(r);
        }
    }
    int ErrorCode() override { return 0; }
    std::string ErrorText(int code) const override { return std::to_string(code); }
    // Has to list the same names as the constructor stores, so that FindByName finds a record for
    // each name offered.
    std::vector<std::string> Names() override { return {"6204", "6310"}; }
    // Returns a pointer into records_, which stays valid because the vector is not changed after
    // construction. An unknown name gives null.
    const k2200::BearingRecord* FindByName(std::string_view name) override {
        for (const auto& r : records_)
            if (r.name == name) return &r;
        return nullptr;
    }

private:
    std::vector<k2200::BearingRecord> records_;
};

class AcPointDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    void TearDown() override {
        // These settings outlive a test, and a value left behind would change the captions or
        // choices in the next one. They are reset before the base class takes the desktop down.
        Instrument::Global().recentBearings.clear();
        InstrumentGlobals::Global().unitsType = 0;
        InstrumentGlobals::Global().phaseRange = 0;
        bearing_database_source().Set(nullptr);
        paramdlgtest::ParamDlgTest::TearDown();
    }
    // Runs the next dialog; steps scheduled with Step act only while it runs,
    // so that a case which ends early leaves nothing for the next one.
    bool Run(D& dlg) {
        // Raised before the loop starts, so that it equals the number which Step stored in
        // advance.
        ++run_;
        running_ = true;
        const bool ok = dlg.DoModal();
        // From here on leftover steps of this run do nothing, even if another loop goes on
        // processing the script.
        running_ = false;
        return ok;
    }
    void Step(std::uint32_t at, std::function<void()> step) {
        // Binds the step to the run that follows. In a new fixture run_ is 0, so the step stores 1
        // and Run raises run_ to 1 before its loop begins.
        const int run = run_ + 1;
        // run and step are captured by value because the script calls the lambda after this method
        // has returned.
        script.At(at, [this, run, step] {
            // Both tests are needed: running_ stops the step between runs and in a plain DoModal,
            // run_ stops it in a later Run. Steps often refer to locals of a block that has ended
            // by then.
            if (running_ && run_ == run) step();
        });
    }
    void StepKey(std::uint32_t at, int vk) {
        Step(at, [this, vk] { Key(vk); });
    }
    // Answers the message box that has the focus with bit and records it.
    void StepAnswer(std::uint32_t at, int bit) {
        Step(at, [this, bit] {
            // The cast gives null when nothing or another window has the focus, so an answer for a
            // box that never came has no effect.
            if (auto* box = dynamic_cast<CMsgDlg*>(desktop->GetFocus())) {
                // Caption and text are joined with a bar, the form in which the tests compare
                // them, as in "Error|Sensitivity: invalid value".
                boxes.push_back(box->TitleStatic().GetWindowText() + "|" + box->TextStatic().GetWindowText());
                box->EndModalLoop(bit);
            }
        });
    }
    // The rows of a prepared dialog, read inside its loop; then Escape (twice
    // for a single row, whose list opened at once).
    paramdlgtest::Rows Shown(D& dlg) {
        paramdlgtest::Rows rows;
        // The rows are read while the loop runs and the dialog has its contents. The reference to
        // the local is good because Run returns before this method does.
        Step(5, [&] { rows = RowsOf(dlg); });
        StepKey(10, plat::VK_ESCAPE);
        // If the first Escape already ended the dialog, this step finds running_ false and does
        // nothing.
        StepKey(20, plat::VK_ESCAPE);
        Run(dlg);
        return rows;
    }
    // Opens the row at index, moves steps down in its choices and takes one;
    // then accepts with Left (answering boxes with Yes).
    void Choose(D& dlg, int index, int steps, std::uint32_t answerFrom = 200) {
        // One Down for each row above the wanted one, counted from the first row: index 3 gives
        // three Downs and then Right, on the fourth row.
        std::vector<int> keys(static_cast<size_t>(index), plat::VK_DOWN);
        keys.push_back(plat::VK_RIGHT);
        Keys(5, keys);
        script.At(100, [this, steps] {
            // The steps count from the entry that is selected when the list opens, not from the
            // top of the list.
            for (int i = 0; i < steps; ++i) Key(plat::VK_DOWN);
            Key(plat::VK_RETURN);
        });
        // Scheduled before the loop starts, since a box raised on accepting keeps control until it
        // is answered. Left comes at 150, ahead of the default answering time from 200 to 300.
        AnswerBoxes(answerFrom, answerFrom + 100, msgbits::kYes);
        Keys(150, {plat::VK_LEFT});
        // A plain DoModal is enough here because these keys went to the script directly. run_
        // stays as it is, so steps made with Step would not act in this loop.
        dlg.DoModal();
    }
    // Number of the latest run started by Run; Step adds one to it to name the next.
    int run_ = 0;
    bool running_ = false;

    static std::string Label(const paramdlgtest::Rows& rows, int id) {
        const auto it = std::find(rows.ids.begin(), rows.ids.end(), id);
        return it == rows.ids.end() ? "<none>" : rows.labels[static_cast<size_t>(it - rows.ids.begin())];
    }
    static std::string Value(const paramdlgtest::Rows& rows, int id) {
        const auto it = std::find(rows.ids.begin(), rows.ids.end(), id);
        return it == rows.ids.end() ? "<none>" : rows.values[static_cast<size_t>(it - rows.ids.begin())];
    }
    static std::string UnitText(const paramdlgtest::Rows& rows, int id) {
        const auto it = std::find(rows.ids.begin(), rows.ids.end(), id);
        return it == rows.ids.end() ? "<none>" : rows.units[static_cast<size_t>(it - rows.ids.begin())];
    }
    // A sensor that takes its signal from a device. Serial 0 counts as undefined: it is shown as
    // "undef" and accepting it raises a question.
    static Sensor Wireless(uint32_t serial) {
        Sensor s;
        s.sourceType = Sensor::kSourceDevice;
        s.sourceSerial = serial;
        return s;
    }
    // The diameters are round numbers in inches as well: 12.7 mm is 0.5 and 50.8 mm is 2, which
    // the imperial test uses.
    static BearingParams Geometry() {
        BearingParams b;
        b.kind = BearingParams::kKindGeometry;
        b.bearing.ballCount = 9;
        b.bearing.ballDiameter = 12.7;
        b.bearing.pitchDiameter = 50.8;
        b.bearing.contactAngle = 15;
        return b;
    }
};

TEST_F(AcPointDlgTest, RowsForEachRecordState) {
    StartDialogs();
    Sensor wired;
    Sensor displacement;
    displacement.unit = k2200::Unit::Make(k2200::kUnitMeter, kPrefixMicroIndex);
    BearingParams none, database;
    database.kind = BearingParams::kKindDatabase;
    database.bearing.name = "6204";
    IsoMachineClass undefinedIso, group2(2, 1);
    struct Case {
        const char* what;
        int setup;  // 0 point, 1 all sensors, 2 all bearings, 3 all ISO
        Sensor sensor;
        BearingParams bearing;
        IsoMachineClass iso;
        std::vector<int> ids;
    };
    // The ids are listed in display order and end with 0, the Save row. The pairs show what hides
    // a row: without an ISO group 95 is missing, without a bearing 97 is missing, and 98 to 101
    // appear for a bearing given by its geometry but not for one from the database.
    const Case cases[] = {
        {"wired point, acceleration", 0, wired, none, undefinedIso, {64, 71, 72, 28, 68, 74, 94, 96, 0}},
        {"displacement has a gap channel", 0, displacement, database, group2,
         {64, 71, 72, 28, 68, 74, 78, 94, 95, 96, 97, 0}},
        {"all sensors: no position, no gap", 1, displacement, none, undefinedIso, {64, 71, 72, 28, 68, 0}},
        {"wireless", 0, Wireless(5), Geometry(), undefinedIso, {64, 65, 66, 67, 68, 94, 96, 97, 98, 99, 100, 101, 0}},
        {"all bearings of no bearing", 2, wired, none, undefinedIso, {96, 0}},
        {"all ISO with a group", 3, wired, none, group2, {94, 95, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, since the setter that is called decides which groups of rows
        // exist.
        D dlg;
        if (c.setup == 0) dlg.SetPoint(c.sensor, c.bearing, c.iso);
        if (c.setup == 1) dlg.SetSensor(c.sensor);
        if (c.setup == 2) dlg.SetBearing(c.bearing);
        if (c.setup == 3) dlg.SetIso(c.iso);
        EXPECT_EQ(Shown(dlg).ids, c.ids);
    }
}

TEST_F(AcPointDlgTest, CaptionsAndValueTexts) {
    StartDialogs();
    // Shifts the displayed gap channel. It is global and not among the settings that TearDown
    // resets, so the test sets it back itself.
    InstrumentGlobals::Global().modulOffset = 1;
    Sensor s;
    s.unit = k2200::Unit::Make(k2200::kUnitMeter, kPrefixMilliIndex);
    s.name = "P1";
    s.sensorNumber = 4;
    s.angle = 45;
    s.dcChannel = 2;
    BearingParams b = Geometry();
    D dlg;
    dlg.SetPoint(s, b, IsoMachineClass(3, 0));
    const auto rows = Shown(dlg);
    // Put back as soon as the rows are read and before the first check, so that no failing check
    // can leave the offset behind.
    InstrumentGlobals::Global().modulOffset = 0;
    EXPECT_EQ(Label(rows, D::kSensitivity), "Sensitivity [mV / mm]");
    EXPECT_EQ(Value(rows, D::kSensitivity), "100");
    EXPECT_EQ(Value(rows, D::kType), "wired");
    EXPECT_EQ(Value(rows, D::kIcp), "on");
    EXPECT_EQ(Value(rows, D::kName), "P1 triax Y");
    EXPECT_EQ(Label(rows, D::kPosition), "Position [°]");
    EXPECT_EQ(Value(rows, D::kPosition), "45");
    EXPECT_EQ(Value(rows, D::kGapChannel), "7") << "offset 1 x 4 + channel 2 + 1";
    EXPECT_EQ(Value(rows, D::kIsoGroup), "3");
    EXPECT_EQ(Value(rows, D::kIsoFoundation), "rigid");
    EXPECT_EQ(Value(rows, D::kBearing), "user");
    EXPECT_EQ(Value(rows, D::kRace), "inner");
    EXPECT_EQ(Value(rows, D::kBalls), "9");
    EXPECT_EQ(Value(rows, D::kBallDiameter), "12.7");
    EXPECT_EQ(Label(rows, D::kContactAngle), "Contact Angle [°]");
    EXPECT_EQ(Value(rows, D::kContactAngle), "+15.0");

    D wireless;
    Sensor w = Wireless(0);
    w.sourceChannel = Sensor::kKindPressure;
    wireless.SetSensor(w);
    const auto wrows = Shown(wireless);
    EXPECT_EQ(Value(wrows, D::kSerial), "undef");
    EXPECT_EQ(Value(wrows, D::kAxis), "???");
    EXPECT_EQ(Label(wrows, D::kFactor), "Sensitivity [Pa / Pa]");
    EXPECT_EQ(Value(wrows, D::kName), "undef");
}

TEST_F(AcPointDlgTest, AllSensorsOfDifferentTypesShowBlanksAndOnlyTheName) {
    StartDialogs();
    D dlg;
    dlg.SetSensor(Sensor{});
    EditStates states;
    states.Resize(EditStates::kDialogItems);
    // Records that the sensor types are not all equal. Rows that depend on the type are then left
    // out: of 64, 71, 72, 28 and 68 in the uniform case only 64 and 68 remain, besides Save.
    states.Merge(D::kType, false);
    dlg.multiState = &states;
    const auto rows = Shown(dlg);
    EXPECT_EQ(rows.ids, (std::vector<int>{64, 68, 0}));
    EXPECT_EQ(rows.values[0], "    ");
}

TEST_F(AcPointDlgTest, TypedValues) {
    StartDialogs();
    struct Case {
        int row;
        const char* text;
        // An empty text means that no message box may appear.
        const char* message;
        std::function<bool(const D&)> holds;
    };
    // Angles are folded into the range above -180 up to and including 180: 270 - 360 = -90, 540 -
    // 360 = 180, and -180 becomes 180. Ball count and diameter lose a minus sign, while a negative
    // sensitivity keeps it. A refused 0 leaves the previous sensitivity of 100.
    const Case cases[] = {
        {D::kSensitivity, "0", "Error|Sensitivity: invalid value", [](const D& d) { return d.GetSensor().sensitivity == 100.0f; }},
        {D::kSensitivity, "-2.5", "", [](const D& d) { return d.GetSensor().sensitivity == -2.5f; }},
        {D::kPosition, "270", "", [](const D& d) { return d.GetSensor().angle == -90.0f; }},
        {D::kPosition, "540", "", [](const D& d) { return d.GetSensor().angle == 180.0f; }},
        {D::kPosition, "-180", "", [](const D& d) { return d.GetSensor().angle == 180.0f; }},
        {D::kUnit, "kN", "", [](const D& d) { return d.GetSensor().unit.IsUser() && d.GetSensor().unit.ToText() == "kN"; }},
        {D::kBalls, "-7", "", [](const D& d) { return d.GetBearing().bearing.ballCount == 7.0; }},
        {D::kBallDiameter, "-3.5", "", [](const D& d) { return d.GetBearing().bearing.ballDiameter == 3.5; }},
        {D::kContactAngle, "200", "", [](const D& d) { return d.GetBearing().bearing.contactAngle == -160.0; }},
        {D::kName, "a/b", "", [](const D& d) { return d.GetSensor().name == "a/b"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        D dlg;
        // The geometry bearing is needed so that the rows for balls, diameter and contact angle
        // exist to be typed into.
        dlg.SetPoint(Sensor{}, Geometry(), IsoMachineClass{});
        TypeInto(dlg, c.row, c.text);
        if (*c.message)
            EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(c.holds(dlg));
    }
    // The wireless factor refuses 0 with the same message.
    D wireless;
    wireless.SetSensor(Wireless(3));
    TypeInto(wireless, D::kFactor, "0");
    EXPECT_EQ(boxes, std::vector<std::string>{"Error|Sensitivity: invalid value"});
    // The refused input leaves the factor at its former value.
    EXPECT_EQ(wireless.GetSensor().sourceSensitivity, 1.0f);
    // The largest double passes through unfolded, although it lies far outside the angle range.
    EXPECT_EQ(FoldAngle(DBL_MAX), DBL_MAX);
}

TEST_F(AcPointDlgTest, UserUnitShowsInTheSensitivityCaptionAndIsCutAtACharacter) {
    StartDialogs();
    D dlg;
    dlg.SetPoint(Sensor{}, BearingParams{}, IsoMachineClass{});
    TypeInto(dlg, D::kUnit, "kN");
    // The same dialog is run a second time, so these rows show the unit that was typed in the
    // first run.
    const auto rows = Shown(dlg);
    EXPECT_EQ(Value(rows, D::kUnit), "kN");
    EXPECT_EQ(UnitText(rows, D::kUnit), "user");
    EXPECT_EQ(Label(rows, D::kSensitivity), "Sensitivity [mV / kN]");

    D longer;
    longer.SetSensor(Sensor{});
    std::string typed;
    for (int i = 0; i < 25; ++i) typed += "\xC3\xBC";  // ü, one byte in the stored code page
    TypeInto(longer, D::kUnit, typed);
    // The 25 letters take 50 bytes as typed but one byte each when stored, so 19 whole letters
    // remain.
    EXPECT_EQ(longer.GetSensor().unit.UserText().size(), 19u);
}

TEST_F(AcPointDlgTest, ImperialDiametersAreTypedAndShownInInches) {
    StartDialogs();
    InstrumentGlobals::Global().unitsType = 1;
    D dlg;
    dlg.SetBearing(Geometry());
    // The typed 2 is taken as inches and stored in millimetres, 2 x 25.4 = 50.8. The display goes
    // the other way: the stored ball diameter of 12.7 is shown as 0.5.
    TypeInto(dlg, D::kPitchDiameter, "2");
    EXPECT_NEAR(dlg.GetBearing().bearing.pitchDiameter, 50.8, 1e-9);
    const auto rows = Shown(dlg);
    EXPECT_EQ(Value(rows, D::kPitchDiameter), "2");
    EXPECT_EQ(Value(rows, D::kBallDiameter), "0.5");
}

TEST_F(AcPointDlgTest, ContactAngleFollowsTheAngleRange) {
    StartDialogs();
    InstrumentGlobals::Global().phaseRange = 1;
    BearingParams b = Geometry();
    b.bearing.contactAngle = -20;
    D dlg;
    dlg.SetBearing(b);
    // With this range setting negative angles are shown a full turn higher, -20 + 360 = 340. The
    // sign and the one decimal place stay.
    EXPECT_EQ(Value(Shown(dlg), D::kContactAngle), "+340.0");
    // The largest float stands for an angle that is not set, so a dash is shown and not a folded
    // number.
    b.bearing.contactAngle = FLT_MAX;
    D none;
    none.SetBearing(b);
    EXPECT_EQ(Value(Shown(none), D::kContactAngle), "-");
}

TEST_F(AcPointDlgTest, UnitChoiceSetsTheSensitivityOfAVoltageUnit) {
    StartDialogs();
    const auto units = AcSensorUnits();
    // Checked first because the cases below use positions up to 13, the last of 14, as indices
    // into the list.
    ASSERT_EQ(units.size(), 14u);
    // The Unit row is the fourth of a wired sensor; g is the first choice.
    for (const auto& [steps, sensitivity] : {std::pair{13, 1000.0f}, std::pair{12, 1.0f}, std::pair{2, 5.0f}}) {
        SCOPED_TRACE(steps);
        Sensor s;
        // 5 differs from both values that a unit may set, so a change can be told from no change:
        // choice 13 sets 1000, choice 12 sets 1 and choice 2 leaves the 5.
        s.sensitivity = 5;
        s.icp = false;
        D dlg;
        dlg.SetSensor(s);
        Choose(dlg, 3, steps);
        EXPECT_EQ(dlg.GetSensor().unit, units[static_cast<size_t>(steps)]);
        EXPECT_EQ(dlg.GetSensor().sensitivity, sensitivity);
    }
}

TEST_F(AcPointDlgTest, AcceptingAsksAboutIcpAndAnUndefinedSerial) {
    StartDialogs();
    Sensor velocity;
    velocity.unit = k2200::Unit::Make(k2200::kUnitMeterPerSecond, kPrefixMilliIndex);
    struct Case {
        Sensor sensor;
        int answer;
        bool accepted;
        std::vector<std::string> boxes;
    };
    const std::string icp = "Warning|ICP is on!\nConfirm?";
    const std::string serial = "Warning|Undefined sensor serial number.\nConfirm?";
    // Where no box is expected the prepared answer is No. A box that came up all the same would be
    // recorded and would also keep the dialog from being accepted.
    const Case cases[] = {
        {velocity, msgbits::kYes, true, {icp}},
        {velocity, msgbits::kNo, false, {icp}},
        {Sensor{}, msgbits::kNo, true, {}},
        {Wireless(0), msgbits::kYes, true, {serial}},
        {Wireless(9), msgbits::kNo, true, {}},
    };
    for (const Case& c : cases) {
        D dlg;
        dlg.SetSensor(c.sensor);
        boxes.clear();
        StepKey(5, plat::VK_LEFT);
        StepAnswer(15, c.answer);
        // After a No the dialog stays open, and this Escape ends it with a false result. After an
        // accepted run the step does nothing, because the run is over.
        StepKey(60, plat::VK_ESCAPE);
        EXPECT_EQ(Run(dlg), c.accepted);
        EXPECT_EQ(boxes, c.boxes);
    }
}

TEST_F(AcPointDlgTest, BearingChoicesAndTheDatabaseSearch) {
    StartDialogs();
    bearing_database_source().Set(std::make_shared<TwoBearings>());
    BearingParams start;
    // Not a default choice of rows but a marker: the field is set so that the test can see it
    // survive the replacement of the bearing data.
    start.outerRingRotates = 1;
    // Without a bearing the single row opens its choices at once, "undef"
    // selected. "user" (one up): the default geometry.
    {
        D dlg;
        dlg.SetBearing(start);
        StepKey(20, plat::VK_UP);
        StepKey(30, plat::VK_RETURN);
        StepKey(60, plat::VK_LEFT);
        StepKey(200, plat::VK_ESCAPE);
        EXPECT_TRUE(Run(dlg));
        const BearingParams& b = dlg.GetBearing();
        EXPECT_EQ(b.kind, BearingParams::kKindGeometry);
        EXPECT_EQ(b.bearing.ballCount, 1.0);
        EXPECT_EQ(b.bearing.pitchDiameter, 1.0);
        EXPECT_EQ(b.bearing.contactAngle, 0.0);
    }
    // "database" (two up): the bearing search; searchKey ends it.
    EditStates states;
    const auto viaSearch = [&](int searchKey) {
        // Shrinking to nothing and growing again drops the marks of the previous search, since
        // both searches share the same states.
        states.Resize(0);
        states.Resize(EditStates::kDialogItems);
        D dlg;
        dlg.SetBearing(start);
        dlg.multiState = &states;
        StepKey(15, plat::VK_UP);
        StepKey(20, plat::VK_UP);
        StepKey(25, plat::VK_RETURN);
        // At this time the search has the focus, so the key goes to it and not to the dialog
        // behind it.
        StepKey(40, searchKey);
        StepKey(80, plat::VK_LEFT);
        StepKey(200, plat::VK_ESCAPE);
        StepKey(210, plat::VK_ESCAPE);
        EXPECT_TRUE(Run(dlg));
        // The lambda's return type is deduced as a value, so the caller gets a copy that stays
        // good after the local dialog is gone.
        return dlg.GetBearing();
    };
    // Enter takes the first entry, "6204".
    const BearingParams b = viaSearch(plat::VK_RETURN);
    EXPECT_EQ(b.kind, BearingParams::kKindDatabase);
    EXPECT_EQ(b.bearing.name, "6204");
    // 8 balls belong to "6204"; the other record has 9. The count therefore shows that the whole
    // database record was copied and not just its name.
    EXPECT_EQ(b.bearing.ballCount, 8.0);
    EXPECT_EQ(b.outerRingRotates, 1) << "the rotating race stays";
    EXPECT_TRUE(states.IsChanged(D::kBearing));
    ASSERT_EQ(Instrument::Global().recentBearings.size(), 1u);
    EXPECT_EQ(Instrument::Global().recentBearings.back().bearing.name, "6204");
    // The search cancelled: nothing changes and the row is not marked.
    EXPECT_EQ(viaSearch(plat::VK_ESCAPE), start);
    // This means something only because viaSearch cleared the states first; the search before it
    // had marked the same row.
    EXPECT_FALSE(states.IsChanged(D::kBearing));
}

TEST_F(AcPointDlgTest, RecentBearingChosenBecomesTheNewest) {
    StartDialogs();
    // The newest bearing is at the back of this list, while the dialog offers the newest first.
    auto& recent = Instrument::Global().recentBearings;
    for (const char* name : {"OLD", "NEW"}) {
        BearingParams b;
        b.kind = BearingParams::kKindDatabase;
        b.bearing.name = name;
        recent.push_back(b);
    }
    D dlg;
    dlg.SetBearing(BearingParams{});
    // database, user, undef (selected), then the newest first: NEW, OLD.
    StepKey(20, plat::VK_DOWN);
    // From "undef" at index 2 the first Down reaches NEW at index 3 and this one OLD at index 4.
    StepKey(25, plat::VK_DOWN);
    StepKey(30, plat::VK_RETURN);
    StepKey(60, plat::VK_LEFT);
    StepKey(200, plat::VK_ESCAPE);
    StepKey(210, plat::VK_ESCAPE);
    EXPECT_TRUE(Run(dlg));
    EXPECT_EQ(dlg.GetBearing().kind, BearingParams::kKindDatabase);
    EXPECT_EQ(dlg.GetBearing().bearing.name, "OLD");
    // Still two entries: the chosen bearing was moved to the back and not added a second time.
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent.back().bearing.name, "OLD");
}

TEST_F(AcPointDlgTest, LinearizedNoteOnlyForAPlainNameWithItsFile) {
    StartDialogs();
    const std::string sensors = AppPaths::SensorsDir();
    // The folder has to exist first, because opening an output stream creates the file but no
    // folders.
    std::filesystem::create_directories(sensors);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog looks for it.
    std::ofstream(sensors + "/P1.lin") << "x";
    // A file beside the sensors folder that a crafted name would reach.
    std::ofstream(std::filesystem::path(sensors).parent_path() / "outside.lin") << "x";
    for (const auto& [name, note] : {std::pair<std::string, std::string>{"P1", "linearized"}, {"P2", ""},
                                     {"../outside", ""}, {"..", ""}}) {
        SCOPED_TRACE(name);
        // "../outside" would lead to a file that does exist, so a false result here shows that the
        // name itself is refused and not that a file is lacking. The same rule is then checked
        // through the note in the Name row.
        EXPECT_EQ(HasLinearization(name), !note.empty());
        Sensor s;
        s.name = name;
        D dlg;
        dlg.SetSensor(s);
        EXPECT_EQ(UnitText(Shown(dlg), D::kName), note);
    }
}

TEST_F(AcPointDlgTest, KnownSerialsFillChangeAndAreWrittenKeepingThePassword) {
    StartDialogs();
    const std::string sensors = AppPaths::SensorsDir();
    utils::WriteWendleCommonParams(sensors, {42});
    // The device settings beside the serial numbers.
    Json::Value root;
    std::string error;
    ASSERT_EQ(k2200::json_load_file(error, sensors + "/wendle.json", root, true), 0);
    // A setting the dialog does not edit, added to the file that it will write, to show that
    // writing changes the serial numbers and keeps the rest.
    root["password"] = "secret-1";
    ASSERT_EQ(k2200::json_save_file(sensors + "/wendle.json", root), 0);
    ::chmod((sensors + "/wendle.json").c_str(), 0600);

    // Switching to wireless with one known serial fills it in.
    {
        Sensor s;
        D dlg;
        dlg.SetSensor(s);
        // Row 0 is the type, and one step down switches from wired to wireless. Since 42 is the
        // only serial known, it is filled in without being chosen.
        Choose(dlg, 0, 1);
        EXPECT_EQ(dlg.GetSensor().sourceType, Sensor::kSourceDevice);
        EXPECT_EQ(dlg.GetSensor().sourceSerial, 42u);
    }
    // A typed number joins the list in order; 0 leaves it alone.
    {
        D dlg;
        dlg.SetSensor(Wireless(42));
        TypeInto(dlg, D::kSerial, "7");
        // 7 was typed after 42 was read, yet it stands first: the list is kept in ascending order.
        EXPECT_EQ(dlg.KnownSerials(), (std::vector<uint32_t>{7, 42}));
        TypeInto(dlg, D::kSerial, "0");
        EXPECT_EQ(dlg.KnownSerials(), (std::vector<uint32_t>{7, 42}));
        TypeInto(dlg, D::kSerial, "-1");
        EXPECT_EQ(boxes, std::vector<std::string>{"Error|Serial Number: invalid value"});
        // The refused -1 changes nothing, so the 0 typed before it is still there.
        EXPECT_EQ(dlg.GetSensor().sourceSerial, 0u);
    }  // written on destruction, after Cancel too
    std::vector<uint32_t> stored;
    // Read only after the block has ended, because the dialog writes its serial numbers when it is
    // destroyed.
    utils::ReadWendleCommonParams(sensors, stored);
    EXPECT_EQ(stored, (std::vector<uint32_t>{7, 42}));
    ASSERT_EQ(k2200::json_load_file(error, sensors + "/wendle.json", root, true), 0);
    EXPECT_EQ(root["password"].asString(), "secret-1");
    struct stat st{};
    ASSERT_EQ(::stat((sensors + "/wendle.json").c_str(), &st), 0);
    // The mask keeps the nine permission bits and drops the file type, so the check is that
    // rewriting did not widen access to the file with the password.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // F3 on the serial the sensor uses forgets it and clears the sensor's.
    {
        D dlg;
        dlg.SetSensor(Wireless(42));
        // One Down reaches the Serial Number row. Its list opens on 42, the sensor's own serial,
        // so F3 acts on exactly that entry.
        Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});  // the Serial Number row; 42 selected
        std::vector<int> before, after;
        script.At(60, [&] {
            before.push_back(static_cast<int>(dlg.Submenu()->GetCount()));
            Key(plat::VK_F3);
        });
        script.At(90, [&] {
            after.push_back(static_cast<int>(dlg.Submenu()->GetCount()));
            // The list is still open after F3, so this Escape closes the list and the one at 120
            // ends the dialog.
            Key(plat::VK_ESCAPE);
        });
        Keys(120, {plat::VK_ESCAPE});
        // The dialog is cancelled, yet the serial stays forgotten, both in the sensor and in the
        // file read below.
        EXPECT_FALSE(dlg.DoModal());
        EXPECT_EQ(before, std::vector<int>{3}) << "7, 42, user";
        EXPECT_EQ(after, std::vector<int>{2});
        EXPECT_EQ(dlg.GetSensor().sourceSerial, 0u);
        EXPECT_EQ(dlg.KnownSerials(), std::vector<uint32_t>{7});
    }
    utils::ReadWendleCommonParams(sensors, stored);
    EXPECT_EQ(stored, std::vector<uint32_t>{7});
}

TEST_F(AcPointDlgTest, UnreadableSerialFileIsReportedAndNeverOverwritten) {
    StartDialogs();
    const std::string sensors = AppPaths::SensorsDir();
    std::filesystem::create_directories(sensors);
    std::ofstream(sensors + "/wendle.json") << "{\"password\": \"kept\", broken";
    {
        DialogUserPrompt prompt;
        // Has to be set before the dialog exists, since the file is read, and the error reported,
        // before any call of DoModal.
        utils::SetUserPrompt(&prompt);
        boxes.clear();
        // Scheduled in advance because the box appears while the dialog is being prepared and
        // holds up the test until it is answered.
        AnswerBoxes(5, 25);
        D dlg;
        dlg.SetSensor(Wireless(0));
        // Taken back before the first ASSERT, which could leave the function while the global
        // pointer still referred to the local prompt.
        utils::SetUserPrompt(nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|')), "Error while reading wendle common params");
        // Changes the list in memory, so there is something new to write when the dialog is
        // destroyed. The file must stay as it was even then, since its contents could not be read.
        TypeInto(dlg, D::kSerial, "5");
        EXPECT_EQ(dlg.KnownSerials(), std::vector<uint32_t>{5});
    }
    std::ifstream in(sensors + "/wendle.json");
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{\"password\": \"kept\", broken");
}

TEST_F(AcPointDlgTest, NameChoicesLoadAndSaveTheLibrary) {
    StartDialogs();
    Sensor stored;
    stored.name = "ACC";
    stored.sensitivity = 10;
    k2200::SensorDescription d;
    d.FromSensor(stored);
    SensorLibrary library;
    library["ACC"] = d;
    // The template must be in the library file before the dialog fills the name list from it.
    utils::WriteSensorsList(AppPaths::SensorsDir(), library);
    EditStates states;
    states.Resize(EditStates::kDialogItems);
    D dlg;
    dlg.SetSensor(Sensor{});
    dlg.multiState = &states;
    // Name is the fifth row of a wired sensor: undef, ACC, user.
    Choose(dlg, 4, 1);
    EXPECT_EQ(dlg.GetSensor().name, "ACC");
    EXPECT_EQ(dlg.GetSensor().sensitivity, 10.0f);
    // Only a name was chosen, but the template also brings the other sensor values, so a row that
    // nobody touched counts as changed as well.
    EXPECT_TRUE(states.IsChanged(D::kSensitivity)) << "a loaded template marks every row";

    // "Save" (after undef, ACC, user) stores a new name at once and marks nothing.
    Sensor fresh;
    fresh.name = "NEW";
    fresh.sensitivity = 3;
    EditStates untouched;
    untouched.Resize(EditStates::kDialogItems);
    D saving;
    saving.SetSensor(fresh);
    saving.multiState = &untouched;
    Choose(saving, 4, 3);
    EXPECT_FALSE(untouched.AnyChanged());
    SensorLibrary file;
    utils::ReadSensorsList(AppPaths::SensorsDir(), file);
    // Asked before the entry is used, because operator[] on a map would create a missing one and
    // hide the failure.
    ASSERT_EQ(file.count("NEW"), 1u);
    EXPECT_EQ(file["NEW"].sensitivity, 3.0f);
}

TEST_F(AcPointDlgTest, OpenersCopyBackOnlyOnOk) {
    StartDialogs();
    Sensor sensor;
    sensor.name = "P7";
    BearingParams bearing = Geometry();
    IsoMachineClass iso(2, 0);
    // Copies taken before any dialog runs, to compare whole records and not single fields.
    const Sensor s0 = sensor;
    const BearingParams b0 = bearing;
    const IsoMachineClass i0 = iso;
    // Cancel after a change: the caller's records stay as they were.
    script.At(5, [this] {
        // The opener creates its dialog itself, so the test reaches it through the focus.
        // ApplyText is called directly, which changes the ball count from 9 to 3 without going
        // through the editor.
        if (auto* dlg = dynamic_cast<AcPointDialog*>(desktop->GetFocus())) dlg->ApplyText("3", D::kBalls);
        Key(plat::VK_ESCAPE);
    });
    EXPECT_EQ(RunAcPointDialog(sensor, bearing, iso), 0);
    EXPECT_EQ(sensor, s0);
    EXPECT_EQ(bearing, b0);
    EXPECT_EQ(iso, i0);
    // OK hands the edited copies back.
    script.At(5, [this] {
        if (auto* dlg = dynamic_cast<AcPointDialog*>(desktop->GetFocus())) dlg->ApplyText("3", D::kBalls);
        // The same change as before, ended with Left in place of Escape. The returned 1 and the
        // copied ball count are the whole difference.
        Key(plat::VK_LEFT);
    });
    EXPECT_EQ(RunAcPointDialog(sensor, bearing, iso), 1);
    EXPECT_EQ(bearing.bearing.ballCount, 3.0);
    EXPECT_EQ(sensor, s0);

    // All channels: the part chooses the rows; typed values mark their row.
    EditStates states;
    states.Resize(EditStates::kDialogItems);
    unsigned rowCount = 0;
    script.At(5, [&] {
        if (auto* dlg = dynamic_cast<AcPointDialog*>(desktop->GetFocus())) rowCount = dlg->GetCount();
    });
    // Down moves to the foundation and Right opens its list. The Down and Return at 60 go from
    // foundation 0 to 1, and Left at 100 accepts.
    Keys(10, {plat::VK_DOWN, plat::VK_RIGHT});
    Keys(60, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(100, {plat::VK_LEFT});
    EXPECT_EQ(RunAcPointAllDialog(4, sensor, bearing, iso, states), 1);
    EXPECT_EQ(rowCount, 3u) << "ISO group, foundation, Save";
    EXPECT_EQ(iso.foundation, 1);
    EXPECT_TRUE(states.IsChanged(D::kIsoFoundation));
    EXPECT_FALSE(states.IsChanged(D::kIsoGroup));
    // A part without rows of its own gives 0, the same result as a cancelled dialog.
    EXPECT_EQ(RunAcPointAllDialog(9, sensor, bearing, iso, states), 0);
}

TEST_F(AcPointDlgTest, IsoGroupChoicesOpenBesideTheRowAboveTheGroupList) {
    StartDialogs();
    D dlg;
    dlg.SetPoint(Sensor{}, BearingParams{}, IsoMachineClass{});
    ChoicePlace place;
    bool groupsShown = false;
    int groupsTop = 0;
    // Type, ICP, Sensitivity, Unit, Name, Position, then ISO Machine Group.
    std::vector<int> keys(6, plat::VK_DOWN);
    // After six Downs the seventh row, the ISO machine group, is current, and Right opens its
    // choices.
    keys.push_back(plat::VK_RIGHT);
    Keys(5, keys);
    Step(120, [&] {
        desktop->Compose();
        ASSERT_NE(dlg.Submenu(), nullptr);
        place = PlaceOf(dlg);
        for (plat::Window* w : host.Children())
            if (auto* groups = dynamic_cast<HelperWindow*>(w)) {
                groupsShown = groups->IsWindowVisible();
                groupsTop = groups->GetTop();
            }
        // Saves a picture only when the environment names a folder; the checks do not depend on
        // it.
        if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS"))
            backend->SaveSnapshot(std::string(keep) + "/ac_point_iso_group.png");
    });
    StepKey(130, plat::VK_ESCAPE);
    StepKey(140, plat::VK_ESCAPE);
    Run(dlg);
    EXPECT_EQ(place.choices, 5u) << "undef, 1 to 4";
    // One pixel of overlap is allowed between the right edge of the dialog and the left edge of
    // the list.
    EXPECT_GE(place.list.left, place.dialog.right - 1) << "the list opens beside the dialog";
    // The row's top is measured within the dialog, so the dialog's own top is added to compare it
    // with the list.
    EXPECT_EQ(place.list.top, place.dialog.top + place.row.top) << "at the height of the opened row";
    EXPECT_TRUE(groupsShown);
    EXPECT_LE(place.list.bottom, groupsTop) << "the list stays above the group descriptions";
}

} // namespace
