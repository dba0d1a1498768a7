/*
 * Runs BalancerConverter on old project files assembled byte by byte, then inspects the folder,
 * the raw bytes and what ProjectBalancer loads. The builders layer up: the put functions write
 * single fields, the header and record builders place them at their offsets, and old_file joins
 * version, header and records. A successful run keeps the old bytes under a backup name and puts
 * the converted project under the original one. Refused, cancelled and failed runs must leave the
 * original name with its old bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/balancer/ProjectBalancer.h"
#include "core/files/LongProcessListener.h"
#include "modules/balancing/BalancerConverter.h"
#include "platform/Time.h"
#include "tests/support/TempDir.h"

using namespace k2200;

namespace {

// Old files built from the old layout: little-endian fields at fixed offsets.
void put_u32(std::string& b, size_t at, uint32_t v) {
    // Shifting puts the low byte first whatever the host's byte order: 0x01020304 is stored as 04
    // 03 02 01. The bytes are assigned by index, so the string must already reach at + 3; it
    // doesn't grow.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
void put_u16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>(v >> 8);
}
void put_f32(std::string& b, size_t at, float v) {
    uint32_t bits;
    // Copying the bits keeps the exact float pattern, where a cast would convert the value to an
    // integer.
    std::memcpy(&bits, &v, 4);
    put_u32(b, at, bits);
}
void put_f64(std::string& b, size_t at, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // The low half goes first and the high half four bytes later, which gives the little-endian
    // order of the whole 64-bit value.
    put_u32(b, at, static_cast<uint32_t>(bits));
    put_u32(b, at + 4, static_cast<uint32_t>(bits >> 32));
}

// The defaults form a header the converter accepts, so a test changes only the fields it is about.
struct OldHeader {
    uint32_t kind = 2;
    uint32_t rotation = 1;
    uint32_t look = 1;
    uint32_t detection = 2;
    uint32_t measMode = 6;
    uint8_t averages = 8;
    float speed = 24.5f;
    uint8_t positions = 12;
};

std::string old_header(const OldHeader& h) {
    // The tests lay a span of BalancerConverter::kHeaderSize over this string, so it must be at
    // least that long. Bytes not set below stay zero.
    std::string b(155, '\0');
    put_u32(b, 0x32, h.kind);
    put_u32(b, 0x36, h.rotation);
    put_u32(b, 0x3a, h.look);
    // A unit and the prefix code after it are converted together. Metre per second with 5 is read
    // back as kMmPerS, and gram with 3, further down, as kKg.
    put_u32(b, 0x3e, kUnitMeterPerSecond);
    put_u32(b, 0x42, 5);
    put_u32(b, 0x46, h.detection);
    put_u32(b, 0x4a, kUnitHertz);
    put_u32(b, 0x4e, kNoPrefix);
    put_u32(b, 0x56, kUnitGram);
    put_u32(b, 0x5a, 3);
    put_u32(b, 0x62, h.measMode);
    b[0x6e] = static_cast<char>(h.averages);
    put_f32(b, 0x77, h.speed);
    b[0x7b] = static_cast<char>(h.positions);
    return b;
}

// Builds one reading for one plane. The arguments are the fields the tests vary; time, units and
// the remaining values are the same in each record.
std::string old_record(uint8_t plane, uint32_t detection, double amplitude, uint8_t flags = 0,
                       uint8_t warnings = 0) {
    std::string b(128, '\0');
    b[0x00] = static_cast<char>(flags);
    b[0x01] = static_cast<char>(warnings);
    // The order is that of a Windows SYSTEMTIME, so the third number is the day of the week, 0 for
    // Sunday, and the day of the month comes fourth.
    const uint16_t time[8] = {2004, 3, 0, 14, 9, 30, 15, 250};  // 2004-03-14 09:30:15.250
    for (size_t i = 0; i < 8; ++i) put_u16(b, 0x02 + 2 * i, time[i]);
    // The plane counts from 0 and the channel from 1: plane 1 is stored with channel 2, and both
    // come back unchanged.
    b[0x12] = static_cast<char>(plane);
    b[0x13] = static_cast<char>(plane + 1);
    put_u32(b, 0x14, kUnitMeter);
    put_u32(b, 0x18, 6);
    put_u32(b, 0x1c, detection);
    put_u32(b, 0x20, kUnitRpm);
    put_u32(b, 0x24, kNoPrefix);
    put_u32(b, 0x2c, kUnitOunce);
    put_u32(b, 0x30, kNoPrefix);
    // In order: amplitude, phase, speed, mass amount and mass angle. Five doubles from 0x38 end at
    // 0x60, exactly where the noise below begins.
    const double values[5] = {amplitude, 120.0, 1480.0, 3.5, 45.0};
    for (size_t i = 0; i < 5; ++i) put_f64(b, 0x38 + 8 * i, values[i]);
    // Bytes the conversion does not read hold noise.
    for (size_t i = 0x60; i < 128; ++i) b[i] = static_cast<char>(0xA5);
    return b;
}

// The parts follow each other without separators or a record count, so the number of records has
// to come from the file's length. The tail adds bytes that don't make up a full record.
std::string old_file(uint32_t version, const OldHeader& h, const std::vector<std::string>& records,
                     const std::string& tail = {}) {
    std::string b(4, '\0');
    put_u32(b, 0, version);
    b += old_header(h);
    for (const std::string& r : records) b += r;
    return b + tail;
}

std::vector<std::string> names_in(const testsupport::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Cancels from inside a progress call, which lets a test stop the conversion at a chosen step.
// With cancelAfter at 0 it doesn't cancel, and the calls aren't counted either, since the first
// condition already fails.
class Listener : public ILongProcessListener {
public:
    void OnProgress() override {
        if (cancelAfter > 0 && ++calls >= cancelAfter) cancel = true;
    }
    int cancelAfter = 0;
    int calls = 0;
};

} // namespace

TEST(BalancerConverter, OldFileBecomesCurrentProjectReadBackByTheLoader) {
    testsupport::TempDir dir;
    // Records run plane by plane within a run: the first two make run 0 and the last two run 1.
    // The differing amplitudes and detection codes show whether each one reaches the right entry.
    const std::string old = old_file(1, OldHeader(), {old_record(0, 2, 4.0), old_record(1, 9, 5.0),
                                                       old_record(0, 3, 6.0), old_record(1, 2, 7.0)});
    testsupport::WriteFile(dir.File("rotor"), old);
    Listener listener;
    BalancerConverter converter(dir.Path().string(), "rotor", &listener);
    ASSERT_EQ(converter.Run(), RC_OK);

    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"rotor", "rotor_back01"}));
    EXPECT_EQ(testsupport::ReadFile(dir.File("rotor_back01")), old);
    // Progress is measured in bytes of the old file, version field included, and must end at the
    // full size.
    EXPECT_EQ(listener.totalBytes, old.size());
    EXPECT_EQ(listener.doneBytes, old.size());

    const std::string converted = testsupport::ReadFile(dir.File("rotor"));
    ASSERT_GE(converted.size(), 4u);
    // The new file starts with version 4, low byte first. The length is given explicitly because
    // the literal contains zero bytes, which would otherwise end it after the first character.
    EXPECT_EQ(converted.substr(0, 4), std::string("\x04\0\0\0", 4));
    // Settings block, two plane-map blocks, four entry blocks.
    EXPECT_EQ(converted.size(), 4 + BalancerSettings::kStoredSize + 2 * 5 + 4 * BalancerRunEntry::kFixedSize);

    ProjectBalancer project;
    ASSERT_EQ(project.Load(dir.Path().string(), "rotor"), RC_OK);
    const BalancerSettings& s = project.GetSettings();
    EXPECT_EQ(s.kind, 2u);
    EXPECT_EQ(project.PlaneCount(), 2u);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.option1, 1u);
    EXPECT_EQ(s.vibrationUnit, kMmPerS);
    EXPECT_EQ(s.detection, 1u);
    EXPECT_EQ(s.speedUnit, kHz);
    EXPECT_EQ(s.massUnit, kKg);
    EXPECT_EQ(s.settingA, 6u);
    EXPECT_EQ(s.settingC, 8u);
    EXPECT_DOUBLE_EQ(s.nominalSpeed, 24.5);
    EXPECT_EQ(s.plane1Positions, 12u);
    ASSERT_EQ(project.RunCount(), 2);

    // Run 0, plane 1 is the second record, the one with amplitude 5.0 and detection code 9.
    const BalancerRunEntry* e = project.GetEntry(0, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->plane, 1u);
    EXPECT_EQ(e->channel, 2u);
    EXPECT_EQ(e->vibrationUnit, kUm);
    EXPECT_EQ(e->speedUnit, kRPM);
    EXPECT_EQ(e->massUnit, kOz);
    EXPECT_EQ(e->vibrationUnit.UserText(), "");
    EXPECT_EQ(e->detection, 3);  // old code 9
    EXPECT_EQ(project.GetEntry(0, 0)->detection, 1);
    EXPECT_EQ(project.GetEntry(1, 0)->detection, 2);
    EXPECT_DOUBLE_EQ(e->amplitude, 5.0);
    EXPECT_DOUBLE_EQ(e->phase, 120.0);
    EXPECT_DOUBLE_EQ(e->speed, 1480.0);
    EXPECT_DOUBLE_EQ(e->massAmount, 3.5);
    EXPECT_DOUBLE_EQ(e->massAngle, 45.0);
    // The expected time goes through the same platform conversion as a plain calendar time, so the
    // test needs no precomputed tick count.
    plat::SystemTime st{2004, 3, 0, 14, 9, 30, 15, 250};
    FileTime expected = 0;
    ASSERT_TRUE(plat::systemtime_to_filetime(st, expected));
    EXPECT_EQ(e->time, expected);
    EXPECT_EQ(e->flags, 0u);

    // Different marks are used for flags and warnings, so swapping the two bytes would be noticed.
    const std::string marked = old_record(0, 2, 1.0, kBalMarkSpeed, kBalMarkPhase);
    const BalancerRunEntry m = BalancerConverter::ConvertRecord(std::span<const uint8_t, BalancerConverter::kRecordSize>(
        reinterpret_cast<const uint8_t*>(marked.data()), BalancerConverter::kRecordSize));
    EXPECT_EQ(m.flags, kBalMarkSpeed);
    EXPECT_EQ(m.warnings, kBalMarkPhase);
}

TEST(BalancerConverter, HeaderFieldsOutOfRangeAndDetectionCodes) {
    // Kind 0 is accepted and gives one plane. Rotation 5 and look 2 have no counterpart and fall
    // back to 0 instead of failing the conversion.
    OldHeader h;
    h.kind = 0;
    h.rotation = 5;
    h.look = 2;
    h.detection = 3;
    const std::string bytes = old_header(h);
    // The span has a fixed extent, so its length must match the constant exactly and the string
    // behind it must hold that many bytes.
    const auto span = std::span<const uint8_t, BalancerConverter::kHeaderSize>(
        reinterpret_cast<const uint8_t*>(bytes.data()), BalancerConverter::kHeaderSize);
    BalancerSettings defaults;
    // The rotor mass isn't taken from the old header. A recognisable value in the defaults shows
    // that such settings are carried over and not reset.
    defaults.rotorMass = 77.0;
    const std::optional<BalancerSettings> s = BalancerConverter::ConvertHeader(span, defaults);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->mode, 0);
    EXPECT_EQ(s->option1, 0u);
    EXPECT_EQ(s->detection, 2u);
    EXPECT_EQ(s->GetPlaneCount(), 1u);
    EXPECT_DOUBLE_EQ(s->rotorMass, 77.0);  // from the given defaults

    // Only the old codes 2 and 3 have meanings of their own, 1 and 2. Everything else tried here
    // becomes 3, up to the largest unsigned value, which must not be taken for a negative number.
    const struct {
        uint32_t old;
        int32_t now;
    } codes[] = {{0, 3}, {1, 3}, {2, 1}, {3, 2}, {4, 3}, {9, 3}, {0xFFFFFFFFu, 3}};
    for (const auto& c : codes) EXPECT_EQ(BalancerConverter::ConvertDetection(c.old), c.now) << c.old;
}

TEST(BalancerConverter, TrailingPartialRecordIgnoredAndOnePlaneKind) {
    testsupport::TempDir dir;
    OldHeader h;
    h.kind = 1;
    // The 100 bytes at the end are fewer than the 128 of a record, so they are dropped and two
    // records remain. Version 0 is accepted as well, and the listener may be null.
    testsupport::WriteFile(dir.File("p"), old_file(0, h, {old_record(0, 2, 1.0), old_record(0, 2, 2.0)},
                                                    std::string(100, 'x')));
    BalancerConverter converter(dir.Path().string(), "p", nullptr);
    ASSERT_EQ(converter.Run(), RC_OK);
    ProjectBalancer project;
    ASSERT_EQ(project.Load(dir.Path().string(), "p"), RC_OK);
    EXPECT_EQ(project.PlaneCount(), 1u);
    EXPECT_EQ(testsupport::ReadFile(dir.File("p")).size(),
              4 + BalancerSettings::kStoredSize + 5 + 2 * BalancerRunEntry::kFixedSize);
}

TEST(BalancerConverter, RefusedSourcesLeaveEverythingAsItWas) {
    OldHeader badKind;
    badKind.kind = 7;
    // Each source fails at one point: an unknown kind, an unknown version, a header cut off after
    // 100 bytes in all, a version field of two bytes, and no bytes at all.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"kind 7", old_file(1, badKind, {old_record(0, 2, 1.0)})},
        {"version 3", old_file(3, OldHeader(), {old_record(0, 2, 1.0)})},
        {"short header", old_file(2, OldHeader(), {}).substr(0, 100)},
        {"no version", std::string("\x01\0", 2)},
        {"empty", std::string()},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        testsupport::WriteFile(dir.File("job"), c.bytes);
        BalancerConverter converter(dir.Path().string(), "job", nullptr);
        EXPECT_EQ(converter.Run(), RC_CANNOT_CONVERT) << c.what;
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"job"}) << c.what;
        EXPECT_EQ(testsupport::ReadFile(dir.File("job")), c.bytes) << c.what;
    }
    testsupport::TempDir dir;
    // A missing source gives the same result code as an unusable one, and the attempt must not
    // create a file.
    EXPECT_EQ(BalancerConverter(dir.Path().string(), "missing", nullptr).Run(), RC_CANNOT_CONVERT);
    EXPECT_TRUE(names_in(dir).empty());
}

TEST(BalancerConverter, NamesThatAreNotOneEntryAreRefused) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "sub");
    const std::string old = old_file(1, OldHeader(), {old_record(0, 2, 1.0)});
    // The file behind "sub/job" exists and is convertible, so the refusal can only come from the
    // name. Names have a result code of their own, different from that of an unusable source.
    testsupport::WriteFile(dir.File("sub/job"), old);
    for (const char* name : {"sub/job", "..", "", "a\nb"})
        EXPECT_EQ(BalancerConverter(dir.Path().string(), name, nullptr).Run(), RC_INVALID_NAME) << name;
    EXPECT_EQ(testsupport::ReadFile(dir.File("sub/job")), old);
}

TEST(BalancerConverter, CancelLeavesTheSourceAndNoNewFile) {
    testsupport::TempDir dir;
    const std::string old = old_file(2, OldHeader(), {old_record(0, 2, 1.0), old_record(1, 2, 2.0),
                                                       old_record(0, 2, 3.0)});
    testsupport::WriteFile(dir.File("job"), old);
    Listener listener;
    listener.cancelAfter = 3;  // start, header, first record
    BalancerConverter converter(dir.Path().string(), "job", &listener);
    // Cancelling isn't an error: Run still returns RC_OK, so a caller has to ask the listener
    // whether the conversion was completed.
    EXPECT_EQ(converter.Run(), RC_OK);
    EXPECT_TRUE(listener.IsCancelled());
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"job"});
    EXPECT_EQ(testsupport::ReadFile(dir.File("job")), old);
}

TEST(BalancerConverter, FailedRenamesReportFailureAndKeepTheProjectUnderItsName) {
    const std::string old = old_file(1, OldHeader(), {old_record(0, 2, 1.0), old_record(1, 2, 2.0)});
    for (int failing : {1, 2}) {
        testsupport::TempDir dir;
        testsupport::WriteFile(dir.File("job"), old);
        BalancerConverter converter(dir.Path().string(), "job", nullptr);
        int calls = 0;
        // Refuses just the call whose number equals failing and really renames on the others. With
        // failing at 2 one move has already happened when the refusal comes, yet the old bytes
        // must be back under "job" afterwards.
        converter.SetMover([&](const std::string& from, const std::string& to) {
            if (++calls == failing) return false;
            std::filesystem::rename(from, to);
            return true;
        });
        EXPECT_EQ(converter.Run(), RC_CANNOT_CONVERT) << failing;
        EXPECT_EQ(testsupport::ReadFile(dir.File("job")), old) << failing;
        // The new file stays beside it under its ".err" name for the listers.
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"job", "job_tmp01.err"})) << failing;

        // A later attempt is not blocked by what the failed one left.
        BalancerConverter again(dir.Path().string(), "job", nullptr);
        // The retry uses the default mover. It also has to clear away the ".err" file, since only
        // the project and its backup are listed afterwards.
        ASSERT_EQ(again.Run(), RC_OK) << failing;
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"job", "job_back01"})) << failing;
        EXPECT_EQ(testsupport::ReadFile(dir.File("job_back01")), old) << failing;
    }
}
