// The flash calibration record's bytes against hand-made ones, the offset and
// gain rules, and the flash services over the simulated board: the verified
// write, a read-back that differs in one byte, a failed read.
#include "modules/calibration/FlashCalibRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/modules/calibration/TestScreenSupport.h"

namespace {

using calibration::FlashCalibRecord;

// Byte 527 is the checksum itself, so the XOR runs over bytes 0 to 526 only.
uint8_t xor_of(const std::array<uint8_t, 528>& b) {
    uint8_t x = 0;
    for (size_t i = 0; i < 527; ++i) x ^= b[i];
    return x;
}

TEST(FlashCalibRecordTest, DefaultsAreTheFactoryImage) {
    std::array<uint8_t, 528> expected{};
    const char text[] = "000000   ";
    // Six zeros and three blanks make nine characters. The terminating zero is not copied, and
    // byte 9 is 0 anyway.
    for (size_t i = 0; i < 9; ++i) expected[i] = uint8_t(text[i]);
    // Fourteen floats 1.0 big-endian from offset 10 (AC, the six others, DC).
    for (size_t f = 0; f < 14; ++f) {
        // 1.0f is 3F 80 00 00, so only the two high bytes need setting. The last float, f = 13,
        // starts at 10 + 4 * 13 = 62.
        expected[10 + 4 * f] = 0x3F;
        expected[11 + 4 * f] = 0x80;
    }
    expected[74] = 39;
    // The battery gain starts at the odd offset 75, so it can't be reached as an aligned float.
    expected[75] = 0x3F;
    expected[76] = 0x80;
    expected[525] = 0x02;
    // Has to come last, because the checksum covers every byte set above.
    expected[527] = xor_of(expected);

    FlashCalibRecord r;
    r.SetDefaults();
    EXPECT_EQ(r.bytes, expected);
    EXPECT_TRUE(r.ChecksumMatches());
}

TEST(FlashCalibRecordTest, FieldsAreBigEndianAtTheirOffsets) {
    FlashCalibRecord r;
    r.SetAcGain(1, 2.0f);     // 40 00 00 00
    r.SetDcGain(3, -1.5f);    // BF C0 00 00
    r.SetDcOffsetCount(0, -679);
    r.SetDcOffsetCount(2, 0x1234);
    r.SetBatteryGain(0.5f);   // 3F 00 00 00
    // AC gain 1 lies at 10 + 4 * 1 = 14, and DC gain 3 at 50 + 4 * 3 = 62.
    EXPECT_EQ(r.bytes[14], 0x40);
    EXPECT_EQ(r.bytes[62], 0xBF);
    EXPECT_EQ(r.bytes[63], 0xC0);
    // Offset counts are 16-bit two's complement from byte 66, two bytes per channel: -679 is 65536
    // - 679 = 64857 = 0xFD59.
    EXPECT_EQ(r.bytes[66], 0xFD);
    EXPECT_EQ(r.bytes[67], 0x59);
    EXPECT_EQ(r.bytes[70], 0x12);
    EXPECT_EQ(r.bytes[71], 0x34);
    EXPECT_EQ(r.bytes[75], 0x3F);
    EXPECT_EQ(r.bytes[76], 0x00);
    EXPECT_EQ(r.AcGain(1), 2.0f);
    EXPECT_EQ(r.DcGain(3), -1.5f);
    EXPECT_EQ(r.DcOffsetCount(0), -679);
    // One count is 0.7354736328125 mV, so -679 counts are about -499.4 mV.
    EXPECT_NEAR(r.DcOffsetMv(0), -679 * 0.7354736328125, 1e-12);
    EXPECT_EQ(r.BatteryGain(), 0.5f);

    FlashCalibRecord other;
    EXPECT_FALSE(other.Assign(std::span<const uint8_t>(r.bytes.data(), 527))) << "another length is refused";
    EXPECT_TRUE(other.Assign(r.bytes));
    EXPECT_EQ(other, r);
}

TEST(FlashCalibRecordTest, OffsetCountsAreTruncatedAndClamped) {
    struct Case {
        double volts;
        bool ok;
        int16_t count;
    };
    // The count is the offset in millivolts divided by 0.7354736328125, cut towards zero: -0.5 V
    // gives -679.8 and so -679, not -680. 25 V would be about 33991 and -30 V about -40790; both
    // are held at the ends of the 16-bit range. NaN and infinity are refused.
    const std::vector<Case> cases = {
        {-0.5, true, -679},  {0.0, true, 0},        {1.2, true, 1631},
        {24.0, true, 32632}, {25.0, true, 32767},   // beyond 16 bits: the largest, not a wrapped negative
        {-30.0, true, -32768}, {std::nan(""), false, 0}, {std::numeric_limits<double>::infinity(), false, 0},
    };
    for (const Case& c : cases) {
        int16_t count = 0;
        EXPECT_EQ(FlashCalibRecord::OffsetCountFromVolts(c.volts, count), c.ok) << c.volts;
        if (c.ok) {
            EXPECT_EQ(count, c.count) << c.volts;
        }
    }
}

TEST(FlashCalibRecordTest, OnlySoundGainsAreAccepted) {
    struct Case {
        double reference, reading;
        bool ok;
        float k;
    };
    // The gain is reference / reading, so 100 / 50 gives 2. The reading must be above zero, and so
    // must the result. 100 / 1e-45 is about 1e47, too large for a float, and is refused although
    // both inputs are positive.
    const std::vector<Case> cases = {
        {100, 100, true, 1.0f}, {100, 50, true, 2.0f}, {7.4, 7.4, true, 1.0f},
        {100, 0, false, 0},     {100, -5, false, 0},   {100, std::nan(""), false, 0},
        {0, 10, false, 0},      {100, 1e-45, false, 0},
    };
    for (const Case& c : cases) {
        float k = 0;
        EXPECT_EQ(FlashCalibRecord::GainFrom(c.reference, c.reading, k), c.ok) << c.reference << " / " << c.reading;
        // The output is compared only for accepted input; what a refusal leaves in it is not fixed
        // here.
        if (c.ok) {
            EXPECT_EQ(k, c.k);
        }
    }
}

class FlashServicesTest : public ::testing::Test, public calibtest::FlashBoard {
protected:
    calibtest::RecordingPrompts prompts;
};

TEST_F(FlashServicesTest, VerifiedWriteRoundTrip) {
    FlashCalibRecord r;
    r.SetDefaults();
    r.SetAcGain(0, 1.25f);
    r.bytes[527] = 0; // the write seals it
    ASSERT_TRUE(calibration::WriteFlashRecordVerified(r, prompts));
    // The order matters: the result message appears while the notice is still up, and the notice
    // ends last.
    EXPECT_EQ(prompts.shown,
              (std::vector<std::string>{"notice: Writing", "message: Writing successful", "notice end"}));
    const FlashCalibRecord onBoard = BoardRecord();
    EXPECT_TRUE(onBoard.ChecksumMatches());
    EXPECT_EQ(onBoard.AcGain(0), 1.25f);

    FlashCalibRecord back;
    ASSERT_TRUE(calibration::ReadFlashRecord(back, prompts));
    EXPECT_EQ(back, onBoard);
}

TEST_F(FlashServicesTest, AReadBackDifferingInOneByteIsNotVerified) {
    // The first byte, a byte inside a DC offset and the checksum byte: a difference in any of them
    // must fail the verification.
    for (size_t offset : {size_t(0), size_t(70), size_t(527)}) {
        prompts.shown.clear();
        board->InjectFlashReadFault(offset);
        FlashCalibRecord r;
        r.SetDefaults();
        EXPECT_FALSE(calibration::WriteFlashRecordVerified(r, prompts)) << offset;
        EXPECT_EQ(prompts.shown, (std::vector<std::string>{"notice: Writing", "message: Error while verification!",
                                                           "notice end"}))
            << offset;
    }
}

TEST_F(FlashServicesTest, FailedAccessShowsTheReadError) {
    // With an empty access code the read fails. It shows its message alone, since reading puts up
    // no notice.
    BoardSettings::Global().flashAccessCode.clear();
    FlashCalibRecord r;
    EXPECT_FALSE(calibration::ReadFlashRecord(r, prompts));
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"message: Error while reading flash!"});

    prompts.shown.clear();
    // With the device gone the write reports the read error, and the notice must still be ended,
    // or it would stay on the screen.
    driver->RemoveAll();
    r.SetDefaults();
    EXPECT_FALSE(calibration::WriteFlashRecordVerified(r, prompts));
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{"notice: Writing", "message: Error while reading flash!",
                                                       "notice end"}));
}

} // namespace
