// The instrument object: brand, product names, the identity record, the PC
// texts and the Wendle pool through its factory.
#include "settings/instrument/Instrument.h"

#include <gtest/gtest.h>

#include "settings/instrument/DeviceIdentity.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "system/config/Config.h"
#include "tests/settings/fakes/FakeFrontPanel.h"
#include "tests/settings/fakes/FakeWendlePool.h"
#include "tests/settings/fakes/SettingsFixture.h"
#include "tests/support/AppLogCapture.h"

using settingstest::FakeFrontPanel;
using settingstest::FakeWendlePool;
using settingstest::SettingsTest;
using testsupport::AppLogCapture;
using testsupport::WriteFile;

namespace {

class InstrumentTest : public SettingsTest {
protected:
    // Assigning I().brand writes the shared object directly and so bypasses the checks and the log
    // line of SetBrand.
    Instrument& I() { return Instrument::Global(); }
};

TEST_F(InstrumentTest, BrandNames) {
    // The whole name has to match, case included: "twl" and "TWL2" give 0, the same index that
    // stands for no brand.
    EXPECT_EQ(Instrument::BrandIndexOf("TWL"), 3);
    EXPECT_EQ(Instrument::BrandIndexOf("twl"), 0);
    EXPECT_EQ(Instrument::BrandIndexOf("TWL2"), 0);
    EXPECT_EQ(Instrument::BrandIndexOf("Kestin"), 6);
    EXPECT_EQ(I().GetBrandName(), "None");
    EXPECT_EQ(I().GetBrandText(), "");
    I().SetBrand(2);
    EXPECT_EQ(I().GetBrandText(), "ZQ");
    EXPECT_TRUE(I().IsPartnerBrand());
    EXPECT_EQ(I().GetPartnerSuffix(), "_TWL");
    I().SetBrand(5);
    EXPECT_EQ(I().GetPartnerSuffix(), "");
}

TEST_F(InstrumentTest, SetBrandLogsOnlyARealChange) {
    AppLogCapture log;
    // 7 is turned down and 0 is already the current brand, so neither call logs.
    I().SetBrand(7);
    I().SetBrand(0);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(I().GetBrand(), 0);
    I().SetBrand(4);
    EXPECT_TRUE(log.Contains("Instruemnt: brand: BroltEx"));
}

TEST_F(InstrumentTest, BrandFile) {
    AppPaths::Init(dir.Path().string(), dir.File("bin/prog"));
    // Leading blanks and the line break are skipped and the first word alone names the brand, so
    // the rest of the line has no effect.
    WriteFile(AppPaths::BrandFile(), "  \n\tTWL further words");
    AppLogCapture log;
    I().LoadBrand();
    EXPECT_EQ(I().GetBrand(), 3);
    EXPECT_TRUE(log.Contains("Instruemnt: Loading brand..."));

    for (const char* text : {"twl", "TWL2", "", "   "}) {
        I().brand = 0;
        WriteFile(AppPaths::BrandFile(), text);
        I().LoadBrand();
        EXPECT_EQ(I().GetBrand(), 0) << text;
    }
    std::filesystem::remove(AppPaths::BrandFile());
    // A value other than 0 shows that a missing file leaves the brand as it was; a reset to 0
    // would be seen.
    I().brand = 5;
    I().LoadBrand();
    EXPECT_EQ(I().GetBrand(), 5);
}

TEST_F(InstrumentTest, ChangeBrandSavesTheSettings) {
    // ChangeBrand saves the settings, so the store needs an open file first; the value is read
    // back below through a separate Config on that file.
    SettingsStore::Global().Open(MainFile(), ProfilesDir());
    I().brand = 3;
    // Refused without a change: 0 for no brand, 3 as the brand already set, 7 as an index that is
    // not accepted.
    EXPECT_FALSE(I().ChangeBrand(0));
    EXPECT_FALSE(I().ChangeBrand(3));
    EXPECT_FALSE(I().ChangeBrand(7));
    EXPECT_EQ(I().GetBrand(), 3);
    InstrumentGlobals::Global().anglesCounting = false;
    // Brand 2 switches angle counting on and brand 1 switches it off, so the flag is set to false
    // beforehand to make the switch visible.
    EXPECT_TRUE(I().ChangeBrand(2));
    EXPECT_TRUE(InstrumentGlobals::Global().anglesCounting);
    EXPECT_EQ(Tools::Config(MainFile()).GetValue("globals", "angles counting", ""), "on");
    EXPECT_TRUE(I().ChangeBrand(1));
    EXPECT_FALSE(InstrumentGlobals::Global().anglesCounting);
}

TEST_F(InstrumentTest, RegionalChecks) {
    auto panel = std::make_shared<FakeFrontPanel>();
    SetFrontPanel(panel);
    const std::string capital = "Chinese";
    const std::string lower = "chinese";
    // In a window everything is allowed.
    I().brand = 1;
    EXPECT_TRUE(I().IsLanguageAllowed(lower));
    EXPECT_TRUE(I().IsRegionalEditionOk());
    InstrumentGlobals::Global().virtualUseWindow = false;
    panel->displayType = 1;
    EXPECT_TRUE(I().IsLanguageAllowed(lower));
    EXPECT_TRUE(I().IsRegionalEditionOk());
    // With display type 2 and brand 1 the exact text "Chinese" is required, so "chinese" and "chn"
    // fail. Brand 5 on the same panel lifts the restriction.
    panel->displayType = 2;
    EXPECT_TRUE(I().IsLanguageAllowed(capital));
    EXPECT_FALSE(I().IsLanguageAllowed(lower));
    EXPECT_FALSE(I().IsLanguageAllowed("chn"));
    EXPECT_FALSE(I().IsRegionalEditionOk());
    I().brand = 5;
    EXPECT_TRUE(I().IsLanguageAllowed(capital));
    EXPECT_TRUE(I().IsLanguageAllowed(lower));
    EXPECT_TRUE(I().IsRegionalEditionOk());
}

TEST_F(InstrumentTest, ProductNames) {
    auto panel = std::make_shared<FakeFrontPanel>();
    SetFrontPanel(panel);
    // In a window the name is K5900 for one board with multiplexer port 0; taking away either
    // condition, by port -1 or a second board, gives K5816.
    I().boardCount = 1;
    ModuleSettings::Global().multiplexer.port = 0;
    EXPECT_EQ(I().GetProductName(), "K5900");
    ModuleSettings::Global().multiplexer.port = -1;
    EXPECT_EQ(I().GetProductName(), "K5816");
    ModuleSettings::Global().multiplexer.port = 0;
    I().boardCount = 2;
    EXPECT_EQ(I().GetProductName(), "K5816");
    InstrumentGlobals::Global().virtualUseWindow = false;
    // Outside a window the display type decides, and type 5 shares its name with type 2.
    for (const auto& [type, name] : {std::pair{0, "QR7"}, {1, "QR7 II"}, {2, "QR8"}, {5, "QR8"}}) {
        panel->displayType = type;
        EXPECT_EQ(I().GetProductName(), name);
    }
}

TEST_F(InstrumentTest, SerialNumberWithThePartnerCode) {
    EXPECT_EQ(I().GetSerialNumberText(), "");
    EXPECT_EQ(I().GetName(), "") << "no board, no name";
    // Registered in falling order so that the result shows the rule: the lowest number, 1,
    // supplies the serial, not the first entry made.
    BoardTable::Global().Register(9, "ignored");
    BoardTable::Global().Register(3, "S3");
    BoardTable::Global().Register(1, "S1");
    EXPECT_EQ(I().GetSerialNumberText(), "S1");
    EXPECT_EQ(I().GetName(), I().GetProductName() + " S1");
    // The brand text goes in front of the serial, so brand 2 gives "ZQ" + "S1" = "ZQS1".
    I().brand = 2;
    EXPECT_EQ(I().GetSerialNumberText(), "ZQS1");
    I().brand = 3;
    EXPECT_EQ(I().GetSerialNumberText(), "TWLS1");
    EXPECT_TRUE(BoardTable::Global().AnyRegistered());
    BoardTable::Global().SetIcpFlags(1, {1, 0, 1, 0});
    EXPECT_EQ(BoardTable::Global().Get(1).icpFlags[2], 1);
}

TEST_F(InstrumentTest, IdentityRecordWithoutBoardsHasNoMultiplexerCount) {
    DeviceIdentity record;
    // 99 is a leftover that must be overwritten: with no boards there is nothing to divide by, so
    // the count is set to 0.
    record.Mpx = 99;
    I().FillDeviceIdentity(record);
    EXPECT_EQ(record.Mpx, 0u);
    EXPECT_EQ(record.Boards, 0u);
    EXPECT_EQ(record.Type, "K5816");
    // Six sources on two boards give 6 / 2 = 3 in Mpx.
    I().boardCount = 2;
    I().sourceCount = 6;
    I().cpuName = "cpu";
    I().FillDeviceIdentity(record);
    EXPECT_EQ(record.Mpx, 3u);
    EXPECT_EQ(record.Boards, 2u);
    EXPECT_EQ(record.AcChannelsOnBoard, 4u);
    EXPECT_EQ(record.Cpu, "cpu");
    EXPECT_EQ(record.FW, ProgramVersionText());
}

TEST_F(InstrumentTest, ComputerNameAndPcTexts) {
    EXPECT_FALSE(I().GetComputerName().empty());
    const std::string model = I().computerModel;
    // Equality with its own c_str() means that the text has no embedded zero byte. The model may
    // be empty, so the checks for trimmed ends run only when there is a first and last character.
    EXPECT_EQ(model, std::string(model.c_str()));
    if (!model.empty()) {
        EXPECT_NE(model.front(), ' ');
        EXPECT_NE(model.back(), ' ');
    }
}

TEST_F(InstrumentTest, McaSensorDefaults) {
    Instrument fresh;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(fresh.mcaSensors[i].icp);
        EXPECT_EQ(fresh.mcaSensors[i].sensitivity, 10.0f);
        EXPECT_TRUE(fresh.mcaSensors[i].unit == k2200::kAmpere);
    }
    EXPECT_TRUE(fresh.mcaSensors[3].icp);
    EXPECT_EQ(fresh.mcaSensors[3].sensitivity, 100.0f);
    EXPECT_EQ(fresh.sourceCount, 0u);
}

TEST_F(InstrumentTest, WendlePoolThroughItsFactory) {
    WendleDeviceInfo info;
    int32_t status = -5;
    // Without a pool: disconnected, no device; forwarding does nothing.
    EXPECT_FALSE(I().GetWendleDevice(7, info, status));
    EXPECT_EQ(status, STATUS_STATE_DISCONNECTED);
    I().ResetWendleDevice(7);
    I().EnsureWendlePool(true);  // no factory: still no pool
    EXPECT_EQ(I().GetWendlePool(), nullptr);

    auto calls = std::make_shared<FakeWendlePool::Calls>();
    // The call list is shared because it has to outlive the pool: "destroyed" is read after the
    // pool has gone.
    SetWendlePoolFactory([calls] {
        auto pool = std::make_unique<FakeWendlePool>(calls);
        WendleDeviceInfo known;
        known.address = "10.0.0.2";
        known.words[2] = 3;
        pool->devices[42] = known;
        return pool;
    });
    I().EnsureWendlePool(false);
    EXPECT_EQ(I().GetWendlePool(), nullptr);
    I().EnsureWendlePool(true);
    // A second call does not build another pool but starts the existing one again, which is why
    // the list holds "start" twice and "destroyed" once.
    I().EnsureWendlePool(true);
    ASSERT_NE(I().GetWendlePool(), nullptr);
    EXPECT_TRUE(I().GetWendleDevice(42, info, status));
    EXPECT_EQ(info.address, "10.0.0.2");
    EXPECT_EQ(info.ChannelCount(), 3u);
    EXPECT_FALSE(I().GetWendleDevice(43, info, status));
    EXPECT_EQ(status, STATUS_STATE_DEVICE_NOT_FOUND);
    I().ResetWendleDevice(42);
    I().RemoveWendleDevice(43);
    I().StopWendlePool();
    I().ReleaseSlots();
    EXPECT_EQ(I().GetWendlePool(), nullptr);
    EXPECT_EQ(calls->list, (std::vector<std::string>{"start", "start", "get 42", "get 43", "reset 42", "remove 43",
                                                     "stop", "destroyed"}));
}

} // namespace

TEST_F(InstrumentTest, HomeScreenModulesAndEveryoneSetters) {
    auto panel = std::make_shared<FakeFrontPanel>();
    SetFrontPanel(panel);
    panel->displayType = 0;
    EXPECT_EQ(I().GetModules(), (std::vector<unsigned>{1, 3, 5, 4, 8, 7, 9, 11, 12}));
    // Display type 2 adds 19 between 4 and 8; the rest of the order is unchanged.
    panel->displayType = 2;
    EXPECT_EQ(I().GetModules(), (std::vector<unsigned>{1, 3, 5, 4, 19, 8, 7, 9, 11, 12}));

    I().InitCnt(1, 2);
    ASSERT_EQ(I().slots.size(), 2u);
    EXPECT_EQ(I().GetPreviewRecord(), nullptr);  // no slot plays a recording
    I().SetSpeedSourceAll(3);
    I().SetUserSpeedAll(24.5);
    I().SetUserSpeed2All(12.0, true);
    for (const auto& slot : I().slots) {
        EXPECT_EQ(slot->activeSpeedSource, 3);
        EXPECT_EQ(slot->userSpeed, 24.5);
        EXPECT_EQ(slot->userSpeed2, 12.0);
        EXPECT_TRUE(slot->userSpeed2Set);
    }
}
