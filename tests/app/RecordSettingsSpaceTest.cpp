// The record settings dialog as the recorder opens it (the instrument's record
// conditions), typed into with its keys, over a free-space query the test
// gives in place of the file system's: the length is held to what the space
// of the data folder allows and its note says the space and the time it
// gives, to the second; a length beyond
// every float is refused with its bound as a number.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/recorder/RecordEditing.h"
#include "core/recordings/RecordSettings.h"
#include "core/recordings/SignalSourceSettings.h"
#include "platform/gui/Image.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"

namespace record_settings_space_test {
namespace {

class RecordSettingsSpace : public paramdlgtest::ParamDlgTest {
protected:
    void SetUp() override {
        paramdlgtest::ParamDlgTest::SetUp();
        AppPaths::Init(dir.File("work"), dir.File("bin/tandril"));
        StartMode(Look());
        saved_ = Instrument::Global().freeSpace;
        Instrument::Global().freeSpace = [this](const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes) {
            asked.push_back(path);
            freeBytes = free;
            totalBytes = 2 * free;
            return true;
        };
        source.fs = 65536;
        source.acEnabled = {true, false, false, false};
        record.length = 1.0f;
    }
    void TearDown() override {
        Instrument::Global().freeSpace = saved_;
        paramdlgtest::ParamDlgTest::TearDown();
    }
    // The display mode the dialog is shown in.
    virtual int Look() const { return 0; }
    // The Length row's value and note just before the dialog is accepted.
    void KeepLengthRow(RecordParamsDlg& dlg) {
        script.At(155, [this, &dlg] {
            const paramdlgtest::Rows rows = RowsOf(dlg);
            for (size_t i = 0; i < rows.labels.size(); ++i)
                if (rows.labels[i].rfind("Length", 0) == 0) {
                    lengthValue = rows.values[i];
                    lengthNote = rows.units[i];
                }
        });
    }

    // The time the free bytes give at the source's byte rate, as the note
    // writes it: hours of two digits at least, then minutes and seconds.
    std::string SpaceTime(const k2200::SignalSourceSettings& settings) const {
        const int64_t seconds = int64_t(free) / settings.GetRecordBytesPerSecond();
        const std::string hours = std::to_string(seconds / 3600);
        EXPECT_NE(seconds % 60, 0) << "a case that shows the seconds";
        return (hours.size() < 2 ? "0" : "") + hours + ":" + std::to_string(seconds % 3600 / 60) + ":" +
               std::to_string(seconds % 60);
    }

    paramdlgtest::OneBoardScope board;
    uint64_t free = 49000000000u;  // 49 GB: 81 minutes at the recorder's 600 MB a minute
    std::vector<std::string> asked;
    k2200::SignalSourceSettings source;
    k2200::RecordSettings record;
    std::string lengthValue, lengthNote;

private:
    std::function<bool(const std::string&, uint64_t&, uint64_t&)> saved_;
};

TEST_F(RecordSettingsSpace, ALengthBeyondTheSpaceIsShortenedAndTheNoteSaysTheSpace) {
    RecordParamsDlg dlg;
    dlg.Load(source, record);
    KeepLengthRow(dlg);
    EXPECT_TRUE(TypeByKeys(dlg, "Length", "1e30", "seconds"));
    EXPECT_EQ(boxes, std::vector<std::string>{"Warning|Required length shortened!"});
    // 49e9 / 600e6 = 81.7: whole minutes.
    EXPECT_EQ(dlg.GetTriggerBlock().length, 81.0f);
    EXPECT_EQ(dlg.GetTriggerBlock().lengthUnit, 1) << "shown in seconds";
    EXPECT_EQ(lengthValue, "4860");
    // The note says the time this source's byte rate fills the space in, to
    // the second (hours, though the length is cut to 81 minutes).
    EXPECT_EQ(lengthNote, "Available space: 49000 MB / " + SpaceTime(source));
    ASSERT_FALSE(asked.empty());
    for (const std::string& path : asked) EXPECT_EQ(path, AppPaths::DataDir());
}

TEST_F(RecordSettingsSpace, ALengthWithinTheSpacePassesWithoutAWord) {
    RecordParamsDlg dlg;
    dlg.Load(source, record);
    EXPECT_TRUE(TypeByKeys(dlg, "Length", "90", "seconds"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dlg.GetTriggerBlock().length, 1.5f);
}

TEST_F(RecordSettingsSpace, ALengthBeyondEveryFloatSaysItsBoundAsANumber) {
    RecordParamsDlg dlg;
    dlg.Load(source, record);
    EXPECT_TRUE(TypeByKeys(dlg, "Length", "1e999", "seconds"));
    EXPECT_EQ(boxes, std::vector<std::string>{"Error|Length [seconds]: must be less or equal to 340e+36"});
    EXPECT_EQ(dlg.GetTriggerBlock().length, 1.0f);
}

// The note says the time the space allows, and is drawn whole inside the
// row's value column in every look.
class RecordSettingsLook : public RecordSettingsSpace, public ::testing::WithParamInterface<int> {
protected:
    int Look() const override { return GetParam(); }
};

TEST_P(RecordSettingsLook, TheNoteSaysTheLengthTheSpaceAllowsAndFitsItsColumn) {
    // A large disk, and the trigger's rows with their longer captions.
    free = 61234000000000u;
    record.triggerMode = k2200::QR7_RecorderTrigger::Amplitude;
    RecordParamsDlg dlg;
    dlg.Load(source, record);
    std::string note;
    plat::Rect row{}, column{};
    int noteWidth = 0;
    script.At(5, [&] {
        for (unsigned i = 0; i < dlg.GetCount(); ++i)
            if (const MyListBoxCell* cell = dlg.GetRow(i); cell->label.rfind("Length", 0) == 0) {
                note = cell->unit;
                row = dlg.GetCellRect(i);
                column = cell->UnitRect(row);
                noteWidth = cell->UnitWidth();
            }
        if (const char* keep = std::getenv("K2200_KEEP_PNG"))
            plat::save_png(desktop->ScreenFrame(), std::string(keep) + "/record_settings_length_" + std::to_string(Look()) + ".png");
        Key(plat::VK_ESCAPE);
    });
    dlg.DoModal();
    EXPECT_EQ(note, "Available space: 61234000 MB / " + SpaceTime(source));
    ASSERT_GT(noteWidth, 0);
    EXPECT_LE(noteWidth, column.right - column.left) << note;
    EXPECT_GE(column.left, row.left);
    EXPECT_LE(column.right, row.right);
}

INSTANTIATE_TEST_SUITE_P(Looks, RecordSettingsLook, ::testing::Values(0, 1, 2));

} // namespace
} // namespace record_settings_space_test
