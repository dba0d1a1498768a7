#include "ui/dialogs/SelectDialogs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/text/StringUtils.h"
#include "settings/instrument/BearingDatabaseSource.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/MsgDlg.h"

#include <gtest/gtest.h>

using dialogtest::DialogTest;

namespace {

class FixedList : public DlgSelect {
public:
    FixedList() : DlgSelect("Pick") {}

protected:
    void FillList() override {
        for (const char* t : {"one", "two", "three"}) list.AddItem(t, 0);
    }
};

// Three bearings, or a database that fails with the given status.
class FakeBearings : public BearingDatabaseSource {
public:
    explicit FakeBearings(int status) : status_(status) {
        for (const char* name : {"6204", "6205-2RS", "NU 210"}) {
            k2200::BearingRecord r;
            r.name = name;
            r.ballCount = 9;
            records_.push_back(r);
        }
    }
    int ErrorCode() override { return status_; }
    std::string ErrorText(int code) const override { return "status text " + std::to_string(code); }
    std::vector<std::string> Names() override {
        std::vector<std::string> names;
        if (status_ == 0)
            for (const auto& r : records_) names.push_back(r.name);
        return names;
    }
    const k2200::BearingRecord* FindByName(std::string_view name) override {
        for (const auto& r : records_)
            if (k2200::ascii_equal_no_case(r.name, name)) return &r;
        return nullptr;
    }

private:
    int status_;
    std::vector<k2200::BearingRecord> records_;
};

class FakeSpectrum : public SpeedSpectrumView {
public:
    explicit FakeSpectrum(plat::Rect* seen) : seen_(seen) {}
    bool Create(plat::Window*, const plat::Rect& rect) override {
        *seen_ = rect;
        return true;
    }

private:
    plat::Rect* seen_;
};

class SelectDialogTest : public DialogTest {
protected:
    void Chars(const std::string& s) {
        for (char c : s) desktop->InjectChar(static_cast<unsigned char>(c));
    }
    void TearDown() override {
        bearing_database_source().Set(nullptr);
        speed_spectrum_maker().Set(nullptr);
        DialogTest::TearDown();
    }
};

} // namespace

TEST_F(SelectDialogTest, ValueListReturnsTheIndexAndTheManualEntryAsTheCount) {
    Start(0);
    struct Case {
        int preset;
        std::vector<int> keys;
        int result;
        int selected;
    };
    const Case cases[] = {
        {2, {plat::VK_DOWN, plat::VK_RETURN}, 1, 3},
        {0, {plat::VK_UP, plat::VK_RETURN}, 1, 5}, // wraps to "Manual Entry"
        {4, {plat::VK_ESCAPE}, 2, 4},
    };
    for (const Case& c : cases) {
        DlgSelectValue<int> dlg("Lines", 10, 14, [](const int& v) { return std::to_string(v) + " lines"; }, true);
        dlg.selected = c.preset;
        std::vector<std::string> texts;
        script.At(10, [&] {
            texts = dlg.List().GetAllTexts();
            for (int k : c.keys) Key(k);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.selected, c.selected);
        EXPECT_EQ(dlg.ValueCount(), 5);
        ASSERT_EQ(texts.size(), 6u);
        EXPECT_EQ(texts.front(), "10 lines");
        EXPECT_EQ(texts.back(), "Manual Entry");
    }
    // A range up to the type's largest value ends there.
    DlgSelectValue<unsigned char> bytes("Bytes", 250, 255, [](const unsigned char& v) { return std::to_string(v); },
                                        false);
    EXPECT_EQ(bytes.ValueCount(), 6);
    DlgSelectValue<int> empty("None", 5, 4, [](const int& v) { return std::to_string(v); }, false);
    EXPECT_EQ(empty.ValueCount(), 0);
}

TEST_F(SelectDialogTest, PlainSelectionKeepsItsIndexAndAPickInTheListConfirms) {
    Start(0);
    FixedList dlg;
    dlg.selected = 1;
    unsigned current = 99;
    script.At(10, [&] {
        Key(plat::VK_DOWN);
        Key(plat::VK_DOWN);
    });
    script.At(20, [&] {
        current = dlg.List().GetCurIndex();
        Key(plat::VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(current, 0u) << "down twice from the second of three wraps to the first";
    EXPECT_EQ(dlg.selected, 1);

    FixedList picked;
    script.At(10, [&] { picked.PostMessage(kSelectNotifyMessage, 4, 1); });
    EXPECT_EQ(picked.DoModal(), 1);
}

TEST_F(SelectDialogTest, FindSelectsByPrefixAndRefusesATextNothingStartsWith) {
    Start(2);
    MySelectDlg source;
    for (const char* t : {"Alpha", "beta", "Bravo", "Charlie"}) source.AddItem(t, 0);
    source.SetCurIndex(2);
    DlgFindFromSelect dlg(source);
    std::vector<std::string> seen;
    std::vector<bool> notice;
    script.At(10, [&] {
        seen.push_back(dlg.List().GetCurCellText()); // the source's current entry
        Chars("BE");
    });
    script.At(20, [&] {
        seen.push_back(dlg.List().GetCurCellText());
        Chars("x");
    });
    script.At(30, [&] {
        notice.push_back(dlg.NotFoundText().IsWindowVisible());
        EXPECT_FALSE(dlg.Found());
        Key(plat::VK_RETURN); // only the box
    });
    script.At(40, [&] {
        EXPECT_EQ(MyDialog::RunningCount(), 2);
        Key(113); // the box's OK is on F2
    });
    script.At(50, [&] {
        EXPECT_EQ(MyDialog::RunningCount(), 1);
        Key(plat::VK_DOWN); // clears the search and moves on
    });
    script.At(60, [&] {
        notice.push_back(dlg.NotFoundText().IsWindowVisible());
        seen.push_back(dlg.Search().GetWindowText());
        seen.push_back(dlg.List().GetCurCellText());
        Key(plat::VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Bravo", "beta", "", "Bravo"}));
    EXPECT_EQ(notice, (std::vector<bool>{true, false}));
    EXPECT_EQ(dlg.Result(), "Bravo");
}

TEST_F(SelectDialogTest, BearingSearchReadsTheDatabaseAndReportsItsFailure) {
    Start(0);
    bearing_database_source().Set(std::make_shared<FakeBearings>(0));
    k2200::BearingRecord start;
    start.name = "6205";
    DlgFindBear dlg(start);
    k2200::BearingRecord out;
    out.name = "untouched";
    EXPECT_EQ(dlg.GetBearing(out), -1);
    EXPECT_EQ(out.name, "untouched");
    std::string initial;
    script.At(10, [&] {
        initial = dlg.List().GetCurCellText();
        EXPECT_TRUE(appMain.IsWindowEnabled()) << "the busy window has gone";
        Key(plat::VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(initial, "6205-2RS");
    EXPECT_EQ(dlg.GetBearing(out), 0);
    EXPECT_EQ(out.name, "6205-2RS");
    EXPECT_EQ(out.ballCount, 9);

    bearing_database_source().Set(std::make_shared<FakeBearings>(3));
    DlgFindBear failing(start);
    std::string caption, text;
    script.At(10, [&] {
        // The box about the database comes before the dialog.
        for (plat::Window* w : appMain.Children())
            if (auto* box = dynamic_cast<CMsgDlg*>(w); box && box->IsWindowVisible()) {
                caption = box->TitleStatic().GetWindowText();
                text = box->TextStatic().GetWindowText();
            }
        Key(plat::VK_RETURN);
    });
    script.At(20, [&] { Key(plat::VK_RETURN); });
    EXPECT_EQ(failing.DoModal(), 1);
    EXPECT_EQ(caption, "Bearing database error (3)");
    EXPECT_EQ(text, "status text 3");
    EXPECT_EQ(failing.GetBearing(out), 2);
    EXPECT_EQ(out, k2200::BearingRecord());
}

TEST_F(SelectDialogTest, SpeedCandidatesBesideTheSpectrumOrAnEmptyFrame) {
    Start(0);
    for (const bool withMaker : {false, true}) {
        plat::Rect created{};
        if (withMaker)
            speed_spectrum_maker().Set(std::make_shared<SpeedSpectrumMaker>(
                [&](const void*) { return std::make_unique<FakeSpectrum>(&created); }));
        DlgSelectSpeed dlg({10, 11, 12}, 3, false, "Speed", nullptr);
        std::vector<std::string> texts;
        plat::Rect listRect{};
        script.At(10, [&] {
            texts = dlg.List().GetAllTexts();
            listRect = dlg.List().GetWindowRect();
            Key(plat::VK_ESCAPE);
        });
        EXPECT_EQ(dlg.DoModal(), 2);
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts.back(), "Manual Entry");
        EXPECT_EQ(dlg.SpectrumRect().left, listRect.right + 3);
        EXPECT_EQ(dlg.SpectrumRect().top, listRect.top);
        EXPECT_EQ(created, withMaker ? dlg.SpectrumRect() : plat::Rect{});
    }
}
