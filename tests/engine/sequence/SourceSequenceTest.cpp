/*
 * Checks how a SourceSequence walks a list of kind and name pairs, and how ListRecordings picks
 * recordings from a folder. The sequence tests hand it a RecordingTarget, step it with Next,
 * Select and Hold, then compare the index, the end flag and the target's call log. The last test
 * builds real folders in a temporary directory instead.
 */
#include "engine/sequence/SourceSequence.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/recordings/ProjectRecorder.h"
#include "settings/instrument/PlayedRecording.h"
#include "tests/engine/sources/FakePlayback.h"
#include "tests/support/TempDir.h"

namespace {

// Records what the sequence asks of the instrument.
class RecordingTarget : public SourceTarget {
public:
    std::vector<std::string> calls;
    bool OpenRecordAsSource(const std::string& folder, const std::string& name, bool withProcessors) override {
        calls.push_back("record " + folder + " " + name + (withProcessors ? " 1" : " 0"));
        // This name fails and others succeed, so a test can show that the sequence moves on after
        // a failed open.
        return name != "broken";
    }
    std::shared_ptr<RecordWav> OpenWav(const std::string& name) override {
        calls.push_back("open wav " + name);
        // Null stands for a file that can't be opened; the sequence must then skip SetWavAsSource.
        return name == "unreadable.wav" ? nullptr : std::make_shared<enginetest::FakePlaybackWav>();
    }
    bool SetWavAsSource(std::shared_ptr<RecordWav> wav) override {
        calls.push_back(wav ? "wav source" : "wav none");
        return true;
    }
};

using Calls = std::vector<std::string>;

TEST(SourceSequence, AdvancesThroughTheEntriesThenEnds) {
    auto target = std::make_shared<RecordingTarget>();
    SourceSequence seq({{1, "r1"}, {4, "a.wav"}, {1, "broken"}}, target, "/rec");
    EXPECT_EQ(seq.GetIndex(), -1);
    EXPECT_FALSE(seq.AtEnd());
    EXPECT_TRUE(seq.Next());
    EXPECT_TRUE(seq.Next());
    // Opening failed: still counted as selected.
    EXPECT_TRUE(seq.Next());
    EXPECT_EQ(seq.GetIndex(), 2);
    EXPECT_FALSE(seq.Next());
    EXPECT_TRUE(seq.AtEnd());
    // A wav entry makes two calls, open and set, while a recording makes one, with the
    // constructor's folder and processors on.
    EXPECT_EQ(target->calls, (Calls{"record /rec r1 1", "open wav a.wav", "wav source", "record /rec broken 1"}));
    // The screen starts over without measuring.
    EXPECT_TRUE(seq.Select(0));
    EXPECT_EQ(seq.GetIndex(), 0);
    EXPECT_FALSE(seq.AtEnd());
}

TEST(SourceSequence, HoldStaysOnTheEntryOnce) {
    auto target = std::make_shared<RecordingTarget>();
    SourceSequence seq({{1, "r1"}, {1, "r2"}}, target, "/rec");
    ASSERT_TRUE(seq.Next());
    seq.Hold();
    // Next also returns false at the end of the list, so a caller needs AtEnd to tell a hold from
    // the end.
    EXPECT_FALSE(seq.Next());
    EXPECT_EQ(seq.GetIndex(), 0);
    EXPECT_FALSE(seq.AtEnd());
    EXPECT_TRUE(seq.Next());
    EXPECT_EQ(seq.GetIndex(), 1);
    // Select clears a hold.
    seq.Hold();
    EXPECT_TRUE(seq.Select(0));
    // A hold that survived Select would make this return false and leave the index at 0.
    EXPECT_TRUE(seq.Next());
    EXPECT_EQ(seq.GetIndex(), 1);
}

TEST(SourceSequence, UnreadableWavAndOtherKindsChangeNothing) {
    auto target = std::make_shared<RecordingTarget>();
    SourceSequence seq({{4, "unreadable.wav"}, {2, "demo1"}}, target, "/rec");
    EXPECT_TRUE(seq.Next());
    EXPECT_TRUE(seq.Next());
    // The entry of kind 2 leaves no trace here, yet Next returned true for it.
    EXPECT_EQ(target->calls, (Calls{"open wav unreadable.wav"}));
    // Past the end: no source changes.
    EXPECT_FALSE(seq.Select(5));
    EXPECT_TRUE(seq.AtEnd());
    EXPECT_EQ(target->calls.size(), 1u);
}

TEST(SourceSequence, ContainsLooksFromTheCurrentEntryOn) {
    SourceSequence seq({{1, "r1"}, {4, "r1"}, {1, "r2"}}, std::make_shared<RecordingTarget>(), "/rec");
    EXPECT_TRUE(seq.Contains(1, "r1"));
    EXPECT_FALSE(seq.Contains(1, "R1"));
    ASSERT_TRUE(seq.Select(1));
    // The search starts at the current index, 1, so the match at index 0 no longer counts, while
    // the current entry itself still does.
    EXPECT_FALSE(seq.Contains(1, "r1"));
    EXPECT_TRUE(seq.Contains(4, "r1"));
    EXPECT_TRUE(seq.Contains(1, "r2"));
}

TEST(ListRecordings, OnlyRecordingsHoldingDataSorted) {
    testsupport::TempDir tmp;
    const std::string dir = tmp.Path().string();
    auto write = [&](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    for (const char* name : {"zeta", "Alpha", "empty", "nodata"})
        ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(dir, name), k2200::RC_OK);
    write(tmp.File("zeta/data"), std::string(64, 'x'));
    write(tmp.File("Alpha/data"), "y");
    // A data file of zero bytes counts as no data, so this folder must stay out of the list.
    write(tmp.File("empty/data"), "");
    std::filesystem::create_directory(tmp.Path() / "plain");
    write(tmp.File("loose.txt"), "not a recording");

    std::vector<std::string> names;
    ListRecordings(names, dir);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "zeta"}));

    names.clear();
    ListRecordings(names, tmp.File("missing"));
    EXPECT_TRUE(names.empty());
}

}  // namespace
