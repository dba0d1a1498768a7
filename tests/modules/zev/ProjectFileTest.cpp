/*
 * Checks how a project file's place and measurement items come through writing, reading and
 * saving, and which damaged or differently versioned bytes are refused. Two helpers turn a file
 * into a byte string and back through a memory stream, so a test can change or cut the bytes in
 * between. Items are compared as a whole against the file they came from, or against a freshly
 * built one where the defaults are expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/streams/StreamMem.h"
#include "modules/zev/ProjectFile.h"
#include "tests/support/TempDir.h"

namespace {

// Uses EXPECT rather than ASSERT because the function returns a value, and gtest's ASSERT macros
// need a void function.
std::string bytes_of(const zev::ProjectFile& file) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    EXPECT_EQ(file.Write(out), k2200::RC_OK);
    return std::string(bytes.begin(), bytes.end());
}

k2200::ResultCode read(std::string bytes, zev::ProjectFile& file) {
    k2200::StreamMem in;
    in.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return file.Read(in);
}

} // namespace

TEST(ZevProjectFile, DefaultItemsMakeAFrequencyResponseSurvey) {
    const zev::ProjectFile file;
    EXPECT_EQ(file.place.id, 1u);
    EXPECT_EQ(file.place.Kind(), 2u);
    EXPECT_EQ(file.place.parentId, 0u);
    EXPECT_EQ(file.measurement.id, 2u);
    EXPECT_EQ(file.measurement.Kind(), 3u);
    EXPECT_EQ(file.measurement.parentId, 1u);
    EXPECT_EQ(file.measurement.Cell().typeParam.GetEffectiveType(), k2200::DataType::Fresp);
    const std::string bytes = bytes_of(file);
    // The length 8 is given because a string built from the literal alone would end at its first
    // zero byte.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x05\0\0\0\0\0\0\0", 8));
}

TEST(ZevProjectFile, SavedWithInfoAndReadBack) {
    testsupport::TempDir dir;
    zev::ProjectFile file;
    // Differs from the default Fresp, so a Load that left the items untouched would fail the
    // comparison below.
    file.measurement.Cell().typeParam.SetType(k2200::DataType::Aps, 0, true);
    file.measurement.Cell().status = 1;
    ASSERT_EQ(file.Save(dir.Path().string()), k2200::RC_OK);
    zev::ProjectFile back;
    ASSERT_EQ(back.Load(dir.Path().string()), k2200::RC_OK);
    EXPECT_EQ(back.place, file.place);
    EXPECT_EQ(back.measurement, file.measurement);
    EXPECT_EQ(bytes_of(back), bytes_of(file));
    k2200::ProjectSummary info;
    ASSERT_TRUE(k2200::ProjectAnalyser::ReadInfo(dir.Path().string(), info));
    EXPECT_EQ(info.flags, 1u);
    EXPECT_EQ(info.rootKind, 2u);
}

TEST(ZevProjectFile, VersionsAndDamage) {
    zev::ProjectFile source;
    source.measurement.Cell().typeParam.SetType(k2200::DataType::Orders, 0, true);
    const std::string good = bytes_of(source);
    const struct {
        uint8_t version;
        k2200::ResultCode rc;
    } versions[] = {{5, k2200::RC_OK}, {6, k2200::RC_OK}, {4, k2200::RC_OLD_VERSION}, {3, k2200::RC_OLD_VERSION},
                    {2, k2200::RC_BAD_VERSION}, {7, k2200::RC_BAD_VERSION}};
    for (const auto& v : versions) {
        std::string bytes = good;
        // The version is the file's first byte. The rest stays as written, so versions 5 and 6
        // must both read the same body.
        bytes[0] = static_cast<char>(v.version);
        zev::ProjectFile file;
        EXPECT_EQ(read(bytes, file), v.rc) << int(v.version);
        if (v.rc == k2200::RC_OK) {
            EXPECT_EQ(file.measurement, source.measurement);
        }
    }
    // Cut inside the second item: an error and the default items, never half a tree.
    zev::ProjectFile file;
    EXPECT_NE(read(good.substr(0, good.size() - 10), file), k2200::RC_OK);
    EXPECT_EQ(file.measurement, zev::ProjectFile().measurement);
    // Six bytes end inside the eight leading ones compared in the first test, before a complete
    // item can follow.
    EXPECT_NE(read(good.substr(0, 6), file), k2200::RC_OK);
}
