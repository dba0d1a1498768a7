#include "online/io/OnlineBinaryDataProcessor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <map>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/records/ProjectItem.h"
#include "online/OnlineCell.h"
#include "online/OnlineInterface.h"
#include "online/OnlineRegulator.h"
#include "online/queue/OnlineQueue.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

using k2200::OnlineBinaryDataProcessor;

// Readings handed on by the cells, by item id.
class CountingRegulator : public k2200::OnlineRegulator {
public:
    explicit CountingRegulator(int& readings) : readings_(readings) {}
    uint8_t OnReading() override { return static_cast<uint8_t>(++readings_); }
    void OneReading() override {}
    void AllReadings(bool, plat::FileTime) override {}
    bool IsAllReadingsOn() override { return false; }

private:
    int& readings_;
};

class CountingRegulatorMaker : public k2200::OnlineRegulatorMaker {
public:
    std::unique_ptr<k2200::OnlineRegulator> Create(k2200::OnlineData& data, k2200::Logger*, k2200::Logger*) override {
        return std::make_unique<CountingRegulator>(readings[data.Source()->ItemId()]);
    }
    std::map<uint32_t, int> readings;
};

std::unique_ptr<k2200::DataBuffer> BinaryBuffer(uint32_t id, uint8_t input, uint32_t controlButtons = 0) {
    return MakeBuffer(id, k2200::DataType::BinaryInput, input, controlButtons, 4);
}

class OnlineBinaryDataProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        k2200::online_cell_config().logFolder = dir_.File("log");
        k2200::online_regulator_maker().Set(regulators_);
        k2200::CurrentOnlineQueue().Set(std::make_shared<k2200::OnlineQueue>(false, dir_.File("queue")));
    }
    void TearDown() override {
        k2200::online_regulator_maker().Set(nullptr);
        k2200::CurrentOnlineQueue().Set(nullptr);
        k2200::online_cell_config() = k2200::OnlineCellConfig();
    }
    // The cell log's files ("<base>_(<n>).log") put together.
    std::string CellLogText(uint32_t id) const {
        char base[64];
        std::snprintf(base, sizeof base, "Set_id=%05u_cellid=%05u_(", id, id + 100);
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.File("log/_meas"))) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(base, 0) == 0 && entry.path().extension() == ".log")
                text += testsupport::ReadFile(entry.path().string());
        }
        return text;
    }
    testsupport::AppLogCapture log_;
    testsupport::TempDir dir_;
    std::shared_ptr<CountingRegulatorMaker> regulators_ = std::make_shared<CountingRegulatorMaker>();
};

TEST_F(OnlineBinaryDataProcessorTest, InitPreparesMaskAndReadingTemplate) {
    OnlineBinaryDataProcessor none;
    int32_t code = -1;
    EXPECT_FALSE(none.Init(nullptr, code));

    // Input numbers wrap at the 32 bits of the board's word.
    for (const auto& [input, mask] : {std::pair<uint8_t, uint32_t>{0, 1u}, {5, 1u << 5}, {33, 1u << 1}}) {
        auto buffer = BinaryBuffer(7, input);
        ASSERT_TRUE(buffer);
        OnlineBinaryDataProcessor p;
        ASSERT_TRUE(p.Init(buffer.get(), code));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(p.InputMask(), mask) << int(input);
    }

    auto buffer = BinaryBuffer(0x01020304, 2);
    OnlineBinaryDataProcessor p;
    ASSERT_TRUE(p.Init(buffer.get(), code));
    uint8_t bytes[k2200::MeasHeader::kSize];
    p.HeaderTemplate().ToBytes(bytes);
    // Every byte 0 except the id, the unit word 13 at 49, one value of one
    // byte (53, 57), "condition not met" at 61 and the start flag at 81.
    uint8_t expected[k2200::MeasHeader::kSize] = {};
    expected[0] = 4, expected[1] = 3, expected[2] = 2, expected[3] = 1;
    expected[49] = 13;
    expected[53] = 1;
    expected[57] = 1;
    expected[63] = 0x04;  // 0x40000 little-endian
    expected[81] = 1;
    for (size_t i = 0; i < k2200::MeasHeader::kSize; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
}

TEST_F(OnlineBinaryDataProcessorTest, SamplesBecomeReadingsOfTheCell) {
    auto a = BinaryBuffer(1, 0), b = BinaryBuffer(2, 1), c = BinaryBuffer(3, 2);
    ASSERT_TRUE(a && b && c);
    OnlineBinaryDataProcessor pa, pb, pc;
    int32_t code = 0;
    ASSERT_TRUE(pa.Init(a.get(), code) && pb.Init(b.get(), code) && pc.Init(c.get(), code));
    {
        k2200::OnlineInterface online("Set", false, false);
        pa.Register(online, "Set");
        pb.Register(online, "Set");
        pc.Register(online, "Set");
        ASSERT_NE(pa.Cell(), nullptr);
        EXPECT_EQ(pa.LastState(), 2);
        ASSERT_EQ(a->complexValues.size(), 1u);
        EXPECT_EQ(a->complexValues[0], (std::pair<double, double>{0.0, 0.0}));

        // Inputs 0 and 1 active.
        const plat::FileTime t0 = 133'000'000'000'000'000;
        for (auto* p : {&pa, &pb, &pc}) p->ProcessSample(0x0003, t0, -60);
        EXPECT_EQ(BinaryState(*a), 1);
        EXPECT_EQ(BinaryState(*b), 1);
        EXPECT_EQ(BinaryState(*c), 0);
        EXPECT_EQ(pa.LastState(), 1);
        EXPECT_EQ(pc.LastState(), 0);
        // An active input's value is the largest double, which readers take as
        // the no-value mark; an idle one 0.0.
        EXPECT_EQ(a->complexValues[0].first, DBL_MAX);
        EXPECT_TRUE(k2200::is_invalid_value(a->complexValues[0].first));
        EXPECT_EQ(a->complexValues[0].second, 0.0);
        EXPECT_EQ(c->complexValues[0].first, 0.0);
        EXPECT_EQ(regulators_->readings[1], 1);
        EXPECT_EQ(regulators_->readings[3], 1);
        const k2200::MeasHeader& h = a->CurrentHeader();
        EXPECT_EQ(h.startTime, t0);
        EXPECT_EQ(h.timeStamp, t0);
        EXPECT_EQ(h.hwWord, static_cast<uint32_t>(-60));
        EXPECT_EQ(h.status, 0u);
        EXPECT_EQ(h.startFlag, 1) << "the template starts as not met: the first reading starts";
        EXPECT_EQ(a->recordCount, 1);
        // The cell took the reading with its one data byte.
        {
            std::lock_guard guard(pa.Cell()->Data().Lock());
            EXPECT_EQ(pa.Cell()->Data().Header().itemId, 1u);
            EXPECT_EQ(pa.Cell()->Data().Data(), std::vector<uint8_t>{1});
        }

        pa.ProcessSample(0x0002, t0 + 10'000'000, -60);
        EXPECT_EQ(BinaryState(*a), 0);
        EXPECT_EQ(a->complexValues[0].first, 0.0);
        EXPECT_EQ(a->CurrentHeader().startFlag, 0);
        EXPECT_EQ(a->recordCount, 2);
        EXPECT_EQ(regulators_->readings[1], 2);
    }
    const std::string text = CellLogText(1);
    EXPECT_NE(text.find("; started"), std::string::npos) << text;
}

TEST_F(OnlineBinaryDataProcessorTest, ControlButtonHoldsReadingsBack) {
    auto buffer = BinaryBuffer(4, 0, 0x1);
    OnlineBinaryDataProcessor p;
    int32_t code = 0;
    ASSERT_TRUE(p.Init(buffer.get(), code));
    k2200::OnlineInterface online("Set", false, false);
    p.Register(online, "Set");
    ASSERT_NE(p.Cell(), nullptr);
    const plat::FileTime t = 133'000'000'000'000'000;
    auto status = [&] { return buffer->CurrentHeader().status; };

    p.ProcessSample(1, t, 0);
    EXPECT_EQ(status(), k2200::MS_RESERVED_CONDITION);
    EXPECT_EQ(buffer->recordCount, 1) << "a held-back reading is still stored, marked";

    // One reading lets the next sample through, once.
    p.Cell()->OneReadingButton();
    p.ProcessSample(1, t, 0);
    EXPECT_EQ(status(), 0u);
    p.ProcessSample(1, t, 0);
    EXPECT_EQ(status(), k2200::MS_RESERVED_CONDITION);

    // All readings without an end (all ones) stay on.
    p.Cell()->Button(0x1, OnlineBinaryDataProcessor::kNoEnd);
    for (int i = 0; i < 3; ++i) {
        p.ProcessSample(1, t, 0);
        EXPECT_EQ(status(), 0u);
    }
    EXPECT_EQ(p.Cell()->GetButton(), 0x1u);
    // Other bits do not open this input.
    p.Cell()->Button(0x2, OnlineBinaryDataProcessor::kNoEnd);
    p.ProcessSample(1, t, 0);
    EXPECT_EQ(status(), k2200::MS_RESERVED_CONDITION);
    // An end in the past ends the button at the next look.
    p.Cell()->Button(0x1, 1);
    p.ProcessSample(1, t, 0);
    EXPECT_EQ(status(), k2200::MS_RESERVED_CONDITION);
    EXPECT_EQ(p.Cell()->GetButton(), 0u);

    const std::string text = CellLogText(4);
    for (const char* line : {"; blocked by control button", "one reading button", "all readings button 1 (until ",
                             "all readings button timeout"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(OnlineBinaryDataProcessorTest, WithoutControlButtonTheButtonsChangeNothing) {
    auto buffer = BinaryBuffer(5, 0);
    OnlineBinaryDataProcessor p;
    int32_t code = 0;
    ASSERT_TRUE(p.Init(buffer.get(), code));
    p.OnAllReadingsButton(3, OnlineBinaryDataProcessor::kNoEnd);
    EXPECT_EQ(p.OnAllReadingsButtonTimeout(), 0u);
    p.ProcessSample(0, 0, 0);
    EXPECT_EQ(buffer->CurrentHeader().status, 0u);
    EXPECT_EQ(p.LastState(), 2) << "no cell: the last state is the cell's";
}

TEST_F(OnlineBinaryDataProcessorTest, AConditionInputGetsNoCell) {
    auto buffer = BinaryBuffer(6, 0);
    k2200::CellCondition condition;
    ASSERT_TRUE(buffer->SetCondition(&condition));
    OnlineBinaryDataProcessor p;
    int32_t code = 0;
    ASSERT_TRUE(p.Init(buffer.get(), code));
    k2200::OnlineInterface online("Set", false, false);
    p.Register(online, "Set");
    EXPECT_EQ(p.Cell(), nullptr);
    EXPECT_EQ(online.CellCount(), 0u);
    p.ProcessSample(1, 0, 0);
    EXPECT_EQ(BinaryState(*buffer), 1);
    EXPECT_TRUE(buffer->complexValues.empty());
}

} // namespace
} // namespace onlinetest
