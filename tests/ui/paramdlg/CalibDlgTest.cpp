/*
 * Drives the calibration dialog with scripted key presses and checks its rows, typed values and
 * csv path handling. Steps are queued at numbered ticks first, and the modal run that follows
 * plays them, so queueing after the run would be too late. The installed prompt answers the path
 * entry, while message boxes are collected in boxes and compared as text. Outcomes are read in
 * three places: the dialog's edited copy, the caller's config and the files on disk, because
 * choosing a path can also empty a file.
 */
#include "ui/paramdlg/CalibDlg.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/units/UnitTable.h"
#include "settings/instrument/Instrument.h"
#include "system/utils/UserPrompt.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"
#include "ui/text/UnitTexts.h"

namespace {

namespace fs = std::filesystem;

// Types the given answer into the text entry that asks for the path.
class TypingPrompt : public utils::UserPrompt {
public:
    // Records title and prefilled text before looking at confirm, so a cancelled entry is recorded
    // too. On cancel the text stays as it came in and false is returned.
    bool EditText(const std::string& title, std::string& text, int, const std::string&, const std::string&) override {
        titles.push_back(title + "|" + text);
        if (!confirm) return false;
        text = answer;
        return true;
    }
    std::string answer;
    bool confirm = true;
    std::vector<std::string> titles;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CalibDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    void SetUp() override {
        ParamDlgTest::SetUp();
        // The prompt is a member of the fixture and is registered by address, so TearDown has to
        // unregister it before the fixture is destroyed.
        utils::SetUserPrompt(&prompt);
    }
    void TearDown() override {
        utils::SetUserPrompt(nullptr);
        // Drops the slots that ChoicesFollowTheUnitAndTheInstrument creates in the shared
        // instrument, so that later tests do not inherit its channel list.
        Instrument::Global().ReleaseSlots();
        ParamDlgTest::TearDown();
    }
    // Opens the path row (the last before "Save"), answers the boxes, accepts.
    void ChoosePath(CalibDialog& dlg, int answer) {
        boxes.clear();
        OpenPathRow();
        AnswerBoxes(15, 45, answer);
        // Escape leaves the dialog after the path entry has finished. GetResult still returns the
        // edited copy afterwards, which is what the callers check.
        Keys(60, {plat::VK_ESCAPE});
        dlg.DoModal();
    }
    void OpenPathRow() {
        script.At(5, [this] {
            // Csv path has index 18 in the 20 rows, so 18 steps down from row 0 reach it; a new
            // row above it changes this count.
            for (int i = 0; i < 18; ++i) Key(plat::VK_DOWN);
            Key(plat::VK_RIGHT);
        });
    }
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    uitest::GlobalsScope keep;
    TypingPrompt prompt;
};

TEST_F(CalibDlgTest, RowsAndValues) {
    StartDialogs();
    k2200::KpConfig config;
    config.meas.sensor.sensitivity = 10.1256;
    config.meas.filters.hp = 10.5;
    config.qr7.csvPath = "/data/calib.csv";
    CalibDialog dlg;
    dlg.Load(config);
    const paramdlgtest::Rows rows = RowsAtOpen(dlg);
    // The ids are listed in display order, which is not numeric: 11 and 12 come before 10 and 9.
    // Save has id 0.
    EXPECT_EQ(rows.ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 10, 9, 13, 14, 15, 16, 17, 18, 19, 0}));
    EXPECT_EQ(rows.labels, (std::vector<std::string>{
                               "View", "Sensor Sensitivity", "Sensor Unit", "Meas Unit", "Channel",
                               "Sampling Freq [Hz]", "ICP", "Turn off hp", "Settling NS", "Use Settling Hann",
                               "Meas NS", "Number of Measurements", "Use Dc Canceller", "Use FIR", "Highpass[Hz]",
                               "Lowpass[Hz]", "Envelope", "Export to csv", "Csv path", "Save"}));
    // Values are rounded for display only: 10.1256 reads 10.13 and the highpass 10.5 reads 10.
    EXPECT_EQ(rows.values, (std::vector<std::string>{"amplitude", "10.13", "mV", "mV", "1", "32768", "off", "no",
                                                     "65536", "0", "32768", "5", "no", "no", "10", "0", "no", "off",
                                                     "/data/calib.csv", ""}));
}

TEST_F(CalibDlgTest, ChoicesFollowTheUnitAndTheInstrument) {
    StartDialogs();
    Instrument::Global().InitCnt(2, 2);
    Instrument::Global().InitChannelsCnt(4, 4);
    CalibDialog dlg;
    dlg.Load(k2200::KpConfig());
    // ChoicesOf takes the position of the row, not its id: position 4 is Channel, whose id is 5.
    EXPECT_EQ(ChoicesOf(dlg, 4), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(ChoicesOf(dlg, 5), (std::vector<std::string>{"196608", "65536", "32768"}));
    EXPECT_EQ(ChoicesOf(dlg, 9), (std::vector<std::string>{"0", "1", "2"}));

    InstrumentGlobals::Global().frequencyUnit = k2200::kUnitRpm;
    ui::FrequencyUnitCopy();
    CalibDialog rpm;
    rpm.Load(k2200::KpConfig());
    // The same three rates times 60, for example 32768 Hz gives 1966080 RPM.
    EXPECT_EQ(ChoicesOf(rpm, 5), (std::vector<std::string>{"11796480", "3932160", "1966080"}));
    EXPECT_EQ(RowsAtOpen(rpm).labels[5], "Sampling Freq [RPM]");
}

TEST_F(CalibDlgTest, TypedValuesAreTakenAsAbsoluteNumbers) {
    StartDialogs();
    struct Typed {
        int row;
        const char* text;
        const char* shown;
        bool refused = false;  // told, and the field keeps its value
    };
    // The sign is dropped for counts and filters, so -5 becomes 5, but kept for the sensitivity.
    // The settling count takes an exponent (-1e3 gives 1000) and refuses a fraction. The count
    // -2147483648 has an absolute value one above the largest signed 32-bit integer, so the field
    // must hold more than that range.
    const Typed cases[] = {{CalibDialog::kMeasNs, "-5", "5"},        {CalibDialog::kHighpass, "-10.5", "10"},
                           {CalibDialog::kSettlingNs, "abc", "65536", true},
                           {CalibDialog::kSettlingNs, "2.5", "65536", true},
                           {CalibDialog::kSettlingNs, "-1e3", "1000"},
                           {CalibDialog::kMeasCount, "-2147483648", "2147483648"},
                           {CalibDialog::kSensitivity, "-1.5", "-1.5"}, {CalibDialog::kSensorUnit, "pC", "pC"}};
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        CalibDialog dlg;
        dlg.Load(k2200::KpConfig());
        TypeInto(dlg, c.row, c.text);
        EXPECT_EQ(boxes.size(), c.refused ? 1u : 0u);
        const paramdlgtest::Rows rows = RowsAtOpen(dlg);
        // The row is looked up by id because ids and positions differ in this dialog.
        for (size_t i = 0; i < rows.ids.size(); ++i)
            if (rows.ids[i] == c.row) {
                EXPECT_EQ(rows.values[i], c.shown);
            }
    }
    CalibDialog hp;
    hp.Load(k2200::KpConfig());
    TypeInto(hp, CalibDialog::kHighpass, "-10.5");
    // The row shows 10 for this value, so the stored number is checked separately to prove that
    // the fraction survives.
    EXPECT_DOUBLE_EQ(hp.GetResult().meas.filters.hp, 10.5);
}

TEST_F(CalibDlgTest, CsvPathIsTakenOnlyInAnExistingFolder) {
    StartDialogs();
    struct Case {
        std::string typed, stored;
        bool refused;
    };
    const std::string folder = dir.File("results");
    fs::create_directories(folder);
    // A name without an extension gets .csv, and an existing extension such as .txt is kept. A
    // missing folder and a bare name without a folder are both refused, which leaves old.csv in
    // place.
    const Case cases[] = {{folder + "/run", folder + "/run.csv", false},
                          {folder + "/run.txt", folder + "/run.txt", false},
                          {dir.File("missing") + "/run.csv", "old.csv", true},
                          {"bare", "old.csv", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        k2200::KpConfig config;
        config.qr7.csvPath = "old.csv";
        CalibDialog dlg;
        dlg.Load(config);
        prompt.answer = c.typed;
        prompt.titles.clear();
        ChoosePath(dlg, msgbits::kOk);
        // Exactly one entry is expected: the prompt opens once, prefilled with the path held so
        // far.
        EXPECT_EQ(prompt.titles, (std::vector<std::string>{"Csv path|old.csv"}));
        EXPECT_EQ(dlg.GetResult().qr7.csvPath, c.stored);
        EXPECT_EQ(boxes, c.refused ? std::vector<std::string>{"Error|Csv path: invalid value"} : std::vector<std::string>{});
    }
    prompt.confirm = false;
    k2200::KpConfig config;
    CalibDialog dlg;
    dlg.Load(config);
    ChoosePath(dlg, msgbits::kOk);
    EXPECT_EQ(dlg.GetResult().qr7.csvPath, config.qr7.csvPath) << "cancel changes nothing";
}

TEST_F(CalibDlgTest, DeleteOldDataEmptiesOnlyThatFileAndOnlyOnYes) {
    StartDialogs();
    const std::string empty = File("empty.csv", "");
    const std::string full = File("full.csv", "1;2;3\n");
    const std::string neighbour = File("neighbour.csv", "keep\n");
    struct Case {
        std::string path;
        int answer;
        std::vector<std::string> asked;
        std::string left;
    };
    // The order matters, since both later cases use full.csv: No must leave its data there for the
    // Yes case to empty. An empty file raises no question, although a Yes is queued. The path is
    // taken in every case, even after No.
    const Case cases[] = {{empty, msgbits::kYes, {}, ""},
                          {full, msgbits::kNo, {"Delete old data?|"}, "1;2;3\n"},
                          {full, msgbits::kYes, {"Delete old data?|"}, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CalibDialog dlg;
        dlg.Load(k2200::KpConfig());
        prompt.answer = c.path;
        ChoosePath(dlg, c.answer);
        EXPECT_EQ(boxes, c.asked);
        EXPECT_EQ(ReadAll(c.path), c.left);
        EXPECT_EQ(dlg.GetResult().qr7.csvPath, c.path);
    }
    EXPECT_EQ(ReadAll(neighbour), "keep\n");

    // A link is never emptied through: the target keeps its data.
    fs::create_symlink(neighbour, dir.File("link.csv"));
    boxes.clear();
    AnswerBoxes(5, 40, msgbits::kYes);
    script.At(50, [] {});
    EXPECT_FALSE(OfferToEmptyCsvFile(dir.File("link.csv")));
    EXPECT_EQ(ReadAll(neighbour), "keep\n");
}

TEST_F(CalibDlgTest, OpenerHandsBackOnlyOnOkButAnEmptiedFileStaysEmpty) {
    StartDialogs();
    const std::string full = File("data.csv", "x\n");
    k2200::KpConfig copy;
    copy.qr7.csvPath = "old.csv";
    prompt.answer = full;
    OpenPathRow();
    AnswerBoxes(15, 45, msgbits::kYes);
    Keys(60, {plat::VK_ESCAPE});
    EXPECT_EQ(RunCalibDialog(copy), 0);
    // Escape discards the path, but the file was emptied as soon as the question was answered, so
    // cancelling does not bring its data back.
    EXPECT_EQ(copy.qr7.csvPath, "old.csv");
    EXPECT_EQ(ReadAll(full), "");

    // Right opens the first row, View; one step down from its default entry gives view 1, and Left
    // on the row list accepts the dialog.
    Keys(5, {plat::VK_RIGHT});
    Keys(50, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(100, {plat::VK_LEFT});
    EXPECT_EQ(RunCalibDialog(copy), 1);
    EXPECT_EQ(copy.qr7.view, 1);
}

} // namespace
