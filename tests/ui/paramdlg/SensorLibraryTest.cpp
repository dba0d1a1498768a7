#include "ui/paramdlg/SensorLibrary.h"

#include <string>
#include <vector>

#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "settings/paths/AppPaths.h"
#include "settings/support/EditStates.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/WirelessDeviceFiles.h"
#include "tests/support/TempDir.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/lists/ListBox.h"

namespace {

using k2200::ChannelSettings;
using k2200::Sensor;
using k2200::SensorDescription;

class SensorLibraryTest : public dialogtest::DialogTest {
protected:
    void SetUp() override {
        dialogtest::DialogTest::SetUp();
        AppPaths::Init(dir.File("work"), dir.File("bin/tandril"));
        Start(1);
    }
    // Answers every question box with bit, recording its caption and text.
    void AnswerQuestions(int bit) {
        for (std::uint32_t t = 10; t <= 60; t += 10)
            script.At(t, [this, bit] {
                if (CMsgDlg* box = RunningBox()) {
                    questions.push_back(box->TextStatic().GetWindowText());
                    captions.push_back(box->TitleStatic().GetWindowText());
                    box->EndModalLoop(bit);
                }
            });
    }
    static Sensor Accel(const std::string& name, float sensitivity) {
        Sensor s;
        s.name = name;
        s.sensitivity = sensitivity;
        return s;
    }
    SensorLibrary Stored() const {
        SensorLibrary back;
        utils::ReadSensorsList(AppPaths::SensorsDir(), back);
        return back;
    }

    testsupport::TempDir dir;
    std::vector<std::string> questions, captions;
};

struct LibraryChoices {
    std::vector<std::string> labels;
    std::vector<int> ids;
};

LibraryChoices library_choices_of(const SensorDescription& working, const SensorLibrary& library) {
    MyListBox list;
    FillSensorLibraryChoices(working, list, library);
    LibraryChoices out;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        out.labels.push_back(list.GetRow(i)->label);
        out.ids.push_back(list.GetRow(i)->id);
    }
    return out;
}

TEST_F(SensorLibraryTest, NameChoicesFollowTheWorkingSensor) {
    SensorLibrary library;
    SensorDescription a;
    a.FromSensor(Accel("A1", 100));
    library["A1"] = a;
    library["B2"] = a;
    library["B2"].name = "B2";

    SensorDescription none;
    LibraryChoices l = library_choices_of(none, library);
    EXPECT_EQ(l.labels, (std::vector<std::string>{"undef", "A1", "B2", "user"}));
    EXPECT_EQ(l.ids.back(), 1);

    l = library_choices_of(a, library);  // equal to its template: delete only
    EXPECT_EQ(l.ids, (std::vector<int>{0, 0, 0, 1, kSensorChoiceDelete}));
    EXPECT_EQ(l.labels.back(), "delete");  // lower case as "user" is

    SensorDescription changed = a;
    changed.sensitivity = 10;
    l = library_choices_of(changed, library);
    EXPECT_EQ(l.ids, (std::vector<int>{0, 0, 0, 1, kSensorChoiceSave, kSensorChoiceDelete}));
    EXPECT_EQ(l.labels[4], "save");

    SensorDescription fresh = a;
    fresh.name = "C3";
    l = library_choices_of(fresh, library);
    EXPECT_EQ(l.ids.back(), kSensorChoiceSave);
}

TEST_F(SensorLibraryTest, SaveWritesTheFileAndAsksBeforeRewriting) {
    SensorLibrary library;
    ASSERT_TRUE(SaveAcSensorToLibrary(Accel("A1", 100), library));
    EXPECT_EQ(Stored().at("A1").sensitivity, 100.0f);
    EXPECT_TRUE(questions.empty());

    AnswerQuestions(msgbits::kNo);
    EXPECT_FALSE(SaveAcSensorToLibrary(Accel("A1", 50), library));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Rewrite its parameters?");
    EXPECT_EQ(captions[0], "Sensor \"A1\" has been already defined.");
    EXPECT_EQ(Stored().at("A1").sensitivity, 100.0f) << "No leaves the file";

    EXPECT_FALSE(SaveAcSensorToLibrary(Accel("", 50), library)) << "no name, nothing stored";
    DeleteSensorFromLibrary("A1", library);
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(library.empty());
}

TEST_F(SensorLibraryTest, TypingAsksBeforeLoadingADifferentTemplate) {
    SensorLibrary library;
    SensorDescription t;
    t.FromSensor(Accel("A1", 100));
    library["A1"] = t;
    EditStates states;
    states.Resize(EditStates::kDialogItems);

    Sensor same = Accel("A1", 100);
    EXPECT_TRUE(LoadAcSensorFromLibrary(same, library, true, &states));
    EXPECT_TRUE(questions.empty()) << "an equal template loads without asking";
    EXPECT_TRUE(states.IsChanged(68));
    EXPECT_TRUE(states.IsChanged(1));

    AnswerQuestions(msgbits::kNo);
    Sensor other = Accel("A1", 10);
    EXPECT_FALSE(LoadAcSensorFromLibrary(other, library, true, nullptr));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Load its parameters?");
    EXPECT_EQ(other.sensitivity, 10.0f);

    // Chosen from the list: no question.
    EXPECT_TRUE(LoadAcSensorFromLibrary(other, library, false, nullptr));
    EXPECT_EQ(other.sensitivity, 100.0f);
    EXPECT_EQ(questions.size(), 1u);

    Sensor unknown = Accel("Z9", 7);
    EXPECT_FALSE(LoadAcSensorFromLibrary(unknown, library, true, nullptr));
    EXPECT_EQ(unknown.sensitivity, 7.0f);
}

TEST_F(SensorLibraryTest, TemplatesCrossBetweenAcAndDcRecords) {
    SensorLibrary library;
    ChannelSettings dc;
    dc.name = "P1";
    dc.sensitivity = 4;
    dc.offset = -1;
    ASSERT_TRUE(SaveDcSensorToLibrary(dc, library));
    Sensor ac;
    ac.name = "P1";
    ac.sourceType = 1, ac.sourceSerial = 77, ac.sourceChannel = 2, ac.sourceSensitivity = 2;
    ASSERT_TRUE(LoadAcSensorFromLibrary(ac, Stored(), false, nullptr));
    EXPECT_FALSE(ac.icp);
    EXPECT_EQ(ac.sensitivity, 4.0f);
    EXPECT_EQ(ac.sourceType, 0u);
    EXPECT_EQ(ac.sourceSerial, 0u);
    EXPECT_EQ(ac.sourceChannel, 0u);
    EXPECT_EQ(ac.sourceSensitivity, 0.0f);

    ASSERT_TRUE(SaveAcSensorToLibrary(Accel("A1", 100), library));
    ChannelSettings fromAc;
    fromAc.name = "A1";
    fromAc.offset = 5;
    ASSERT_TRUE(LoadDcSensorFromLibrary(fromAc, library, false, nullptr));
    EXPECT_EQ(fromAc.offset, 0.0f);
    EXPECT_EQ(fromAc.sensitivity, 100.0f);
}

TEST_F(SensorLibraryTest, DamagedFileGivesAnEmptyLibraryAndAMessage) {
    std::filesystem::create_directories(AppPaths::SensorsDir());
    testsupport::WriteFile(AppPaths::SensorsJson(), "{ not json");
    SensorLibrary library;
    library["old"];
    AnswerQuestions(msgbits::kOk);
    DialogUserPrompt prompt;
    utils::SetUserPrompt(&prompt);
    LoadSensorLibraryReported(library);
    utils::SetUserPrompt(nullptr);
    EXPECT_TRUE(library.empty());
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "Error while reading sensors list.");
}

} // namespace
