/*
 * Checks the DC sensor dialog: which rows it shows, how a unit choice changes sensitivity and
 * offset, what typed text it takes, and how sensor names work with the stored library. Key steps
 * are queued by tick and played by DoModal, where Left accepts and Escape cancels. The library
 * tests write the sensors file before opening the dialog and judge the result by the dialog's
 * channel or by reading the file again. The last test composes a frame and compares window
 * positions and pixel colours.
 */
#include "ui/paramdlg/DcSensorDlg.h"

#include <cfloat>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/units/UnitTable.h"
#include "settings/store/ModuleSettings.h"
#include "settings/support/EditStates.h"
#include "system/utils/WirelessDeviceFiles.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "ui/widgets/SensorHelperWindow.h"

namespace {

using k2200::ChannelSettings;

class DcSensorDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    void TearDown() override {
        // The module settings are global and the unit test switches this flag on, so it is reset
        // here even when that test stops early.
        ModuleSettings::Global().instrument.dcInputInMilliamps = false;
        paramdlgtest::ParamDlgTest::TearDown();
    }
    // Opens the Unit row, moves `steps` down from the current unit and takes it.
    ChannelSettings ChooseUnit(const ChannelSettings& start, int steps) {
        CSensorDCDialog dlg;
        dlg.SetChannel(start, false, false);
        // Unit is the third row, so two steps down and Right open its list. The list is handled at
        // tick 40, once these keys are through, and Left accepts the dialog at 70.
        Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});
        script.At(40, [&, steps] {
            for (int i = 0; i < steps; ++i) Key(plat::VK_DOWN);
            Key(plat::VK_RETURN);
        });
        Keys(70, {plat::VK_LEFT});
        EXPECT_TRUE(dlg.DoModal());
        return dlg.GetChannel();
    }
};

TEST_F(DcSensorDlgTest, RowsForOneChannelAndForAll) {
    StartDialogs();
    ChannelSettings c;
    c.name = "P1";
    c.channelNumber = 1;
    for (bool all : {false, true}) {
        CSensorDCDialog dlg;
        dlg.SetChannel(c, all, false);
        paramdlgtest::Rows rows;
        script.At(5, [&] {
            rows = RowsOf(dlg);
            Key(plat::VK_ESCAPE);
        });
        EXPECT_FALSE(dlg.DoModal());
        // Position (id 74) belongs to a single channel and disappears when the dialog edits all of
        // them.
        if (all)
            EXPECT_EQ(rows.ids, (std::vector<int>{72, 73, 28, 68, 0})) << "no Position for all channels";
        else
            EXPECT_EQ(rows.ids, (std::vector<int>{72, 73, 28, 68, 74, 0}));
        ASSERT_GE(rows.labels.size(), 4u);
        EXPECT_EQ(rows.labels[0], "Sensitivity [mV / mV]");
        EXPECT_EQ(rows.labels[1], "Offset [mV]");
        EXPECT_EQ(rows.values[3], "P1 A");
    }
}

TEST_F(DcSensorDlgTest, DifferingUnitsShowBlanksAndADash) {
    StartDialogs();
    CSensorDCDialog dlg;
    dlg.SetChannel(ChannelSettings{}, true, false);
    EditStates states;
    states.Resize(EditStates::kDialogItems);
    // Marks the unit as differing between the edited channels. The dialog then shows four blanks
    // as its value and a dash in the sensitivity label, instead of the unit of one of the
    // channels.
    states.Merge(CSensorDCDialog::kUnit, false);
    // The dialog gets just the address, so states has to outlive the modal run.
    dlg.multiState = &states;
    paramdlgtest::Rows rows;
    script.At(5, [&] {
        rows = RowsOf(dlg);
        Key(plat::VK_ESCAPE);
    });
    dlg.DoModal();
    ASSERT_GE(rows.values.size(), 3u);
    EXPECT_EQ(rows.values[2], "    ");
    EXPECT_EQ(rows.labels[0], "Sensitivity [mV / -]");
}

TEST_F(DcSensorDlgTest, UnitChoiceSetsSensitivityAndOffsetWhenItConverts) {
    StartDialogs();
    const std::vector<k2200::Unit> units = DcSensorUnits();
    // The steps below are counted in this list of 24: Celsius is at index 8, the mA entry at 16,
    // mV at 22 and V at 23. A change in the order or number of units breaks them.
    ASSERT_EQ(units.size(), 24u);
    ChannelSettings start;
    start.sensitivity = 5, start.offset = 2;
    // The default unit mV is the second to last; one down is V.
    ChannelSettings volt = ChooseUnit(start, 1);
    EXPECT_TRUE(volt.unit.Is(k2200::kUnitVolt, k2200::kNoPrefix));
    // One volt is 1000 mV, so the choice replaces 5 by 1000 and clears the offset.
    EXPECT_EQ(volt.sensitivity, 1000.0f);
    EXPECT_EQ(volt.offset, 0.0f);

    ChannelSettings celsius = start;
    celsius.unit = units[8];
    ASSERT_TRUE(celsius.unit.Is(k2200::kUnitCelsius, k2200::kNoPrefix));
    // Zero steps take Celsius again. A temperature has no fixed ratio to the mV input, so both
    // numbers stay as entered.
    ChannelSettings kept = ChooseUnit(celsius, 0);
    EXPECT_EQ(kept.sensitivity, 5.0f);
    EXPECT_EQ(kept.offset, 2.0f);

    ModuleSettings::Global().instrument.dcInputInMilliamps = true;
    // From index 8, eight steps lead to 16. The input is now in milliamps, so the factor is 1.
    ChannelSettings ma = ChooseUnit(celsius, 8);
    EXPECT_TRUE(ma.unit.Is(k2200::kUnitAmpere, 5));
    EXPECT_EQ(ma.sensitivity, 1.0f);
    EXPECT_EQ(ma.offset, 0.0f);
    ChannelSettings fromMa = start;
    fromMa.unit = ma.unit;
    // From index 16, seven steps lead to V at 23.
    ChannelSettings voltInMa = ChooseUnit(fromMa, 7);
    EXPECT_TRUE(voltInMa.unit.Is(k2200::kUnitVolt, k2200::kNoPrefix));
    EXPECT_EQ(voltInMa.sensitivity, 5.0f) << "V does not convert into mA";
    EXPECT_EQ(voltInMa.offset, 2.0f);
}

TEST_F(DcSensorDlgTest, TypedValues) {
    StartDialogs();
    struct Case {
        int row;
        const char* text;
        const char* message;
    };
    // A sensitivity of zero is refused just like text that is no number. The comma in -2,5 is
    // accepted as a decimal separator, and a negative sensitivity is allowed.
    const Case cases[] = {
        {CSensorDCDialog::kSensitivity, "0", "Error|Sensitivity: invalid value"},
        {CSensorDCDialog::kSensitivity, "abc", "Error|Sensitivity: invalid value"},
        {CSensorDCDialog::kSensitivity, "-2,5", ""},
        {CSensorDCDialog::kOffset, "-7", ""},
        {CSensorDCDialog::kPosition, "270", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSensorDCDialog dlg;
        dlg.SetChannel(ChannelSettings{}, false, false);
        TypeInto(dlg, c.row, c.text);
        if (*c.message)
            EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(boxes.empty());
        if (*c.message) {
            // A refused entry leaves the default of 1 untouched.
            EXPECT_EQ(dlg.GetChannel().sensitivity, 1.0f);
        }
    }
    // Angles are folded by full turns into the range above -180 up to and including 180: 270 - 360
    // is -90, 540 - 360 is 180, and -180 becomes 180. A value too large for a float ends at
    // FLT_MAX.
    EXPECT_EQ(FoldSensorAngle(270), -90.0f);
    EXPECT_EQ(FoldSensorAngle(540), 180.0f);
    EXPECT_EQ(FoldSensorAngle(-180), 180.0f);
    EXPECT_EQ(FoldSensorAngle(DBL_MAX), FLT_MAX);
}

TEST_F(DcSensorDlgTest, UserUnitIsCutToNineteenBytesAtACharacterBoundary) {
    StartDialogs();
    CSensorDCDialog dlg;
    dlg.SetChannel(ChannelSettings{}, false, false);
    std::string typed;
    // This makes 50 bytes of UTF-8 for 25 characters. The limit counts stored bytes, so 19 whole
    // characters remain; cutting the typed text at 19 bytes would split the tenth one.
    for (int i = 0; i < 25; ++i) typed += "\xC3\xBC";  // ü, one byte in the stored code page
    TypeInto(dlg, CSensorDCDialog::kUnit, typed);
    const k2200::Unit& unit = dlg.GetChannel().unit;
    EXPECT_TRUE(unit.IsUser());
    EXPECT_EQ(unit.UserText().size(), 19u);
    std::string expected;
    for (int i = 0; i < 19; ++i) expected += "\xC3\xBC";
    EXPECT_EQ(unit.ToText(), expected);
}

TEST_F(DcSensorDlgTest, TypedNameLoadsTheLibraryEntryAfterAsking) {
    StartDialogs();
    SensorLibrary library;
    ChannelSettings stored;
    stored.name = "P1";
    stored.sensitivity = 4;
    k2200::SensorDescription d;
    d.FromChannel(stored);
    library["P1"] = d;
    // Written before the dialog runs, so that the typed name finds an entry. Its sensitivity of 4
    // differs from the default 1, which shows whether the parameters were loaded.
    utils::WriteSensorsList(AppPaths::SensorsDir(), library);

    CSensorDCDialog dlg;
    dlg.SetChannel(ChannelSettings{}, false, false);
    boxes.clear();
    AnswerBoxes(15, 35, msgbits::kYes);
    // Applied from inside the modal run, because the question it raises is answered by a later
    // step, between ticks 15 and 35.
    script.At(5, [&] { dlg.ApplyText("P1", CSensorDCDialog::kName); });
    script.At(50, [this] { Key(plat::VK_LEFT); });
    EXPECT_TRUE(dlg.DoModal());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Sensor \"P1\" has been already defined.|Load its parameters?");
    EXPECT_EQ(dlg.GetChannel().sensitivity, 4.0f);
}

// "Save" in the Name row's list stores the channel as a template in the
// sensors file; a different template of that name is replaced only when the
// user agrees.
TEST_F(DcSensorDlgTest, NameChoiceSaveStoresTheTemplate) {
    StartDialogs();
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing);
        SensorLibrary before;
        if (replacing) {
            ChannelSettings old;
            old.name = "P2";
            old.sensitivity = 4;
            before["P2"].FromChannel(old);
        }
        // Rewrites the file in both passes, so the template saved by the first pass cannot reach
        // the second.
        utils::WriteSensorsList(AppPaths::SensorsDir(), before);
        ChannelSettings c;
        c.name = "P2";
        c.sensitivity = 7;
        CSensorDCDialog dlg;
        dlg.SetChannel(c, false, false);
        boxes.clear();
        // The Name row's list: undef, (the template,) user, Save (, Delete);
        // the current entry is the channel's name, or undef.
        Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});
        // Two steps reach Save in both passes: from undef over user when no template exists, and
        // from P2 over user when one does.
        Keys(45, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_RETURN});
        // The first pass asks nothing, so this answer is used in the second pass alone.
        AnswerBoxes(75, 95, msgbits::kNo);
        Keys(110, {plat::VK_LEFT});
        EXPECT_TRUE(dlg.DoModal());
        SensorLibrary after;
        utils::ReadSensorsList(AppPaths::SensorsDir(), after);
        // Must come before after["P2"] below, since the index operator would create a missing
        // entry.
        ASSERT_EQ(after.count("P2"), 1u);
        if (replacing) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], "Sensor \"P2\" has been already defined.|Rewrite its parameters?");
            EXPECT_EQ(after["P2"].sensitivity, 4.0f) << "No keeps the stored template";
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(after["P2"].sensitivity, 7.0f);
        }
    }
}

} // namespace

namespace {

TEST_F(DcSensorDlgTest, PositionChoicesOpenBesideTheRowAboveThePicture) {
    StartDialogs();
    CSensorDCDialog dlg;
    dlg.SetChannel(ChannelSettings{}, false, false);
    ChoicePlace place;
    bool pictureShown = false;
    int pictureTop = 0;
    plat::Color inList{}, inDialog{};
    // Position is the fifth row, reached with four steps down; Right opens its list, which is
    // examined at tick 80.
    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});
    script.At(80, [&] {
        // Draws the windows into the frame first, as the pixels read below come from it.
        desktop->Compose();
        ASSERT_NE(dlg.Submenu(), nullptr);
        place = PlaceOf(dlg);
        const plat::Rect& list = place.list;
        const plat::Rect& dialog = place.dialog;
        for (plat::Window* w : host.Children())
            if (auto* picture = dynamic_cast<SensorHelperWindow*>(w)) {
                pictureShown = picture->IsWindowVisible();
                pictureTop = picture->GetTop();
            }
        // The rectangles are relative to the host window and the frame uses screen coordinates.
        // Both samples lie five pixels inside a corner, away from the borders.
        const plat::Point l = host.ClientToScreen(plat::Point{list.left + 5, list.top + 5});
        const plat::Point d = host.ClientToScreen(plat::Point{dialog.left + 5, dialog.bottom - 5});
        inList = backend->Frame().GetPixel(l.x, l.y);
        inDialog = backend->Frame().GetPixel(d.x, d.y);
        if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) backend->SaveSnapshot(std::string(keep) + "/dc_sensor_position.png");
        // Closes the list; the Escape at tick 100 then cancels the dialog itself.
        Key(plat::VK_ESCAPE);
    });
    Keys(100, {plat::VK_ESCAPE});
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_EQ(place.choices, 8u) << "undef, six angles, user";
    // One pixel of overlap is allowed, so the list may share the dialog's border.
    EXPECT_GE(place.list.left, place.dialog.right - 1) << "the list opens beside the dialog";
    // The row rectangle is relative to the dialog, hence the sum.
    EXPECT_EQ(place.list.top, place.dialog.top + place.row.top) << "at the height of the opened row";
    EXPECT_TRUE(pictureShown);
    EXPECT_LE(place.list.bottom, pictureTop) << "the list stays above the picture";
    EXPECT_NE(inList, inDialog) << "the choice list has its own colours";
}

} // namespace
