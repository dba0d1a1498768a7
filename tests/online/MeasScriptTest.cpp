/*
 * These tests pin the binary format of a measurement script and the rules for loading, saving,
 * comparing and editing one. Scripts are read from and written to memory and compared with stored
 * fixture files, so a mistake made alike in reading and writing still shows. Damaged variants are
 * made by patching or cutting good bytes, and each must fail with its own result code. The file
 * tests cover the cleared lists after a failed load and the old file surviving a failed save. The
 * later tests cover equality, the setters and a verified save of each measurement type.
 */
#include "online/MeasScript.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "core/cells/DataCellTypeParam.h"
#include "core/streams/StreamMem.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace onlinetest {
namespace {

using k2200::MeasScript;

std::string Fixture(const std::string& name) {
    return testsupport::ReadFile(testsupport::TestDataPath("online/" + name));
}

// The result code is handed back unchecked, so the tests of damaged input can compare it with the
// failure they expect.
k2200::ResultCode ReadBytes(MeasScript& script, const std::string& bytes) {
    k2200::StreamMem in;
    in.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return script.Read(in);
}

std::string WriteBytes(MeasScript& script) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns a string.
    EXPECT_EQ(script.Write(out), 0);
    return std::string(bytes.begin(), bytes.end());
}

// The script the reference generator writes as script_full.k58.
MeasScript FullScript() {
    MeasScript s;
    s.MeasInterval = 60;
    s.Options = {1, 0, 1, 1};
    for (int i = 0; i < 32; ++i) s.OptionBytes[i] = static_cast<uint8_t>(i);
    s.ParamBlock.Number = 7;
    // The four bytes of each word differ, so a wrong byte order shows up in the comparison with
    // the fixture.
    s.ParamBlock.Word1 = 0x01020304;
    s.ParamBlock.Byte1 = 5;
    s.ParamBlock.Word2 = 0xA0B0C0D0;
    s.ParamBlock.Byte2 = 6;
    s.ParamBlock.Byte3 = 9;
    std::copy_n("params", 6, s.ParamBlock.Text.begin());
    k2200::ScriptRelay r1;
    r1.relay = 1;
    r1.startDelay = 10;
    r1.stopDelay = 20;
    r1.hold = true;
    r1.name = "Pump";
    k2200::ScriptRelay r2;
    r2.relay = 2;
    r2.stopDelay = 5;
    r2.mode1 = 0;
    r2.polarity = 2;
    // The last letter takes two bytes in UTF-8, so this name has five characters but six bytes,
    // and a length counted in characters would cut it.
    r2.name = "Fan \xC3\xBC";
    s.Relays = {r1, r2};
    k2200::ScriptLoop loop;
    loop.Flag = 1;
    loop.LoopNo = 3;
    loop.MeasId = 1001;
    loop.ValueHigh = 12.5;
    loop.CurrentBelow = 3.8;
    loop.CurrentAbove = 20.5;
    loop.Name = "Loop A";
    s.Loops = {loop};
    s.SpareFlag = 1;
    s.ProjectName = "Line 4 \xC3\xA9";
    s.DataLogger = 1;
    return s;
}

TEST(MeasScriptTest, DefaultScriptIs297Bytes) {
    MeasScript s;
    const std::string bytes = WriteBytes(s);
    EXPECT_EQ(bytes.size(), 297u);
    EXPECT_EQ(bytes, Fixture("script_default.k58"));
}

TEST(MeasScriptTest, MatchesTheIndependentlyMadeFile) {
    const std::string reference = Fixture("script_full.k58");
    ASSERT_FALSE(reference.empty());
    MeasScript read;
    ASSERT_EQ(ReadBytes(read, reference), 0);
    // Both directions are checked against the same file: its bytes must give this script, and this
    // script must give its bytes.
    MeasScript expected = FullScript();
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(WriteBytes(expected), reference);
}

TEST(MeasScriptTest, ShortBlocksKeepDefaults) {
    MeasScript s;
    ASSERT_EQ(ReadBytes(s, Fixture("script_short.k58")), 0);
    EXPECT_EQ(s.MeasInterval, 15u);
    EXPECT_EQ(s.Options, (std::array<uint8_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(s.ParamBlock.Number, -1);
    EXPECT_EQ(s.ParamBlock.TextLength, 200u);
    EXPECT_TRUE(s.Relays.empty() && s.Loops.empty() && s.Conditions.empty());
    EXPECT_TRUE(s.ProjectName.empty());
    EXPECT_EQ(s.SpareFlag, 0);
    EXPECT_EQ(s.DataLogger, 0);
    // The card and the measurement are present although nothing in them differs from a default
    // one.
    ASSERT_EQ(s.Cards.size(), 1u);
    EXPECT_TRUE(s.Cards[0] == k2200::ScriptCard());
    ASSERT_EQ(s.Meases.size(), 1u);
    EXPECT_TRUE(s.Meases[0].Item.Equals(k2200::k2200_item::Default()));
}

TEST(MeasScriptTest, LoopCountBeyondTheBlockAddsDefaultsAndFlagsClampOnlyWhereStated) {
    MeasScript s;
    ASSERT_EQ(ReadBytes(s, Fixture("script_loops.k58")), 0);
    EXPECT_EQ(s.Options[0], 1);  // 7 read as a flag
    EXPECT_EQ(s.OptionBytes[0], 7);
    EXPECT_EQ(s.ParamBlock.TextLength, 5u);
    EXPECT_EQ(s.ParamBlock.Text[7], 'h');  // 200 bytes read whatever the length says
    ASSERT_EQ(s.Loops.size(), 3u);
    // Only the first of the three counted loops has stored data; the other two are filled up with
    // defaults.
    EXPECT_EQ(s.Loops[0].LoopNo, 9u);
    EXPECT_EQ(s.Loops[0].FaultCurrent2, 6.0);
    EXPECT_TRUE(s.Loops[1] == k2200::ScriptLoop());
    EXPECT_TRUE(s.Loops[2] == k2200::ScriptLoop());
    // Written back, the text length is 200 again.
    const std::string bytes = WriteBytes(s);
    // The sum is 75, the offset of the text length. The cast is needed because 200 would read as
    // -56 where char is signed.
    EXPECT_EQ(static_cast<uint8_t>(bytes[4 + 52 + 4 + 4 + 4 + 1 + 4 + 1 + 1]), 200);
}

TEST(MeasScriptTest, HeaderWithExtraBytesReads) {
    std::string bytes = Fixture("script_full.k58");
    // Grow the header block by 5 bytes of a newer version.
    uint32_t length = static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8;
    // The block length sits at offset 4. Only its two low bytes are read and rewritten, which is
    // enough for a header this small.
    length += 5;
    bytes[4] = static_cast<char>(length & 0xFF);
    bytes[5] = static_cast<char>(length >> 8);
    // Appending at the end of the file extends the header only because this script has no cards or
    // measurements after it.
    bytes.append(5, '\x55');
    MeasScript s;
    ASSERT_EQ(ReadBytes(s, bytes), 0);
    EXPECT_TRUE(s == FullScript());
}

TEST(MeasScriptTest, DamagedFilesFailWithTheirCodes) {
    const std::string full = Fixture("script_full.k58");
    const std::string withCards = [] {
        MeasScript s;
        // With one measurement, the file ends in a measurement block, so cutting its last three
        // bytes damages exactly that block.
        s.SetCounts(2, 1);
        return WriteBytes(s);
    }();
    struct Case {
        const char* what;
        std::string bytes;
        k2200::ResultCode code;
    };
    // Writes a 32-bit value, low byte first, into a copy of the bytes. The source stays intact for
    // the next case, and calls can be nested to change two fields.
    auto patched = [](std::string b, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
        return b;
    };
    // The default file with its header block ending right after the relay count.
    const std::string relaysLast = Fixture("script_default.k58").substr(0, 283);
    // Offset 0 holds the version, 4 the header length, 8 the card count and 12 the measurement
    // count. The header length includes its own four bytes: in the file cut to 283 bytes it must
    // be 279, since 4 + 279 = 283. The relay count then fills the last four bytes, from offset
    // 279, and 129 is one more than the limit. A wrong version gives 3, data that runs out inside
    // a block gives 20.
    const Case cases[] = {
        {"version 2", patched(full, 0, 2), 3},
        {"header cut by the end of the file", full.substr(0, 200), 20},
        {"header length past the data", patched(full, 4, 5000), 20},
        {"parameter block beyond the header's end", patched(full, 4, 100), 20},
        {"card count beyond the data", patched(full, 8, 0x40000000), 20},
        {"meas count beyond the data", patched(full, 12, 1000), 20},
        {"relay count far beyond the block", patched(patched(relaysLast, 283 - 4, 129), 4, 279), 20},
        {"last measurement block cut", withCards.substr(0, withCards.size() - 3), 20},
    };
    for (const Case& c : cases) {
        MeasScript s;
        EXPECT_EQ(ReadBytes(s, c.bytes), c.code) << c.what;
    }
    // At most 128 default records: a count of 128 with none stored still reads.
    MeasScript s;
    ASSERT_EQ(ReadBytes(s, patched(patched(relaysLast, 279, 128), 4, 279)), 0);
    EXPECT_EQ(s.Relays.size(), 128u);

    // An empty file ends inside the version word, outside any block.
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("empty.k58"), "");
    // Code 2 rather than 20 tells an end outside the blocks from one inside them.
    EXPECT_EQ(s.LoadFile(dir.File("empty.k58")), 2);
}

TEST(MeasScriptTest, LoadFileClearsListsOnFailure) {
    testsupport::TempDir dir;
    MeasScript s;
    s.SetCounts(2, 3);
    // The name matters: LoadFromDirectory below is given only the directory and has to find
    // script.k58 in it.
    ASSERT_EQ(s.SaveVerified(dir.File("script.k58")), 0);
    MeasScript loaded;
    ASSERT_EQ(loaded.LoadFromDirectory(dir.Path().string()), 0);
    EXPECT_EQ(loaded.Cards.size(), 2u);
    EXPECT_EQ(loaded.MeasCount, 3u);
    EXPECT_TRUE(loaded == s);

    std::string bytes = testsupport::ReadFile(dir.File("script.k58"));
    // This changes the low byte of the version word, so the load is refused. The script still
    // holds two cards and three measurements at that point, which makes the clearing visible.
    bytes[0] = 2;
    testsupport::WriteFile(dir.File("bad.k58"), bytes);
    EXPECT_EQ(loaded.LoadFile(dir.File("bad.k58")), 3);
    EXPECT_EQ(loaded.CardCount, 0u);
    EXPECT_EQ(loaded.MeasCount, 0u);
    EXPECT_TRUE(loaded.Cards.empty() && loaded.Meases.empty());
    // A file that does not exist gives 26, unlike an empty one, which opens and then ends too
    // early.
    EXPECT_EQ(loaded.LoadFile(dir.File("missing.k58")), 26);
}

TEST(MeasScriptTest, SaveVerifiedKeepsTheOldFileWhenItCannotWrite) {
    testsupport::TempDir dir;
    const std::string path = dir.File("script.k58");
    MeasScript s = FullScript();
    ASSERT_EQ(s.SaveVerified(path), 0);
    EXPECT_EQ(testsupport::ReadFile(path), Fixture("script_full.k58"));
    // The temporary file next to the target must be gone after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Root may write to a directory whatever its mode, so the refused save can only be provoked as
    // an ordinary user.
    if (::geteuid() != 0) {
        const std::string locked = dir.File("locked");
        std::filesystem::create_directory(locked);
        ::chmod(locked.c_str(), 0500);
        EXPECT_EQ(s.SaveVerified(locked + "/script.k58"), 26);
        EXPECT_TRUE(std::filesystem::is_empty(locked));
        ::chmod(locked.c_str(), 0700);
    }
    // A name nothing can be written as leaves the old script.
    MeasScript other;
    // The parent directory does not exist. Any failure code will do here; what counts is that the
    // script saved earlier is unchanged.
    EXPECT_NE(other.SaveVerified(dir.File("missing/script.k58")), 0);
    EXPECT_EQ(testsupport::ReadFile(path), Fixture("script_full.k58"));
}

TEST(MeasScriptTest, EqualityTreatsNanAsEqualAndComparesOnlyTheUsedText) {
    k2200::ScriptLoop a, b;
    // NaN never equals itself under the plain operator, so a script holding one would differ from
    // its own saved copy without this rule. NaN against a number is still a difference.
    a.ValueHigh = b.ValueHigh = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(a == b);
    b.ValueHigh = 32.0;
    EXPECT_FALSE(a == b);

    k2200::ScriptParamBlock p, q;
    // With a length of 3 only positions 0 to 2 are compared: the change at 5 is ignored, the one
    // at 2, the last in use, counts.
    p.TextLength = q.TextLength = 3;
    p.Text[5] = 1;
    EXPECT_TRUE(p == q);
    p.Text[2] = 1;
    EXPECT_FALSE(p == q);
}

TEST(MeasScriptTest, SettersAndCounts) {
    MeasScript s;
    s.SetCounts(2, 2);
    k2200::ScriptCard card;
    card.AcUsed = {1, 1, 0, 7};
    // Indexes start at 0, so with two cards index 2 is out of range and must change nothing. The
    // next call shows that index 1 is accepted, with the 7 stored as given.
    s.SetCard(2, card);
    s.SetCard(1, card);
    EXPECT_EQ(s.Cards[1].AcUsed[3], 7);
    EXPECT_EQ(s.Cards[0].AcUsed[0], 0);
    k2200::k2200_item item = k2200::k2200_item::Default();
    item.id = 4321;
    s.SetMeasItem(2, item);
    s.SetMeasItem(0, item);
    EXPECT_EQ(s.Meases[0].Item.id, 4321u);
    s.ProjectName = "x";
    // Clear drops the cards but keeps the project name; InitFields resets the name as well.
    s.Clear();
    EXPECT_EQ(s.CardCount, 0u);
    EXPECT_EQ(s.ProjectName, "x");
    s.InitFields();
    EXPECT_TRUE(s.ProjectName.empty());

    s.SetCounts(3, 0);
    s.Cards[1].Settings.word4 = 11;
    s.Cards[2].Settings.word4 = 12;
    k2200::MeasPlaceSettings chain;
    // Three cards give two linked nodes, for cards 1 and 2, and the chain ends with null after the
    // last.
    s.GetCardSettingsChain(chain);
    ASSERT_NE(chain.next, nullptr);
    EXPECT_EQ(chain.next->word4, 11u);
    ASSERT_NE(chain.next->next, nullptr);
    EXPECT_EQ(chain.next->next->word4, 12u);
    EXPECT_EQ(chain.next->next->next, nullptr);
}

} // namespace
} // namespace onlinetest

namespace {

// Every measurement kind a script may carry, typed through SetType as the
// writers do: the saved file reads back equal, so SaveVerified replaces it.
TEST(MeasScriptTest, EveryTypedMeasurementSavesVerified) {
    testsupport::TempDir dir;
    for (int32_t t = 1; t <= 56; ++t) {
        if (t > 35 && t < 47) continue;  // no such types
        const auto type = static_cast<k2200::DataType>(t);
        k2200::k2200_item item;
        k2200::make_default_measurement_item(item);
        item.id = 1;
        item.Cell().typeParam.SetType(type, 0, true);
        // SetType may leave the item with another type than the one asked for; such numbers are
        // passed over, as they would only test that other type again.
        if (item.Cell().typeParam.type != type) continue;
        k2200::MeasScript s;
        s.SetCounts(1, 0);
        k2200::ScriptMeas m;
        m.Item = item;
        s.Meases.push_back(m);
        // Each type saves to the same path, so from the second save on an existing script is
        // replaced. EXPECT lets the loop go on and report each failing type.
        EXPECT_EQ(s.SaveVerified(dir.File("script.k58")), 0) << "type " << t;
    }
}

} // namespace
