/*
 * Checks the analyser's preset list: the fifteen built-in entries, the block format they are saved
 * in, edits of the list and the units substituted when a preset is applied. Most tests start from
 * BuildDefaultPresets, send the list through written() into a byte vector and parse it again with
 * read_back(). The layout is also checked byte by byte with le32, so an error made alike in writer
 * and reader would still show. Reading appends to the list it is given, which is why the tests
 * normally pass an empty one.
 */
#include "settings/presets/AnalyserMeasPresets.h"

#include <cstring>

#include "core/cells/CellMembers.h"
#include "core/streams/StreamMem.h"
#include "core/units/UnitTable.h"

#include <gtest/gtest.h>

namespace {

using k2200::DataType;

// Puts the lowest byte first, so 4, 0, 0, 0 gives 4. The top byte is widened before the shift
// because a value of 0x80 or more would not fit a signed int. There is no bounds check, so the
// caller must make sure that four bytes follow the offset.
uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns one.
std::vector<uint8_t> written(const AnalyserMeasPresetList& list) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    EXPECT_EQ(WritePresets(list, out), k2200::RC_OK);
    return bytes;
}

// Takes the bytes by value because OpenVector wants a pointer to a modifiable vector. The caller's
// bytes stay as they were and can be used again.
k2200::ResultCode read_back(AnalyserMeasPresetList& list, std::vector<uint8_t> bytes) {
    k2200::StreamMem in;
    in.OpenVector(&bytes);
    return ReadPresets(list, in);
}

struct DefaultRow {
    const char* name;
    DataType type;
    int32_t subtype;
    // Compared with GetFmin and GetFmax of the entry.
    float highpass, lowpass;
    int32_t samples;  // 0: no samples (speed, spectrum)
    k2200::Unit unit;
};

const k2200::Unit kMmS = k2200::member_unit(k2200::kUnitMeterPerSecond, 5);
const k2200::Unit kGU = k2200::member_unit(k2200::kUnitG, k2200::kNoPrefix);

TEST(AnalyserMeasPresets, DefaultsHoldTheFifteenEntriesInOrder) {
    // The order is part of the contract: row i carries subtype i + 1, and other tests pick entries
    // by index, such as 0 for the speed and 1 for the first velocity entry.
    const DefaultRow rows[] = {
        {"SPEED", DataType::Speed, 1, 0, 0, 0, {}},
        {"ISO RMS", DataType::Wideband, 2, 10, 1000, 4096, kMmS},
        {"BEARING RMS", DataType::Wideband, 3, 5000, 25600, 65536, kGU},
        {"LBEARING RMS", DataType::Wideband, 4, 500, 25600, 65536, kGU},
        {"OVERALL RMS", DataType::Wideband, 5, 0, 25600, 65536, kGU},
        {"ISO 0P", DataType::Wideband, 6, 10, 1000, 4096, kMmS},
        {"BEARING 0P", DataType::Wideband, 7, 5000, 25600, 65536, kGU},
        {"LBEARING 0P", DataType::Wideband, 8, 500, 25600, 65536, kGU},
        {"OVERALL 0P", DataType::Wideband, 9, 0, 25600, 65536, kGU},
        {"SUBTYPE_ISO_TIME", DataType::Time, 10, 10, 1000, 4096, kMmS},
        {"BEARING TIME", DataType::Time, 11, 5000, 25600, 32768, kGU},
        {"LBEARING TIME", DataType::Time, 12, 500, 25600, 32768, kGU},
        {"OVERALL TIME", DataType::Time, 13, 0, 25600, 65536, kGU},
        {"ISO SPEC", DataType::Spec, 14, 10, 1600, 0, kMmS},
        {"OVERALL SPEC", DataType::Spec, 15, 0, 25600, 0, kGU},
    };
    const AnalyserMeasPresetList list = BuildDefaultPresets();
    // Has to stop the test on a mismatch, since the loop below indexes the rows with the size of
    // the list.
    ASSERT_EQ(GetPresetCount(list), std::size(rows));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const AnalyserMeasPreset& e = GetPreset(list, i);
        EXPECT_EQ(e.tag, 0);
        EXPECT_EQ(e.name, rows[i].name);
        EXPECT_EQ(e.params.type, rows[i].type);
        EXPECT_EQ(e.Subtype(), rows[i].subtype);
        EXPECT_FALSE(IsUserPreset(e));
        // A speed entry has no frequency band to compare, so the loop moves on before the pointers
        // are dereferenced.
        if (rows[i].type == DataType::Speed) continue;
        EXPECT_EQ(*e.params.GetUnit(), rows[i].unit);
        EXPECT_EQ(*e.params.GetFmin(), rows[i].highpass);
        EXPECT_EQ(*e.params.GetFmax(), rows[i].lowpass);
        if (rows[i].samples) {
            EXPECT_EQ(*e.params.GetNumSamples(), rows[i].samples);
        }
    }
    EXPECT_EQ(*list[1].params.GetDetectType(), k2200::DetectTypes::Rms);
    EXPECT_EQ(static_cast<int>(*list[5].params.GetDetectType()), 1);
    const auto& iso = *list[13].params.Member<k2200::SpecParams>();
    // 1600 lines over a band up to 1600 Hz. The overall spectrum differs from this one by
    // averaging 16 times and not 4.
    EXPECT_EQ(iso.lines, 1600);
    EXPECT_EQ(iso.avgnum, 4u);
    EXPECT_EQ(iso.avgtype, k2200::SpecAveragingTypesEx::Linear);
    EXPECT_EQ(iso.window.kind, k2200::WinHanning);
    EXPECT_EQ(list[14].params.Member<k2200::SpecParams>()->avgnum, 16u);
}

TEST(AnalyserMeasPresets, FileHasHeaderBlockThenOneBlockPerEntry) {
    const AnalyserMeasPresetList list = BuildDefaultPresets();
    const std::vector<uint8_t> bytes = written(list);
    ASSERT_GE(bytes.size(), 4u);
    // The header block consists of its length alone, and the length counts its own four bytes.
    EXPECT_EQ(le32(bytes, 0), 4u);
    size_t at = 4;
    for (const AnalyserMeasPreset& e : list) {
        ASSERT_LE(at + 8, bytes.size());
        const uint32_t length = le32(bytes, at);
        const uint32_t nameLength = le32(bytes, at + 4);
        ASSERT_EQ(nameLength, e.name.size());
        EXPECT_EQ(std::string(bytes.begin() + at + 8, bytes.begin() + at + 8 + nameLength), e.name);
        AnalyserMeasPreset copy = e;
        // The length covers the whole block: four bytes for itself, four for the name length, then
        // the name and the parameters. "SPEED" therefore takes 8 + 5 bytes plus its parameters.
        EXPECT_EQ(length, 8 + nameLength + copy.params.GetSerializedSize());
        at += length;
    }
    // The blocks fill the file completely, nothing follows the last one.
    EXPECT_EQ(at, bytes.size());
}

TEST(AnalyserMeasPresets, WrittenListReadsBackEqual) {
    AnalyserMeasPresetList list = BuildDefaultPresets();
    AnalyserMeasPreset user;
    user.name = "Pump ü";
    // A tag other than 0 is set so that the 0 read back proves it is not part of the file.
    user.tag = 7;
    InsertPreset(list, user, 3);
    AnalyserMeasPresetList back;
    ASSERT_EQ(read_back(back, written(list)), k2200::RC_OK);
    ASSERT_EQ(back.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(back[i].name, list[i].name);
        EXPECT_EQ(back[i].tag, 0);  // not stored
        EXPECT_TRUE(back[i].params.IsEqual(list[i].params)) << i;
        EXPECT_EQ(back[i].Subtype(), list[i].Subtype());
    }
    // And the bytes of the second writing are those of the first.
    EXPECT_EQ(written(back), written(list));
}

TEST(AnalyserMeasPresets, DamageKeepsTheEntriesBeforeIt) {
    const AnalyserMeasPresetList all = BuildDefaultPresets();
    const AnalyserMeasPresetList two(all.begin(), all.begin() + 2);
    std::vector<uint8_t> bytes = written(two);
    // The first entry's length stands directly behind the four header bytes.
    const uint32_t firstLength = le32(bytes, 4);
    struct Case {
        const char* what;
        size_t keep;  // bytes kept of the file
        size_t entries;
    };
    // Whole entries before the damage are kept and the broken one is not added. In the third case
    // 4 + 8 + 2 bytes leave just "SP" of the first name.
    const Case cases[] = {
        {"second entry cut short", bytes.size() - 3, 1},
        {"second entry's length only", 4 + firstLength + 4, 1},
        {"first entry cut inside its name", 4 + 8 + 2, 0},
        {"header only", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalyserMeasPresetList list;
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + c.keep);
        const k2200::ResultCode rc = read_back(list, cut);
        EXPECT_EQ(list.size(), c.entries);
        // For a file of the header alone only the empty list is checked, the result code is left
        // open.
        if (c.keep > 4) {
            EXPECT_NE(rc, k2200::RC_OK);
        }
        if (!list.empty()) {
            EXPECT_EQ(list[0].name, "SPEED");
        }
    }
}

TEST(AnalyserMeasPresets, NameLongerThanItsBlockFailsWithSizeMismatch) {
    // Header, then an entry block of 12 bytes whose name claims 4 GB.
    std::vector<uint8_t> bytes = {4, 0, 0, 0, 12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'};
    AnalyserMeasPresetList list;
    // A block of 12 bytes leaves 12 - 8 = 4 for the name. The claimed length has to be compared
    // with this rest before it is used to read or reserve memory.
    EXPECT_EQ(read_back(list, bytes), k2200::RC_SIZE_MISMATCH);
    EXPECT_TRUE(list.empty());
}

TEST(AnalyserMeasPresets, EntryEndingAfterItsNameHoldsTheDefaultBlock) {
    // The block length of 10 is used up by the two length fields and the two letters of the name,
    // 4 + 4 + 2, so no parameters follow.
    std::vector<uint8_t> bytes = {4, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 'M', '1'};
    AnalyserMeasPresetList list;
    ASSERT_EQ(read_back(list, bytes), k2200::RC_OK);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "M1");
    EXPECT_TRUE(list[0].params.IsEqual(k2200::DataCellTypeParam::Default()));
    // The default parameters carry no built-in subtype, so such an entry counts as one of the
    // user's.
    EXPECT_TRUE(IsUserPreset(list[0]));
}

TEST(AnalyserMeasPresets, ReadingAppends) {
    // One entry is already in the list. It keeps index 0 and the fifteen that are read follow from
    // index 1.
    AnalyserMeasPresetList list(1);
    ASSERT_EQ(read_back(list, written(BuildDefaultPresets())), k2200::RC_OK);
    EXPECT_EQ(list.size(), 16u);
    EXPECT_EQ(list[1].name, "SPEED");
}

TEST(AnalyserMeasPresets, InsertEraseAndReset) {
    AnalyserMeasPresetList list;
    AnalyserMeasPreset a, b, c;
    a.name = "a", b.name = "b", c.name = "c";
    InsertPreset(list, a, 0);
    InsertPreset(list, c, 1);  // index equal to the count appends
    InsertPreset(list, b, 1);
    // An index beyond the end appends as well. The list is now a, b, c, a.
    InsertPreset(list, a, 99);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].name, "b");
    EXPECT_EQ(list[2].name, "c");
    ErasePreset(list, 0);
    EXPECT_EQ(list[0].name, "b");
    ErasePreset(list, 10);  // beyond the count: nothing
    EXPECT_EQ(list.size(), 3u);
    // The three remaining entries are replaced and not added to, otherwise the count would be 18.
    ResetPresetsToDefaults(list);
    EXPECT_EQ(list.size(), 15u);
}

TEST(AnalyserMeasPresets, ApplyPresetSubstitutesUnits) {
    const AnalyserMeasPresetList list = BuildDefaultPresets();
    // The speed entry takes the given speed unit whatever the flag says.
    EXPECT_EQ(*ApplyPreset(list[0], k2200::kRPM, false).GetUnit(), k2200::kRPM);
    EXPECT_EQ(*ApplyPreset(list[0], k2200::kHz, true).GetUnit(), k2200::kHz);
    // The flag asks for ips, but only velocity entries follow it. The entry in g below keeps its
    // unit.
    const k2200::Unit ips = *ApplyPreset(list[1], k2200::kRPM, true).GetUnit();
    EXPECT_TRUE(ips.Is(k2200::kUnitIps, k2200::kNoPrefix));
    EXPECT_EQ(*ApplyPreset(list[1], k2200::kRPM, false).GetUnit(), kMmS);
    EXPECT_EQ(*ApplyPreset(list[2], k2200::kRPM, true).GetUnit(), kGU);  // not a velocity
    AnalyserMeasPreset user = list[1];
    // This subtype makes the copy a user entry. Its parameters come back unchanged, although the
    // same velocity entry was converted to ips above.
    user.params.subtype = k2200::QR7_Subtype::Measured;
    EXPECT_TRUE(ApplyPreset(user, k2200::kRPM, true).IsEqual(user.params));
    EXPECT_EQ(*ApplyPreset(user, k2200::kRPM, true).GetUnit(), kMmS);
}

} // namespace
