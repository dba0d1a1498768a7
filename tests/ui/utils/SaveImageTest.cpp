#include "ui/utils/SaveImage.h"

#include "core/files/Disks.h"
#include "core/texts/InterfaceErrorSection.h"
#include "platform/gui/Image.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "tests/platform_gui/window/GuiFixture.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>

using namespace plat;

namespace {

struct EditCall {
    std::string title, text, refused, hint;
    int maxLength;
};

// Answers the name dialog from a script (nullopt cancels) and records what it showed.
class ScriptedPrompt : public utils::UserPrompt {
public:
    std::deque<std::optional<std::string>> answers;
    std::vector<EditCall> edits;
    std::vector<std::pair<std::string, std::string>> messages;

    bool EditText(const std::string& title, std::string& text, int maxLength, const std::string& refused,
                  const std::string& hint) override
    {
        edits.push_back({title, text, refused, hint, maxLength});
        if (answers.empty() || !answers.front()) {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        text = *answers.front();
        answers.pop_front();
        return true;
    }
    void ShowMessage(const std::string& caption, const std::string& text) override
    {
        messages.emplace_back(caption, text);
    }
};

SystemTime at_14_05_09()
{
    SystemTime t;
    t.year = 2026;
    t.month = 6;
    t.day = 30;
    t.hour = 14;
    t.minute = 5;
    t.second = 9;
    return t;
}

class SaveImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image.Fill(RGB(10, 200, 30));
        image.SetPixel(3, 4, RGB(250, 0, 0));
        k2200::set_instrument_disc_folder(disc.Path().string());
        // A work folder set up by an earlier test would stand in for a missing disc.
        k2200::set_data_disc_fallback("");
        utils::SetUserPrompt(&prompt);
    }
    void TearDown() override
    {
        utils::SetUserPrompt(nullptr);
        k2200::set_instrument_disc_folder("");
    }
    std::string Images() const { return disc.File("images"); }
    std::string Run(const std::string& initialPath = {})
    {
        utils::SaveImageHelperImg helper(image, ".png");
        helper.SetClock(at_14_05_09);
        std::string path = initialPath;
        helper.SaveAs(path);
        return path;
    }

    testsupport::AppLogCapture log;
    testsupport::TempDir disc;
    ScriptedPrompt prompt;
    Bitmap image{8, 6};
};

} // namespace

TEST_F(SaveImageTest, ProposesATimeStampedNameAndSavesThePicture)
{
    prompt.answers = {std::string("IMG_20260630_14_05_09")};
    const std::string path = Run();
    EXPECT_EQ(path, Images() + "/IMG_20260630_14_05_09.png");
    ASSERT_EQ(prompt.edits.size(), 1u);
    const EditCall& call = prompt.edits[0];
    EXPECT_EQ(call.title, "Enter the name.");
    EXPECT_EQ(call.text, "IMG_20260630_14_05_09");
    EXPECT_EQ(call.maxLength, 49);
    EXPECT_EQ(call.refused, "/\\|?*<>:\"");
    EXPECT_EQ(call.hint, "The image will be stored in the \"images\" directory on QR8_DISC");

    Bitmap back;
    ASSERT_EQ(load_image(path, back), k2200::RC_OK);
    EXPECT_EQ(back.GetSize(), (Size{8, 6}));
    EXPECT_EQ(back.GetPixel(3, 4), RGB(250, 0, 0));
    EXPECT_EQ(back.GetPixel(0, 0), RGB(10, 200, 30));

    // A second picture in the same second is proposed with a number.
    prompt.answers = {std::nullopt};
    EXPECT_THROW(Run(), utils::UtilsErrorUserAbort);
    EXPECT_EQ(prompt.edits[1].text, "IMG_20260630_14_05_09_(01)");
}

TEST_F(SaveImageTest, CancellingCreatesNothingAndShowsNothing)
{
    prompt.answers = {std::nullopt};
    std::string path;
    utils::SaveImageHelperImg helper(image, ".png");
    try {
        helper.SaveAs(path);
        FAIL() << "no cancellation";
    } catch (const utils::UtilsErrorUserAbort& e) {
        EXPECT_TRUE(e.Messages().empty());
    }
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(Images()));
}

TEST_F(SaveImageTest, RefusedNamesKeepTheDialogOpen)
{
    std::filesystem::create_directories(Images());
    testsupport::WriteFile(Images() + "/taken.png", "x");
    prompt.answers = {std::string(".hidden"), std::string("taken"), std::string("   "),
                      std::string(50, 'n'), std::string("free name")};
    const std::string path = Run();
    EXPECT_EQ(path, Images() + "/free name.png");
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(prompt.messages.size(), 4u);
    EXPECT_EQ(prompt.messages[0], (std::pair<std::string, std::string>{"Invalid name.", ""}));
    EXPECT_EQ(prompt.messages[1], (std::pair<std::string, std::string>{"Item exists", ""}));
    EXPECT_EQ(prompt.messages[2].first, "Invalid name.");
    EXPECT_EQ(prompt.messages[3].first, "Invalid name.");
    // Each new pass starts from what the user entered last.
    ASSERT_EQ(prompt.edits.size(), 5u);
    EXPECT_EQ(prompt.edits[1].text, ".hidden");
    EXPECT_EQ(testsupport::ReadFile(Images() + "/taken.png"), "x");
}

TEST_F(SaveImageTest, CancelAfterATakenNameLeavesNoPathBehind)
{
    std::filesystem::create_directories(Images());
    testsupport::WriteFile(Images() + "/taken.png", "x");
    prompt.answers = {std::string("taken"), std::nullopt};
    std::string path;
    EXPECT_THROW(utils::SaveImage(image, ".png", path), utils::UtilsErrorUserAbort);
    // A caller that keeps the path would otherwise save over the existing file next time.
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(testsupport::ReadFile(Images() + "/taken.png"), "x");
}

TEST_F(SaveImageTest, AGivenPathIsSavedWithoutAnyDialog)
{
    const std::string target = disc.File("elsewhere.png");
    testsupport::WriteFile(target, "old");
    std::string path = target;
    utils::SaveImage(image, ".png", path);
    EXPECT_EQ(path, target);
    EXPECT_TRUE(prompt.edits.empty());
    Bitmap back;
    EXPECT_EQ(load_image(target, back), k2200::RC_OK);

    const std::string bmp = disc.File("copy.BMP");
    utils::SaveImageHelperImg(image, ".bmp").Save(bmp);
    ASSERT_EQ(load_image(bmp, back), k2200::RC_OK);
    EXPECT_EQ(back.GetPixel(3, 4), RGB(250, 0, 0));
}

TEST_F(SaveImageTest, FailuresArriveUnderTheSaveError)
{
    // No encoder for the extension.
    std::string path = disc.File("picture.xyz");
    try {
        utils::SaveImage(image, ".xyz", path);
        FAIL() << "saved";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Error while saving image");
        EXPECT_EQ(e.Messages().at(1), "Error while saving image (" + path + ")");
    }
    // A folder that cannot take the file.
    path = disc.File("missing/picture.png");
    try {
        utils::SaveImage(image, ".png", path);
        FAIL() << "saved";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Error while saving image");
        EXPECT_GE(e.Messages().size(), 3u);
    }
    // No data disc: the disc message below the save error.
    // A named disc folder that is missing stands for a missing disc (no volume search).
    k2200::set_instrument_disc_folder(disc.File("no disc here"));
    try {
        utils::SaveImage(image, ".png");
        FAIL() << "saved";
    } catch (const utils::UtilsErrorUserAbort&) {
        FAIL() << "not a cancellation";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Error while saving image");
        ASSERT_EQ(e.Messages().size(), 2u);
        EXPECT_NE(e.Messages()[1].find("QR8_DISC"), std::string::npos) << e.Messages()[1];
    }
    EXPECT_TRUE(prompt.edits.empty());
}

TEST_F(SaveImageTest, ThermalRecordsWriteThemselves)
{
    struct Record {
        k2200::ResultCode result = k2200::RC_OK;
        std::string written;
        k2200::ResultCode SaveToFile(const std::string& p)
        {
            written = p;
            if (result == k2200::RC_OK)
                testsupport::WriteFile(p, "thermal");
            return result;
        }
    } record;

    prompt.answers = {std::string("THM_1")};
    utils::SaveThermoImage(record);
    ASSERT_EQ(prompt.edits.size(), 1u);
    EXPECT_EQ(prompt.edits[0].text.rfind("THM_", 0), 0u);
    EXPECT_EQ(record.written, Images() + "/THM_1.thm");
    EXPECT_EQ(testsupport::ReadFile(record.written), "thermal");

    record.result = k2200::RC_DISK_FULL;
    std::string path = disc.File("t.thm");
    try {
        utils::SaveThermoImage(record, path);
        FAIL() << "saved";
    } catch (const utils::UtilsError& e) {
        ASSERT_EQ(e.Messages().size(), 3u);
        EXPECT_EQ(e.Messages()[0], "Error while saving image");
        EXPECT_EQ(e.Messages()[1], "Error while saving image (" + path + ")");
        EXPECT_EQ(e.Messages()[2], k2200::InterfaceErrorToText(k2200::RC_DISK_FULL));
    }
}

class CaptureTest : public guitest::GuiTest {};

TEST_F(CaptureTest, TheClientAreaComesFromTheComposedScreen)
{
    guitest::Probe top, child;
    top.paint = RGB(0, 0, 255);
    child.paint = RGB(255, 0, 0);
    ASSERT_TRUE(top.Create(nullptr, {20, 10, 220, 110}, WS_VISIBLE | WS_BORDER));
    ASSERT_TRUE(child.Create(&top, {10, 10, 30, 20}, WS_VISIBLE));
    const Bitmap shot = utils::CaptureClientArea(top);
    ASSERT_EQ(shot.GetSize(), (Size{198, 98}));
    EXPECT_EQ(shot.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(shot.GetPixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(shot.GetPixel(29, 19), RGB(255, 0, 0));
    EXPECT_EQ(shot.GetPixel(30, 20), RGB(0, 0, 255));
    EXPECT_EQ(shot.GetPixel(197, 97), RGB(0, 0, 255));

    // Partly off the screen (320 x 240): only the visible part.
    top.MoveWindow({300, 200, 500, 300});
    EXPECT_EQ(utils::CaptureClientArea(top).GetSize(), (Size{19, 39}));
    top.MoveWindow({400, 300, 500, 400});
    EXPECT_TRUE(utils::CaptureClientArea(top).IsNull());
}
