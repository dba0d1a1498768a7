#include "ui/paramdlg/ParamsDlg.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

#include "core/limits/ExHelpers.h"
#include "core/limits/LimitsSetup.h"
#include "core/texts/LanguageFile.h"
#include "core/params/ParamDstIntCommon.h"
#include "platform/gui/Image.h"
#include "tests/support/JsonText.h"
#include "tests/ui/lists/ListFixture.h"
#include "ui/dialogs/MsgDlg.h"

namespace {

using k2200::ChoiceList;
using k2200::VariablePtr;

// An integer up to 100 (without `limited`, any) offering 1, 2 and free
// entry; with `onlyFree` it offers free entry alone.
class ParamsLevel : public k2200::ParamDstInt32Common {
public:
    ParamsLevel(int32_t* bound, std::string caption, bool onlyFree = false, bool limited = true)
        : ParamDstInt32Common(bound), caption_(std::move(caption)), onlyFree_(onlyFree), limited_(limited) {}
    std::string GetCaption() const override { return caption_; }
    int32_t GetDefault() const override { return 1; }
    void CheckValue(const int32_t& v) const override {
        if (limited_ && v > 100) throw k2200::Exceptions::MustBeLessOrEq(this, "100");
    }
    ChoiceList GetChoices() const override {
        ChoiceList out;
        if (!onlyFree_)
            for (int32_t v : {1, 2}) out.push_back(std::make_shared<k2200::VariableTemplate<int32_t>>(v));
        out.push_back(std::make_shared<k2200::VariableUser>());
        return out;
    }
    bool IsVisible() const override { return visible; }
    k2200::ParamList GetSubParams() const override { return subs; }

    bool visible = true;
    k2200::ParamList subs;

private:
    std::string caption_;
    bool onlyFree_;
    bool limited_;
};

struct ParamsRecord {
    int32_t gain = 7, sub = 3, hidden = 0, mode = 2;
};

class RecordParamsDlg : public ParamsNewDlg {
public:
    explicit RecordParamsDlg(ParamsRecord& r) : rec(r) {}
    void BuildParams(k2200::ParamList& out) override {
        auto gain = std::make_shared<ParamsLevel>(&rec.gain, "Gain");
        gain->subs.push_back(std::make_shared<ParamsLevel>(&rec.sub, "Sub", true));
        auto hidden = std::make_shared<ParamsLevel>(&rec.hidden, "Hidden");
        hidden->visible = showHidden;
        out = {gain, hidden, std::make_shared<ParamsLevel>(&rec.mode, "Mode", false, false)};
    }
    ParamsRecord& rec;
    bool showHidden = false;
};

class ParamsDlgTest : public listtest::DialogListTest {
protected:
    std::vector<int> Ids(const MyListBox& list) const {
        std::vector<int> ids;
        for (unsigned i = 0; i < list.GetCount(); ++i) ids.push_back(list.GetCellId(i));
        return ids;
    }
    // A row as the dialog shows it: "label=value".
    std::string Row(unsigned i) const {
        for (plat::Window* w = desktop->GetFocus(); w; w = w->GetParent())
            if (auto* dlg = dynamic_cast<ParamsDlg*>(w))
                if (const MyListBoxCell* row = dlg->GetRow(i)) return row->label + "=" + row->value;
        return {};
    }
    // At that time the running message box's caption and text are kept and
    // the box is answered.
    void AnswerBox(std::uint32_t at, std::string& caption, std::string& text) {
        script.At(at, [this, &caption, &text] {
            for (plat::Window* w = desktop->GetFocus(); w; w = w->GetParent())
                if (auto* box = dynamic_cast<CMsgDlg*>(w)) {
                    caption = box->TitleStatic().GetWindowText();
                    text = box->TextStatic().GetWindowText();
                    box->EndModalLoop(msgbits::kOk);
                    break;
                }
        });
    }
    void FocusEditor(std::uint32_t at) {
        script.At(at, [this] {
            for (plat::Window* w : host.Children())
                for (plat::Window* c : w->Children())
                    if (std::string_view(c->ClassName()) == "Edit" && !desktop->GetFocus()) c->SetFocus();
        });
    }
};

TEST_F(ParamsDlgTest, RowsFollowTheListWithDependentsIndentedAndHiddenIdsKept) {
    StartMode(0);
    ParamsRecord rec;
    for (bool showHidden : {false, true}) {
        RecordParamsDlg dlg(rec);
        dlg.showHidden = showHidden;
        std::vector<int> ids;
        std::string subLabel;
        script.At(5, [&] {
            ids = Ids(dlg);
            subLabel = dlg.GetRow(1)->label;
            Key(plat::VK_ESCAPE);
        });
        EXPECT_FALSE(dlg.DoModal());
        EXPECT_EQ(subLabel, "  Sub");
        if (showHidden)
            EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 0}));
        else
            EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 0})) << "the hidden parameter keeps its id";
    }
}

TEST_F(ParamsDlgTest, ChoiceIsAppliedAndFreeEntryPreselected) {
    StartMode(0);
    ParamsRecord rec;
    RecordParamsDlg dlg(rec);
    int preselected = -1;
    Keys(5, {plat::VK_RIGHT});
    script.At(20, [&] {
        ASSERT_NE(dlg.Submenu(), nullptr);
        preselected = dlg.Submenu()->GetCurCellId();
        Key(plat::VK_UP);  // "2"
        Key(plat::VK_RETURN);
    });
    Keys(40, {plat::VK_LEFT});
    EXPECT_TRUE(dlg.DoModal());
    EXPECT_EQ(preselected, ModalParamDlg::kFreeEntryId) << "7 is none of the offered values";
    EXPECT_EQ(rec.gain, 2);
}

TEST_F(ParamsDlgTest, FreeOnlyRowOpensTheEditorAndCommaBecomesPoint) {
    StartMode(0);
    ParamsRecord rec;
    RecordParamsDlg dlg(rec);
    bool listShown = true;
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    script.At(22, [&] { listShown = dlg.Submenu() && dlg.Submenu()->IsWindowVisible(); });
    FocusEditor(25);
    // "4,0" reads as "4.0", which names the integer 4 exactly.
    Keys(30, {'4', plat::VK_OEM_COMMA, '0', plat::VK_RETURN});
    Keys(90, {plat::VK_LEFT});
    EXPECT_TRUE(dlg.DoModal());
    EXPECT_FALSE(listShown);
    EXPECT_EQ(rec.sub, 4);
}

// Gain is limited to 100, Mode only by its type; a number too large for the
// type says the bound it passed, as a number over the limit does.
struct RefusedEntry {
    int downs;  // rows below Gain
    std::vector<int> typed;
    std::string said;
};

std::vector<int> Typed(const std::string& keys) {
    std::vector<int> out;
    for (char c : keys) out.push_back(c == '-' ? plat::VK_OEM_MINUS : int(c));
    return out;
}

class RefusedEntryTest : public ParamsDlgTest, public ::testing::WithParamInterface<RefusedEntry> {};

TEST_P(RefusedEntryTest, ShowsTheErrorAndKeepsTheField) {
    const RefusedEntry& c = GetParam();
    StartMode(0);
    ParamsRecord rec;
    rec.mode = 7;  // none of the offered values: the free entry comes first
    RecordParamsDlg dlg(rec);
    std::string caption, text;
    std::vector<int> open(size_t(c.downs), plat::VK_DOWN);
    open.push_back(plat::VK_RIGHT);
    Keys(5, open);
    script.At(20, [&] { Key(plat::VK_RETURN); });  // the free entry
    FocusEditor(35);
    std::vector<int> typed = c.typed;
    typed.push_back(plat::VK_RETURN);
    Keys(40, typed);
    // Keys go 10 ms apart: the box is up 50 ms after the last.
    const auto boxAt = static_cast<std::uint32_t>(40 + 10 * typed.size() + 40);
    AnswerBox(boxAt, caption, text);
    Keys(boxAt + 20, {plat::VK_ESCAPE});
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(text, c.said);
    EXPECT_EQ(rec.gain, 7);
    EXPECT_EQ(rec.mode, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedEntryTest,
    ::testing::Values(RefusedEntry{0, Typed("500"), "Gain: must be less or equal to 100"},
                      RefusedEntry{0, Typed("999999999999"), "Gain: must be less or equal to 100"},
                      RefusedEntry{2, Typed("999999999999"), "Mode: must be less or equal to 2147483647"},
                      RefusedEntry{2, Typed("-999999999999"), "Mode: must be greater or equal to -2147483648"},
                      RefusedEntry{0, Typed("-"), "Gain: invalid value"},
                      RefusedEntry{2, {'2', plat::VK_OEM_PERIOD, '5'}, "Mode: invalid value"}));

// The limit table [2.8, 7.1] with levels 1, 2, 3 in the limits dialog: a new
// limit typed into its entry, as the user types it, then Save. An entry that
// is no number says so as every row does, one not above 0 says its bound, one
// already in the table gets the table's message; the table stays. A new
// number goes in at its place.
struct LimitEntry {
    std::vector<int> typed;
    std::string shown;  // what the table holds after Save
    std::string said;   // the refusal's text; empty: taken
};

void PrintTo(const LimitEntry& e, std::ostream* out) {
    *out << "keys";
    for (int vk : e.typed) *out << " " << vk;
    *out << " -> " << e.shown;
}

class LimitEntryTest : public ParamsDlgTest, public ::testing::WithParamInterface<LimitEntry> {};

const char* const kNoNumber = "Add Limit Value: invalid value";
const char* const kNotAbove0 = "Add Limit Value: must be greater than 0";
const char* const kNotInOrder = "Limit value must be greater than previous and lower than following value.";

TEST_P(LimitEntryTest, RefusedEntriesLeaveTheTableAsItWas) {
    const LimitEntry& c = GetParam();
    k2200::language_file().RegisterSections();
    StartMode(0);
    Json::Value levels(Json::arrayValue);
    for (uint32_t id : {1u, 2u, 3u}) {
        Json::Value level(Json::objectValue);
        level["id"] = id;
        levels.append(level);
    }
    Json::Value doc(Json::objectValue);
    doc["type"] = "user";
    doc["lim_vals"] = testsupport::parse("[2.8, 7.1]");
    doc["alarm_ids"] = testsupport::parse("[1, 2, 3]");
    k2200::Ex::LimitsSetup setup(doc, levels, k2200::Ex::LimitsCell{}, nullptr);

    // Rows: type, level, limit, level, limit, level, the entry of a new limit.
    std::string entryLabel;
    script.At(5, [&] { entryLabel = Row(6); });
    std::vector<int> open(6, plat::VK_DOWN);
    open.push_back(plat::VK_RIGHT);  // no choices: the editor opens at once
    Keys(10, open);
    FocusEditor(90);
    std::vector<int> typed = c.typed;
    typed.push_back(plat::VK_RETURN);
    Keys(100, typed);
    const auto boxAt = static_cast<std::uint32_t>(100 + 10 * typed.size() + 40);
    std::string caption, text;
    std::vector<std::string> rowsAfter;
    // The screen as a PNG in K2200_PROBE_DIR, when set (to look at it).
    const auto keepFrame = [&](const char* name) {
        if (const char* keep = std::getenv("K2200_PROBE_DIR")) {
            desktop->InvalidateScreen({0, 0, 1280, 1024});
            desktop->Compose();
            plat::save_png(desktop->ScreenFrame(), std::string(keep) + "/" + name);
        }
    };
    script.At(boxAt - 1, [&] { keepFrame("limit_entry_box.png"); });
    AnswerBox(boxAt, caption, text);
    // The dialog after the entry, then Save.
    script.At(boxAt + 20, [&] {
        for (plat::Window* w = desktop->GetFocus(); w; w = w->GetParent())
            if (auto* dlg = dynamic_cast<ParamsDlg*>(w))
                for (unsigned i = 0; i < dlg->GetCount(); ++i) rowsAfter.push_back(Row(i));
        keepFrame("limit_entry_after.png");
    });
    Keys(boxAt + 30, {plat::VK_LEFT});
    EXPECT_TRUE(RunParamsDialog(setup, false));

    EXPECT_EQ(entryLabel, k2200::Ex::caption_of("add_limit") + "=");
    if (!c.said.empty()) {
        EXPECT_EQ(caption, "Error");
        EXPECT_EQ(text, c.said);
        EXPECT_EQ(rowsAfter.size(), 8u) << "the rows of the table as they were, and Save";
    } else {
        EXPECT_EQ(caption, "") << text;
        EXPECT_EQ(rowsAfter.size(), 10u);
    }
    EXPECT_EQ(testsupport::js(setup.document["lim_vals"]), testsupport::canon(c.shown.c_str()));
    EXPECT_EQ(setup.document["alarm_ids"].size(), setup.document["lim_vals"].size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LimitEntryTest,
    ::testing::Values(LimitEntry{{}, "[2.8, 7.1]", kNoNumber},
                      LimitEntry{{' '}, "[2.8, 7.1]", kNoNumber},
                      LimitEntry{Typed("-3"), "[2.8, 7.1]", kNotAbove0},
                      LimitEntry{{'0'}, "[2.8, 7.1]", kNotAbove0},
                      LimitEntry{{'2', plat::VK_OEM_PERIOD, '8'}, "[2.8, 7.1]", kNotInOrder},
                      LimitEntry{{'7', plat::VK_OEM_COMMA, '1'}, "[2.8, 7.1]", kNotInOrder},
                      LimitEntry{Typed("5-"), "[2.8, 7.1]", kNoNumber},
                      LimitEntry{{'1', 'E'}, "[2.8, 7.1]", kNoNumber},
                      LimitEntry{{'5', ' ', '3'}, "[2.8, 7.1]", kNoNumber},
                      LimitEntry{{'5'}, "[2.8, 5.0, 7.1]", ""}));

TEST_F(ParamsDlgTest, ViewOnlyMeasurementShowsRowsWithoutSaveAndEnterCancels) {
    StartMode(0);
    MeasParamsDlg dlg;
    k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
    dlg.SetCell(cell, true, false, false);
    std::vector<int> ids;
    script.At(5, [&] {
        ids = Ids(dlg);
        Key(plat::VK_RETURN);
    });
    EXPECT_FALSE(dlg.DoModal());
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0) << "no Save row";
    k2200::DataCellTypeParam back;
    bool all = true;
    dlg.GetCell(back, all);
    EXPECT_TRUE(back.IsEqual(cell));
    EXPECT_FALSE(all);
}

// A setup value offered as 1 or 5.
class LevelParam : public k2200::Ex::Param {
public:
    explicit LevelParam(std::string key) : key_(std::move(key)) {}
    std::string GetKey() const override { return key_; }
    Json::Value GetValue() const override { return 1; }
    std::vector<Json::Value> GetAllowedValues() const override { return {Json::Value(1), Json::Value(5)}; }
    std::string FormatValue(const Json::Value& v) const override { return std::to_string(v.asInt()); }
    Json::Value ParseText(const std::string& text) const override { return std::stoi(text); }
    bool IsValid(const Json::Value&) const override { return true; }
    void Check(const Json::Value&) const override {}
    void CheckWarnings(const Json::Value&) const override {}

private:
    std::string key_;
};
// Two rows, so that no list opens by itself.
class LevelSetup : public k2200::Ex::Setup {
public:
    LevelSetup() : Setup(Json::Value(Json::objectValue)) { document["level"] = 1; }
    k2200::Ex::ParamList GetParams(bool) override {
        return {std::make_shared<LevelParam>("level"), std::make_shared<LevelParam>("gain")};
    }
};

TEST_F(ParamsDlgTest, OpenersCopyBackOnlyOnOk) {
    StartMode(0);
    for (const int closingKey : {plat::VK_ESCAPE, plat::VK_LEFT}) {
        const bool ok = closingKey == plat::VK_LEFT;
        SCOPED_TRACE(ok ? "OK" : "Cancel");

        LevelSetup setup;
        script.At(5, [&] {
            for (plat::Window* w = desktop->GetFocus(); w; w = w->GetParent())
                if (auto* dlg = dynamic_cast<ParamsDlg*>(w)) dlg->ApplyText("5", 1);
        });
        Keys(20, {closingKey});
        EXPECT_EQ(RunParamsDialog(setup, false), ok);
        EXPECT_EQ(setup.document["level"].asInt(), ok ? 5 : 1) << "the limit setup";

        ParamsRecord rec;
        const std::function<void(ParamsRecord&, k2200::ParamList&)> build = [](ParamsRecord& r, k2200::ParamList& out) {
            out = {std::make_shared<ParamsLevel>(&r.gain, "Gain"), std::make_shared<ParamsLevel>(&r.mode, "Mode")};
        };
        Keys(5, {plat::VK_RIGHT});
        script.At(20, [&] {
            Key(plat::VK_UP);  // "2"
            Key(plat::VK_RETURN);
        });
        Keys(40, {closingKey});
        EXPECT_EQ(RunParamsNewDialog(rec, build, false), ok);
        EXPECT_EQ(rec.gain, ok ? 2 : 7) << "a record with its own parameters";

        k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
        const k2200::DataCellTypeParam before = cell;
        bool all = true;
        // Another data type from the first row's list.
        Keys(5, {plat::VK_RIGHT});
        script.At(20, [&] {
            Key(plat::VK_DOWN);
            Key(plat::VK_RETURN);
        });
        Keys(40, {closingKey});
        EXPECT_EQ(RunMeasParamsDialog(cell, false, &all), ok);
        EXPECT_EQ(cell.type != before.type, ok) << "the measurement";
        if (!ok) {
            EXPECT_TRUE(cell.IsEqual(before));
            EXPECT_TRUE(all) << "untouched on Cancel";
        } else {
            EXPECT_FALSE(all) << "the All Channels row was left off";
        }
    }
}

} // namespace
