/*
 * Writes measurement scripts and condition projects into a temporary folder and checks what
 * loading makes of them. A script carries source records, measurements and conditions; loading
 * switches off items whose channels the records do not enable, derives settings for the
 * instrument's source slots and merges the points of script.vexel into the measurements. The
 * second argument of Load chooses whether the result is also applied to the instrument and the
 * extra settings file is read. The same files are then loaded through OnlineScript, through
 * OnlineScriptFileLoader and through the engine's measurement object, so the three paths can be
 * compared.
 */
#include "online/OnlineScript.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/cells/DataCellTypeParam.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "core/texts/InterfaceErrorSection.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

using namespace k2200;

// Channels are numbered from 0 across the whole script, four to a source record: channel 6 is
// record 1, channel 2, and channel 9 is record 2, channel 1.
k2200_item ItemOn(uint32_t id, DataType type, uint8_t first, int second = -1) {
    k2200_item item;
    make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(type, 0, true);
    // The type decides which channels exist, so it is set before they are asked for; a type
    // without the channel gives a null pointer and is left as it is.
    if (uint8_t* c = item.Cell().typeParam.GetChannel1()) *c = first;
    if (second >= 0)
        if (uint8_t* c = item.Cell().typeParam.GetChannel2()) *c = static_cast<uint8_t>(second);
    return item;
}

ScriptCard Card(std::array<uint8_t, 4> ac, std::array<uint8_t, 4> dc, uint8_t tacho, uint32_t tag) {
    ScriptCard card;
    card.AcUsed = ac;
    card.DcUsed = dc;
    card.TachoUsed = tacho;
    // The tag makes each record recognisable after loading: 100, 101 and 102 in WriteScript.
    card.Settings.word4 = tag;
    card.Settings.bearings[0].outerRingRotates = 1;  // the script's; the instrument's stay
    return card;
}

class OnlineScriptTest : public ::testing::Test {
protected:
    OnlineScriptTest() {
        // Fewer slots than the script has records, so the tests can tell the channel check, which
        // uses all three records, from the source settings, which stop at two.
        instrument.InitCnt(2, 2);  // two source slots
        store.Open(dir.File("settings.cfg"), dir.Path().string());
    }

    // Three source records: record 1 lacks AC channel 2 (global 6) and its
    // tacho; record 2 counts only for the channel tests.
    void WriteScript(uint32_t version = 1, uint32_t interval = 30) {
        MeasScript s;
        s.MeasInterval = interval;
        s.ProjectName = "Plant";
        s.Cards = {Card({1, 1, 1, 1}, {1, 1, 1, 1}, 1, 100), Card({1, 1, 0, 1}, {1, 0, 1, 1}, 0, 101),
                   Card({1, 1, 1, 1}, {1, 1, 1, 1}, 1, 102)};
        ScriptMeas m;
        for (const k2200_item& item :
             {ItemOn(1, DataType::Wideband, 6), ItemOn(2, DataType::Wideband, 9), ItemOn(3, DataType::Speed, 1),
              ItemOn(4, DataType::Dc, 5), ItemOn(5, DataType::Wideband, 13), ItemOn(6, DataType::Orbit, 4, 6)}) {
            m.Item = item;
            s.Meases.push_back(m);
        }
        ScriptCondition condition;
        condition.item = ItemOn(9, DataType::Speed, 1);
        s.Conditions = {condition};
        ASSERT_EQ(s.SaveVerified(dir.File("script.k58")), RC_OK);
        if (version != 1) {
            // The version is the file's first word.
            std::string bytes = testsupport::ReadFile(dir.File("script.k58"));
            // Patches the low byte of a script that was saved correctly, so the version is the
            // only thing that differs.
            bytes[0] = static_cast<char>(version);
            testsupport::WriteFile(dir.File("script.k58"), bytes);
        }
    }
    void WriteVexel() {
        // Both points carry id 100 on purpose: they count as two measurements but give one entry
        // in the id map.
        testsupport::WriteFile(dir.File("script.vexel"), R"({"id": 1, "name": "Cond", "type": "root",
            "subitems": [{"id": 10, "name": "Pump", "type": "machine", "subitems": [
              {"id": 100, "name": "NDE", "type": "point"}, {"id": 100, "name": "Again", "type": "point"}]}]})");
    }
    static bool Valid(const MeasScript& s, uint32_t id) {
        for (const ScriptMeas& m : s.Meases)
            if (m.Item.id == id) return m.Item.Cell().valid;
        // An id that is not there fails the test; otherwise the false returned below would pass
        // for a measurement switched off.
        ADD_FAILURE() << "no measurement " << id;
        return false;
    }

    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    Instrument instrument;
    SettingsStore store;
};

TEST_F(OnlineScriptTest, ChannelsTheScriptDoesNotEnableSwitchTheirMeasurementsOff) {
    WriteScript();
    OnlineScript script(instrument, dir.Path().string(), &store);
    ASSERT_TRUE(script.Load(nullptr, false));
    MeasScript& s = script.Script();
    // Channel 6 is 1 * 4 + 2, and record 1 has AC {1, 1, 0, 1}.
    EXPECT_FALSE(Valid(s, 1)) << "AC 6: record 1, channel 2 off";
    EXPECT_TRUE(Valid(s, 2)) << "AC 9: record 2 enables it";
    EXPECT_FALSE(Valid(s, 3)) << "speed on source 1 without its tacho";
    EXPECT_FALSE(Valid(s, 4)) << "DC 5: record 1, channel 1 off";
    EXPECT_FALSE(Valid(s, 6)) << "an orbit whose second channel is off, though its first is on";
    // Channel 13 would belong to record 3, and the script ends at record 2. A missing record does
    // not switch anything off.
    EXPECT_TRUE(Valid(s, 5)) << "AC 13: no such record, so enabled";
    // Conditions go through the same check as measurements: this one is a speed on source 1, whose
    // tacho is off.
    EXPECT_FALSE(s.Conditions[0].item.Cell().valid);
    EXPECT_TRUE(log.Contains("meas name: " + s.Meases[0].Item.GetName()));
    EXPECT_TRUE(log.Contains("invalidated, channels are not enabled"));
    EXPECT_FALSE(log.Contains("enbaled")) << "channel lines only when applying";
    EXPECT_TRUE(log.Contains("Script loaded succesfully (6 meases)."));
    EXPECT_EQ(script.GetMeasInterval(), 30u);
}

TEST_F(OnlineScriptTest, SourceSettingsPerSlotKeepTheInstrumentsPoints) {
    WriteScript(1, 30);
    OnlineScript script(instrument, dir.Path().string(), &store);
    ASSERT_TRUE(script.Load(nullptr, true));
    ASSERT_EQ(script.SourceSettings().size(), 2u) << "three records, two slots";
    // Taken as a copy, since the script is loaded again further down.
    MeasPlaceSettings first = script.SourceSettings()[0];
    EXPECT_EQ(first.word4, 100u);
    EXPECT_EQ(first.bearings[0].outerRingRotates, instrument.GetSourceSettings(0)->bearings[0].outerRingRotates);
    // The script's record says 1, so a 0 here can only have come from the instrument.
    EXPECT_EQ(first.bearings[0].outerRingRotates, 0);
    EXPECT_EQ(meas_settings::RunupMode(first.pointOptions), 3);
    EXPECT_EQ(meas_settings::RunupTime(first.pointOptions), 30.0f) << "the script's interval, read before";
    // Slot 1 received record 1, which shows that applying writes to the instrument and not just to
    // the script's own list.
    EXPECT_EQ(instrument.GetSourceSettings(1)->word4, 101u) << "applied";
    EXPECT_TRUE(log.Contains("enbaled: 0"));
    // An interval below one second gives one second.
    WriteScript(1, 0);
    // The same object is loaded a second time, and the settings are derived anew from the changed
    // file.
    ASSERT_TRUE(script.Load(nullptr, false));
    MeasPlaceSettings again = script.SourceSettings()[0];
    EXPECT_EQ(meas_settings::RunupTime(again.pointOptions), 1.0f);
}

TEST_F(OnlineScriptTest, ExtraSettingsFileIsLoadedWhenApplying) {
    WriteScript();
    testsupport::WriteFile(dir.File("scriptEx.cfg"), "[globals]\r\nsave icp values=1\r\n");
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    const bool saved = globals.saveIcpValues;
    // Cleared first, so that true after the load can only come from scriptEx.cfg.
    globals.saveIcpValues = false;
    OnlineScript script(instrument, dir.Path().string(), &store);
    ASSERT_TRUE(script.Load(nullptr, true));
    EXPECT_TRUE(globals.saveIcpValues);
    // The globals are shared by the whole process, so the old value is put back for the tests that
    // follow.
    globals.saveIcpValues = saved;
}

TEST_F(OnlineScriptTest, ConditionProjectIsMergedAndMapped) {
    WriteScript();
    WriteVexel();
    OnlineScript script(instrument, dir.Path().string(), &store);
    ASSERT_TRUE(script.Load(nullptr, false));
    ASSERT_NE(script.Vexel(), nullptr);
    EXPECT_EQ(script.VexelIds().size(), 1u) << "one entry per id";
    // The map leads from a point's id to the name of the project's root, not to the point's own
    // name.
    EXPECT_EQ(script.VexelIds().at(100), "Cond");
    // The script's 6 measurements plus the 2 points of the project.
    EXPECT_EQ(script.Script().Meases.size(), 8u);
    EXPECT_TRUE(log.Contains("Vexel: succesfully read (2 meases)"));

    OnlineScriptFileLoader loader(instrument, dir.Path().string(), &store);
    OnlineScriptSlot slot;
    ASSERT_TRUE(loader.Load(slot, false));
    EXPECT_EQ(slot.setName, "Plant");
    EXPECT_TRUE(slot.hasProject);
    // Both points are kept as items here, although they share an id.
    EXPECT_EQ(slot.project.items.size(), 2u);
}

TEST_F(OnlineScriptTest, FailuresByCode) {
    std::vector<std::string> errors;
    OnlineScript script(instrument, dir.Path().string(), &store);
    // No script: the condition project is still read, then the load fails.
    WriteVexel();
    EXPECT_FALSE(script.Load(&errors, true));
    EXPECT_TRUE(log.Contains("Vexel: reading "));
    ASSERT_EQ(errors.size(), 1u);
    // The failed load adds one message, the text of the script error; the condition project adds
    // none.
    EXPECT_EQ(errors[0], InterfaceErrorToText(26));
    EXPECT_TRUE(log.Contains("Cannot load script " + dir.Path().string() + "/script.k58 ("));
    EXPECT_FALSE(script.IsLoaded());
    EXPECT_EQ(script.GetMeasInterval(), 0u);
    // Another version: the condition project is not read at all.
    WriteScript(2);
    log.Clear();
    EXPECT_FALSE(script.Load(&errors, true));
    // The list is not emptied between loads, so the newest message is the last one.
    EXPECT_EQ(errors.back(), InterfaceErrorToText(3));
    // The version is checked before the condition project is touched, unlike a missing script,
    // where the project is read first.
    EXPECT_FALSE(log.Contains("Vexel: reading "));
    // A broken condition project is logged and left out.
    WriteScript();
    testsupport::WriteFile(dir.File("script.vexel"), "{ not json");
    // Neither a broken nor a missing condition project makes the load fail; the measurements of
    // the script remain.
    EXPECT_TRUE(script.Load(nullptr, false));
    EXPECT_EQ(script.Vexel(), nullptr);
    EXPECT_TRUE(log.Contains("Vexel: err while reading script - "));
    std::remove(dir.File("script.vexel").c_str());
    log.Clear();
    EXPECT_TRUE(script.Load(nullptr, false));
    EXPECT_TRUE(log.Contains("script.vexel not found."));
}

// A condition project with a "root" below the top (as a client may send it)
// is refused as one that is not JSON: logged and left out, the script runs.
// The service writes the project through its work copy while an engine may be
// starting: the engine's read leaves that copy alone.
TEST_F(OnlineScriptTest, ReadingTheProjectLeavesTheServicesWorkCopies) {
    WriteScript();
    WriteVexel();
    // The copies hold a lone brace, which is not valid JSON, so a loader that took one of them in
    // place of script.vexel would not report 2 measurements.
    for (const char* work : {"script.vexel.tmp", "script.vexel.bck"}) testsupport::WriteFile(dir.File(work), "{");
    OnlineScript script(instrument, dir.Path().string(), &store);
    ASSERT_TRUE(script.Load(nullptr, false));
    EXPECT_TRUE(log.Contains("Vexel: succesfully read (2 meases)"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("script.vexel.tmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("script.vexel.bck")));
}

TEST_F(OnlineScriptTest, AConditionProjectThatIsNotOneTreeIsLeftOut) {
    WriteScript();
    testsupport::WriteFile(dir.File("script.vexel"),
                           R"({"type":"root","subitems":[{"type":"machine","subitems":[{"type":"root"},{"type":"point"}]}]})");
    OnlineScriptFileLoader loader(instrument, dir.Path().string(), &store);
    OnlineScriptSlot slot;
    ASSERT_TRUE(loader.Load(slot, false));
    // The whole project is dropped, including the point that stands beside the nested root.
    EXPECT_FALSE(slot.hasProject);
    EXPECT_EQ(slot.script.Meases.size(), 6u) << "the script's own";
    EXPECT_TRUE(log.Contains("script.vexel: a node of type \"root\" below the top, the file is not one tree; refused."));
    EXPECT_TRUE(log.Contains("Vexel: err while reading script - " + InterfaceErrorToText(30)));
    EXPECT_FALSE(log.Contains("Vexel: succesfully read"));
    // A valid project afterwards is read again.
    WriteVexel();
    // The same loader and slot are used again, so an earlier refusal must not stick to either of
    // them.
    ASSERT_TRUE(loader.Load(slot, false));
    EXPECT_TRUE(slot.hasProject);
    EXPECT_EQ(slot.project.items.size(), 2u);
}

} // namespace
} // namespace onlinetest

namespace onlinetest {
namespace {

// Without an installed loader the supervisor's set reads the files of its folder.
TEST_F(OnlineScriptTest, TheSupervisorsSetLoadsTheScriptFiles) {
    WriteScript();
    WriteVexel();
    // Clears the process-wide loader, so that Prepare falls back to reading files.
    online_script_loader().Set(nullptr);
    OnlineEngineMeasurement measurement(instrument);
    // The folder has to be known before Prepare, which loads the script from it.
    measurement.SetSettingsFolder(dir.Path().string(), &store);
    std::vector<std::string> errors;
    ASSERT_TRUE(measurement.Prepare(errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(measurement.Script().setName, "Plant");
    EXPECT_TRUE(measurement.Script().hasProject);
    // One buffer for each measurement after merging, 6 + 2, the two points with the same id
    // included.
    EXPECT_EQ(measurement.DataBuffers().size(), 8u);
    EXPECT_TRUE(log.Contains("Meas interval: 30"));
}

} // namespace
} // namespace onlinetest
