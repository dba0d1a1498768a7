/*
 * Drives the dialog that picks a machine model, assigns input channels to its directions and sets
 * vibration scale and playback speed. Each test sets the dialog up with a model already opened
 * elsewhere, then works it through scripted key presses that run inside DoModal, so steps and
 * observations have to be scheduled before that call. Model files are put into the models folder
 * by MakeModels, and a test that leaves it out sees the dialog without any. Results are read from
 * the dialog's getters, from the rows it shows and from the message boxes collected on the way.
 */
#include "modules/zev/WavAnimationDialog.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/json/JsonFile.h"
#include "core/texts/WavAnimationSection.h"
#include "platform/gui/Image.h"
#include "settings/instrument/Instrument.h"
#include "system/utils/UserPrompt.h"
#include "tests/modules/zev/ZevTestData.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"

namespace {

using zev::WavAnimationDialog;
using W = WavAnimationDialog;

// Records the messages the utility layer shows.
class RecordingPrompt : public utils::UserPrompt {
public:
    // Registers itself for the whole program and takes itself out again in the destructor, so a
    // test must keep it alive while its dialog runs. Copying is barred because the end of a copy
    // would unregister the original too.
    RecordingPrompt() { utils::SetUserPrompt(this); }
    ~RecordingPrompt() override { utils::SetUserPrompt(nullptr); }
    RecordingPrompt(const RecordingPrompt&) = delete;
    RecordingPrompt& operator=(const RecordingPrompt&) = delete;
    // Keeps the caption and drops the text, so the tests below compare captions alone.
    void ShowMessage(const std::string& caption, const std::string&) override { shown.push_back(caption); }
    std::vector<std::string> shown;
};

// A model of n vertices round a circle, joined in a ring, with one direction
// (ids firstDir, firstDir + 1, ...) per entry of dirs at vertex dirs[k].
zev::Model ring_model(int n, int firstDir, int dirCount) {
    zev::Model m;
    for (int i = 0; i < n; ++i)
        m.vertices.push_back({"P" + std::to_string(i), std::cos(2 * M_PI * i / n), 0, std::sin(2 * M_PI * i / n)});
    // The modulo closes the ring: with n = 4 the last edge runs from P3 to P0. With n = 2 the same
    // two vertices are joined twice, once each way.
    for (int i = 0; i < n; ++i) m.edges.push_back({"P" + std::to_string(i), "P" + std::to_string((i + 1) % n)});
    // Directions beyond the vertex count start again at P0: with 4 vertices and 6 directions, the
    // fifth sits on P0 and the sixth on P1. Their second angle alternates between 0 and a quarter
    // turn.
    for (int k = 0; k < dirCount; ++k) m.dirs.push_back({firstDir + k, "P" + std::to_string(k % n), 0, k % 2 ? M_PI / 2 : 0});
    return m;
}

class WavAnimationDialogTest : public paramdlgtest::ParamDlgTest {
protected:
    void SetUp() override {
        paramdlgtest::ParamDlgTest::SetUp();
        StartDialogs();
        // Only the path is taken here. The folder itself is made in MakeModels, and
        // WithoutTheFolderOnlyTheOpenedModel depends on its absence.
        folder = W::ModelsFolder();
    }
    // The models folder with two models, a broken one and files and a folder
    // that are no model files.
    void MakeModels() {
        ASSERT_TRUE(k2200::ensure_dir(folder));
        ASSERT_EQ(k2200::json_save_file(k2200::path_join(folder, "frame.model"), zev::Model::Write(frame)), 0);
        ASSERT_EQ(k2200::json_save_file(k2200::path_join(folder, "beam.model"), zev::Model::Write(beam)), 0);
        // Cut off in the middle of the JSON. Its name still appears in the list, since the error
        // comes up when the model is browsed to or chosen.
        testsupport::WriteFile(k2200::path_join(folder, "broken.model"), "{ \"vertices\": [ {");
        testsupport::WriteFile(k2200::path_join(folder, "notes.txt"), "{}");
        testsupport::WriteFile(k2200::path_join(folder, "upper.MODEL"), "{}");
        ASSERT_TRUE(k2200::ensure_dir(k2200::path_join(folder, "folder.model")));
    }
    // Where a name stands in the model choice list (the opened model first when it is not listed).
    static int ChoicePos(const W& dlg, const std::string& name, bool openedFirst) {
        const auto& names = dlg.GetModelNames();
        const auto it = std::find(names.begin(), names.end(), name);
        // When the opened model has no file it takes entry 0 and moves the listed names down by
        // one. A name that is not found gives the position after the last entry, so callers must
        // ask for one that exists.
        return static_cast<int>(it - names.begin()) + (openedFirst ? 1 : 0);
    }
    void Setup(W& dlg, const std::string& name, const zev::Model& model, double scale = 50, double speed = 10) {
        dlg.Setup(zev_cell_of(k2200::DataType::Time), name, model, scale, speed, true);
    }

    paramdlgtest::OneBoardScope board;  // four inputs
    std::string folder;
    // The three models use separate direction ids, 1 to 6, 10 to 11 and 7 to 8, so each entry of a
    // channel map shows which model it came from.
    const zev::Model frame = ring_model(4, 1, 6);  // more directions than inputs
    const zev::Model beam = ring_model(2, 10, 2);
    const zev::Model opened = ring_model(3, 7, 2);
};

TEST_F(WavAnimationDialogTest, ModelFilesOfTheFolderAndTheOpenedModelFirst) {
    MakeModels();
    W dlg;
    Setup(dlg, "gone", opened);
    std::vector<std::string> names = dlg.GetModelNames();
    // Sorted because the order in which the folder lists its files is not part of the test. The
    // choices below are compared in the dialog's own order instead.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"beam", "broken", "frame"}));
    // No file is called "gone", so the opened model has no index among the listed names.
    EXPECT_EQ(dlg.GetModelIndex(), -1);
    std::vector<std::string> expected{"gone"};
    expected.insert(expected.end(), dlg.GetModelNames().begin(), dlg.GetModelNames().end());
    EXPECT_EQ(ChoicesOf(dlg, 0), expected);
    // Choosing the opened entry keeps the opened model.
    ASSERT_TRUE(ChooseIn(dlg, 0, 0));
    EXPECT_EQ(dlg.GetModelName(), "gone");
    EXPECT_EQ(dlg.GetModel(), opened);
}

TEST_F(WavAnimationDialogTest, RowsInOrderWithTheirTexts) {
    MakeModels();
    W dlg;
    Setup(dlg, "gone", opened, 12.5, -20);
    // Row 202 is the model and the channel rows count up from 203, one per direction. The
    // measurement rows follow, then 200 and 201 for scale and speed, and an entry with id 0 at the
    // end.
    const paramdlgtest::Rows rows = RowsAtOpen(dlg);
    ASSERT_GE(rows.ids.size(), 7u);
    EXPECT_EQ((std::vector<int>(rows.ids.begin(), rows.ids.begin() + 3)), (std::vector<int>{202, 203, 204}));
    EXPECT_EQ((std::vector<std::string>(rows.labels.begin(), rows.labels.begin() + 3)),
              (std::vector<std::string>{"Model", "Channel for direction 7", "Channel for direction 8"}));
    EXPECT_EQ((std::vector<std::string>(rows.values.begin(), rows.values.begin() + 3)),
              (std::vector<std::string>{"gone", "1", "2"}));
    // The measurement rows between, without the type: the animation takes time waveforms only.
    EXPECT_EQ(std::find(rows.ids.begin(), rows.ids.end(), W::kType), rows.ids.end());
    EXPECT_NE(std::find(rows.ids.begin(), rows.ids.end(), W::kChannel1), rows.ids.end());
    const size_t n = rows.ids.size();
    EXPECT_EQ((std::vector<int>(rows.ids.end() - 3, rows.ids.end())), (std::vector<int>{200, 201, 0}));
    EXPECT_EQ(rows.labels[n - 3], "Vibration Scale[%]");
    EXPECT_EQ(rows.values[n - 3], "12.5");
    EXPECT_EQ(rows.labels[n - 2], "Playback Speed[%]");
    EXPECT_EQ(rows.values[n - 2], "-20");
}

TEST_F(WavAnimationDialogTest, ChosenModelRefillsTheChannelsAndExtraDirectionsGetNone) {
    MakeModels();
    W dlg;
    Setup(dlg, "gone", opened);
    // The map holds inputs counted from 0 while the rows show them from 1: direction 7 on input 0
    // reads "1".
    EXPECT_EQ(dlg.GetChannelMap(), (std::map<int, int>{{7, 0}, {8, 1}}));
    paramdlgtest::Rows shown;
    // The list opens on "gone" at entry 0, so the position of "frame" is also the number of steps
    // down to it. The rows are captured by the callback, after the choice has been made.
    ASSERT_TRUE(ChooseIn(dlg, 0, ChoicePos(dlg, "frame", true), [&] { shown = RowsOf(dlg); }));
    EXPECT_EQ(dlg.GetModelName(), "frame");
    EXPECT_EQ(dlg.GetModel(), frame);
    // Four inputs: directions 5 and 6 get none; the opened model's entries stay.
    EXPECT_EQ(dlg.GetChannelMap(),
              (std::map<int, int>{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 255}, {6, 255}, {7, 0}, {8, 1}}));
    ASSERT_GE(shown.ids.size(), 7u);
    EXPECT_EQ((std::vector<int>(shown.ids.begin(), shown.ids.begin() + 7)),
              (std::vector<int>{202, 203, 204, 205, 206, 207, 208}));
    EXPECT_EQ(shown.values[0], "frame");
    EXPECT_EQ(shown.labels[6], "Channel for direction 6");
    // The map's 255 for directions 5 and 6 appears in the rows as "off".
    EXPECT_EQ((std::vector<std::string>(shown.values.begin() + 1, shown.values.begin() + 7)),
              (std::vector<std::string>{"1", "2", "3", "4", "off", "off"}));
}

TEST_F(WavAnimationDialogTest, ChannelChoiceSetsTheDirectionsChannel) {
    W dlg;
    Setup(dlg, "gone", opened);
    EXPECT_EQ(ChoicesOf(dlg, 1), (std::vector<std::string>{"1", "2", "3", "4"}));
    // From channel 1 of direction 7 three down: channel 4.
    ASSERT_TRUE(ChooseIn(dlg, 1, 3));
    EXPECT_EQ(dlg.GetChannelMap().at(7), 3);
    // The other direction keeps its input; choosing a channel for one does not reassign the rest.
    EXPECT_EQ(dlg.GetChannelMap().at(8), 1);
}

TEST_F(WavAnimationDialogTest, TypedParametersWithinTheirLimits) {
    // Each case gives the row, the text typed into it, and both parameters expected afterwards. An
    // empty box means that no message may appear; otherwise it holds the start of the one
    // expected.
    struct Case {
        int row;
        const char* text;
        double scale, speed;
        std::string box;
    };
    // Scale runs from 0 to 1000 and speed from -1000 to 1000, limits included. A number outside
    // brings up a message and keeps the old value, so 1000.5 leaves the speed at 10. Text that is
    // no number, "nan" among it, is dropped without a message, while "2.5x" is read up to the x
    // and gives 2.5.
    const Case cases[] = {
        {200, "1500", 50, 10, "Error|Vibration Scale[%]: "},
        {200, "-1", 50, 10, "Error|Vibration Scale[%]: "},
        {200, "1000", 1000, 10, ""},
        {200, "0", 0, 10, ""},
        {200, "abc", 50, 10, ""},
        {200, "nan", 50, 10, ""},
        {201, "-20", 50, -20, ""},
        {201, "-1000", 50, -1000, ""},
        {201, "-1500", 50, 10, "Error|Playback Speed[%]: "},
        {201, "1000.5", 50, 10, "Error|Playback Speed[%]: "},
        {201, "2.5x", 50, 2.5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.text);
        // A new dialog for each case, so the starting values are 50 and 10 again whatever the case
        // before has set.
        W dlg;
        Setup(dlg, "gone", opened);
        TypeInto(dlg, c.row, c.text);
        EXPECT_EQ(dlg.GetParameters(), std::make_pair(c.scale, c.speed));
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            // Only the beginning is compared, which leaves the wording after the parameter's name
            // free.
            EXPECT_EQ(boxes[0].substr(0, c.box.size()), c.box);
        }
    }
}

TEST_F(WavAnimationDialogTest, BrowsingMovesThePreviewOnlyAndABrokenModelIsToldOnce) {
    MakeModels();
    RecordingPrompt prompt;
    W dlg;
    Setup(dlg, "frame", frame);
    const int chosen = dlg.GetModelIndex();
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(dlg.GetShownIndex(), chosen);
    // "frame" is a listed file, so no extra entry stands before the names and positions equal
    // indices.
    const int broken = ChoicePos(dlg, "broken", false);
    struct Seen {
        int shown, chosen;
        bool visible;
    };
    std::vector<Seen> seen;
    // Called from the script while the dialog is running, because the shown model and the
    // preview's visibility change as the list is browsed.
    const auto look = [&] { seen.push_back({dlg.GetShownIndex(), dlg.GetModelIndex(), dlg.Preview().IsWindowVisible()}); };
    // Open the model list, walk to the broken model and back and over it again, then leave.
    Keys(5, {plat::VK_RIGHT});
    std::uint32_t t = 30;
    // The sign says which way to walk. If "frame" is at 2 and "broken" at 1, steps is -1: Up at
    // 30, a look at 40, Down at 50, Up at 60, a look at 70, Escape at 80 and the last look at 100.
    const int steps = broken - chosen;
    const int key = steps < 0 ? plat::VK_UP : plat::VK_DOWN;
    const int back = steps < 0 ? plat::VK_DOWN : plat::VK_UP;
    for (int i = 0; i < std::abs(steps); ++i, t += 10) script.At(t, [&, key] { Key(key); });
    script.At(t, look);
    script.At(t + 10, [&, back] { Key(back); });
    script.At(t + 20, [&, key] { Key(key); });
    script.At(t + 30, look);
    script.At(t + 40, [&] { Key(plat::VK_ESCAPE); });
    script.At(t + 60, look);
    // The first Escape closes the list and this one the dialog; without it DoModal would not
    // return.
    script.At(t + 70, [&] { Key(plat::VK_ESCAPE); });
    if (steps == 0) GTEST_SKIP() << "the broken model is the chosen one";
    dlg.DoModal();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].shown, broken);
    // Walking through the list moves what is shown but not what is chosen, so an Escape has
    // nothing to undo in the settings.
    EXPECT_EQ(seen[0].chosen, chosen);
    EXPECT_FALSE(seen[0].visible) << "an empty model is not shown";
    EXPECT_EQ(seen[1].shown, broken);
    EXPECT_EQ(seen[2].shown, chosen) << "leaving the list shows the chosen model again";
    EXPECT_EQ(seen[2].chosen, chosen);
    EXPECT_TRUE(seen[2].visible);
    // The walk passed over the broken model twice, yet a single message was shown.
    EXPECT_EQ(prompt.shown, std::vector<std::string>{k2200::texts::WavAnimation.ErrLoadingModel});
}

TEST_F(WavAnimationDialogTest, ChosenBrokenModelHasNoChannelRows) {
    MakeModels();
    RecordingPrompt prompt;
    W dlg;
    Setup(dlg, "beam", beam);
    paramdlgtest::Rows shown;
    // Steps count from the current entry, which is "beam" here, so its index is taken off. The
    // result is negative when "broken" stands above it.
    const int steps = ChoicePos(dlg, "broken", false) - dlg.GetModelIndex();
    ASSERT_TRUE(ChooseIn(dlg, 0, steps, [&] { shown = RowsOf(dlg); }));
    EXPECT_EQ(dlg.GetModelName(), "broken");
    // A broken file can be chosen: its name is taken over and the model becomes empty, not the
    // previous one kept.
    EXPECT_TRUE(dlg.GetModel().IsEmpty());
    ASSERT_GE(shown.ids.size(), 2u);
    EXPECT_EQ(shown.ids[0], 202);
    // 203 would be the first channel row. An empty model has no directions, so a measurement row
    // comes straight after the model.
    EXPECT_NE(shown.ids[1], 203);
    EXPECT_FALSE(dlg.Preview().IsWindowVisible());
    EXPECT_EQ(prompt.shown.size(), 1u);
}

TEST_F(WavAnimationDialogTest, PreviewInTheBottomRightCornerAtRest) {
    MakeModels();
    W dlg;
    Setup(dlg, "frame", frame, 80, 30);
    // Both rectangles are converted to screen coordinates, because client rectangles of different
    // windows cannot be compared directly.
    const plat::Rect display = main.ClientToScreen(main.GetClientRect());
    const plat::Rect r = dlg.Preview().ClientToScreen(dlg.Preview().GetClientRect());
    EXPECT_EQ(r.right, display.right);
    EXPECT_EQ(r.bottom, display.bottom);
    EXPECT_EQ(r.Width(), 200);
    EXPECT_EQ(r.Height(), 200);
    EXPECT_TRUE(dlg.Preview().IsWindowVisible());
    EXPECT_TRUE(dlg.Preview().GetShowDirLabels());
    // The dialog was set up with a scale of 80, yet the preview's own source stays at 0 and the
    // model is drawn at rest.
    EXPECT_EQ(dlg.PreviewSource().GetVibrationScale(), 0.0);
    EXPECT_EQ(dlg.PreviewSource().GetModelName(), "frame");
    // The dialog's own parameters are untouched by the preview's.
    EXPECT_EQ(dlg.GetParameters(), std::make_pair(80.0, 30.0));
    script.At(5, [&] {
        // Saves a picture of the screen if the environment variable names a folder; normal runs
        // skip it. Escape comes afterwards so that the dialog is still on the screen when the
        // picture is taken.
        if (const char* keep = std::getenv("K2200_KEEP_PNG"))
            plat::save_png(desktop->ScreenFrame(), std::string(keep) + "/wav_animation_dialog.png");
        Key(plat::VK_ESCAPE);
    });
    dlg.DoModal();
}

// Without a model to choose the row says so, and Right on it tells what is
// missing and the folder it goes into.
TEST_F(WavAnimationDialogTest, WithoutTheFolderOnlyTheOpenedModel) {
    using k2200::texts::WavAnimation;
    // Expected results for one opened model: the choices offered, whether the preview shows, the
    // text of the model row, and the boxes that opening the row brings up.
    struct Case {
        zev::Model model;
        std::vector<std::string> choices;
        bool preview;
        std::string row;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {opened, {"gone"}, true, "gone", {}},
        {zev::Model(), {}, false, WavAnimation.NoModelFile,
         {WavAnimation.NoModelFile + "|The animation needs a machine model file (.model). Copy it into the folder " +
          W::ModelsFolder() + ", or onto the data disc: the program takes it in at the next start."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        W dlg;
        Setup(dlg, "gone", c.model);
        EXPECT_TRUE(dlg.GetModelNames().empty());
        EXPECT_EQ(RowsAtOpen(dlg).values.at(0), c.row);
        // Cleared so that the comparison below sees only what ChoicesOf brings up, and the answers
        // are scheduled first because the box appears during that call.
        boxes.clear();
        AnswerBoxes(15, 30);
        EXPECT_EQ(ChoicesOf(dlg, 0), c.choices);
        // The box breaks its text into lines.
        for (std::string& box : boxes) std::replace(box.begin(), box.end(), '\n', ' ');
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(dlg.Preview().IsWindowVisible(), c.preview);
        // The name given to Setup is kept even if the model that came with it is empty.
        EXPECT_EQ(dlg.GetModelName(), "gone");
    }
}

TEST_F(WavAnimationDialogTest, AcceptedSettingsComeBack) {
    MakeModels();
    W dlg;
    Setup(dlg, "beam", beam);
    // The texts go in at 5, ahead of the key at 30 that ends the dialog, so both are part of what
    // is accepted.
    script.At(5, [&] {
        dlg.ApplyText("75", W::kVibrationRow);
        dlg.ApplyText("-5", W::kSpeedRow);
    });
    // Left leaves the dialog and accepts its settings, so DoModal returns true.
    script.At(30, [this] { Key(plat::VK_LEFT); });
    ASSERT_TRUE(dlg.DoModal());
    EXPECT_EQ(dlg.GetParameters(), std::make_pair(75.0, -5.0));
    EXPECT_EQ(dlg.GetModelName(), "beam");
    EXPECT_EQ(dlg.GetModel(), beam);
    // The directions of "beam" start at id 10 and take the inputs in order from 0.
    EXPECT_EQ(dlg.GetChannelMap(), (std::map<int, int>{{10, 0}, {11, 1}}));
    EXPECT_EQ(dlg.Result().typeParam.type, k2200::DataType::Time);
    EXPECT_TRUE(dlg.HasRecords());
}

} // namespace
