/*
 * Checks the settings file: its byte layout, its defaults, the reading of shorter or damaged
 * blocks, and saving over an existing file. Expected input is built byte by byte with a small
 * chained builder, independently of the program's own writer, so an error made alike in writer and
 * reader would still show. The layout is a version, a settings block that starts with its own
 * length, and then sensor slots, each led by a flag byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/streams/StreamMem.h"
#include "modules/zev/Settings.h"
#include "tests/support/TempDir.h"

namespace {

// Settings files built from the layout.
struct Bytes {
    std::string b;
    Bytes& u8(uint8_t v) {
        b.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& u32(uint32_t v) {
        // Lowest byte first, whatever the machine's own order: 38 becomes 26 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& f64(double v) {
        uint64_t bits;
        // Copies the bit pattern, since a cast would convert the number to an integer. The bytes
        // then go out lowest first, as in u32.
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
};

// Version 1 and a settings block of the given length holding the fields up to
// the count, then the listed ids.
Bytes settings_file(uint32_t blockLength, uint32_t count, std::vector<uint32_t> ids) {
    Bytes f;
    // The block length counts its own four bytes: 4 + 4 + 8 + 4 + 1 + 1 + 8 = 30. The count brings
    // it to 34 and each id adds 4, so 38 means one id.
    f.u32(1).u32(blockLength).u32(4).f64(25.0).u32(9).u8(2).u8(0).f64(0.75);
    // A block of 30 ends before the count, so the count argument is not written at all.
    if (blockLength >= 34) f.u32(count);
    for (uint32_t id : ids) f.u32(id);
    return f;
}

k2200::ResultCode read(const std::string& bytes, zev::SettingsFile& file) {
    k2200::StreamMem in;
    in.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return file.Read(in);
}

std::string write(zev::SettingsFile& file) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    EXPECT_EQ(file.Write(out), k2200::RC_OK);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(ZevSettings, NewFileHasDefaultsAndTwoEmptySlots) {
    zev::SettingsFile file;
    const std::string bytes = write(file);
    // version, block of 34 + 4, two absent slots
    ASSERT_EQ(bytes.size(), 4u + 38u + 2u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\0\0\0\x26\0\0\0", 8));
    // Offset 42 is the 4 bytes of the version plus the 38 of the block; one zero flag per absent
    // slot follows.
    EXPECT_EQ(bytes.substr(42), std::string("\0\0", 2));
    zev::SettingsFile back;
    ASSERT_EQ(read(bytes, back), k2200::RC_OK);
    EXPECT_EQ(back.settings, zev::Settings());
    EXPECT_TRUE(back.sensors.empty());
}

TEST(ZevSettings, FieldsAndSensorsReadBackByteForByte) {
    zev::SettingsFile file;
    file.settings.referenceDirection = 7;
    // NaN is unequal to itself under plain ==, so the comparison of the settings below also
    // requires their equality to accept two NaNs.
    file.settings.animationFrequency = std::numeric_limits<double>::quiet_NaN();
    file.settings.hideMeasured = true;
    file.settings.vibrationScale = 0.25;
    file.settings.selectedDirections = {4, 2, 9};
    k2200::Sensor a;
    a.name = "x axis";
    a.sensitivity = 10.2f;
    file.sensors = {a, k2200::Sensor()};
    const std::string bytes = write(file);
    // Write changes the object it writes. This has to happen before the comparison below, because
    // the file read back carries 4 here as well.
    EXPECT_EQ(file.settings.firstSelectedDirection, 4u);  // the writer takes the list's first
    zev::SettingsFile back;
    ASSERT_EQ(read(bytes, back), k2200::RC_OK);
    EXPECT_EQ(back.settings, file.settings);
    ASSERT_EQ(back.sensors.size(), 2u);
    EXPECT_EQ(back.sensors[0], a);
    // Writing again also covers details that a comparison of fields could miss, such as the NaN's
    // bits.
    EXPECT_EQ(write(back), bytes);
}

TEST(ZevSettings, OlderAndDamagedBlocks) {
    zev::SettingsFile file;
    // No list: the list is the first selected direction.
    ASSERT_EQ(read(settings_file(30, 0, {}).b, file), k2200::RC_OK);
    // The 9 is the first selected direction that settings_file puts into the fixed fields.
    EXPECT_EQ(file.settings.selectedDirections, std::vector<uint32_t>{9});
    EXPECT_EQ(file.settings.referenceDirection, 4u);
    EXPECT_TRUE(file.settings.hideMeasured);  // 2 reads as set
    // A count the block does not hold keeps the entries present, and never
    // sizes anything by the count.
    ASSERT_EQ(read(settings_file(34 + 8, 0xFFFFFFFFu, {5, 6}).b, file), k2200::RC_OK);
    EXPECT_EQ(file.settings.selectedDirections, (std::vector<uint32_t>{5, 6}));
    // The data ends inside a field.
    std::string cut = settings_file(38, 1, {5}).b;
    // The file shrinks from 42 to 40 bytes while the block still claims 38, so the data runs out
    // halfway through the only id.
    cut.resize(cut.size() - 2);
    EXPECT_EQ(read(cut, file), k2200::RC_SIZE_MISMATCH);
    // Another version.
    std::string v2 = settings_file(38, 1, {5}).b;
    v2[0] = 2;
    EXPECT_EQ(read(v2, file), k2200::RC_BAD_VERSION);
    // One slot only, its flag above 1.
    Bytes oneSlot = settings_file(38, 1, {5});
    std::vector<uint8_t> sensorBytes;
    k2200::StreamMem out;
    out.OpenVector(&sensorBytes);
    ASSERT_TRUE(k2200::Sensor().Write(out));
    // Any nonzero flag has to count as a present sensor, and the file may end after the first slot
    // although the writer puts out two.
    oneSlot.u8(3);
    oneSlot.b.append(sensorBytes.begin(), sensorBytes.end());
    ASSERT_EQ(read(oneSlot.b, file), k2200::RC_OK);
    EXPECT_EQ(file.sensors.size(), 1u);
}

TEST(ZevSettings, SavedInPlaceOfTheOldFile) {
    testsupport::TempDir dir;
    const std::string path = dir.File("zev");
    zev::SettingsFile file;
    file.settings.selectedDirections = {3};
    ASSERT_EQ(file.Save(path), k2200::RC_OK);
    file.settings.vibrationScale = 0.9;
    // The second save meets an existing file and must replace it; the 0.9 read back shows that the
    // newer content won.
    ASSERT_EQ(file.Save(path), k2200::RC_OK);
    zev::SettingsFile back;
    ASSERT_EQ(back.Load(path), k2200::RC_OK);
    EXPECT_EQ(back.settings, file.settings);
    EXPECT_NE(back.Load(dir.File("missing")), k2200::RC_OK);
    // Save reports an error when the folder is not there.
    EXPECT_NE(file.Save(dir.File("no/such/folder/zev")), k2200::RC_OK);
}
