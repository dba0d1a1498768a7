// The service screens' prompts through the instrument's real dialogs: each
// question's box, its answers and what the answer gives back, and the number
// editor.
#include "modules/calibration/TestScreenHost.h"

#include <gtest/gtest.h>

#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/TextEditDlg.h"

namespace {

class DialogTestPromptsTest : public dialogtest::DialogTest {
protected:
    // Looks at the running box, then ends it with the answer bit.
    void AnswerWith(int bit) {
        // A question returns only when its modal loop ends, so the answer has to be scheduled
        // before the prompt is called; it then runs from inside that loop.
        script.At(10, [this, bit] {
            if (CMsgDlg* box = RunningBox()) {
                seen.emplace_back(box->TitleStatic().GetWindowText(), box->AnswerMask());
                box->EndModalLoop(bit);
            }
        });
    }
    // Title and offered buttons of each box in the order shown. A box that never appeared leaves a
    // gap, which the comparison with the full list reveals.
    std::vector<std::pair<std::string, int>> seen;
    calibration::DialogTestPrompts prompts;
};

TEST_F(DialogTestPromptsTest, QuestionsAndTheirAnswers) {
    Start(0);
    AnswerWith(msgbits::kYes);
    EXPECT_TRUE(prompts.YesNo("Write dc offsets?", "DC 1: 0.1 \n"));
    AnswerWith(msgbits::kNo);
    EXPECT_FALSE(prompts.YesNo("Write dc offsets?", "DC 1: 0.1 \n"));
    AnswerWith(msgbits::kOk);
    EXPECT_TRUE(prompts.OkCancel("SET 24 V !!!"));
    AnswerWith(msgbits::kCancel);
    EXPECT_FALSE(prompts.OkCancel("SET 24 V !!!"));
    AnswerWith(msgbits::kOk);
    prompts.Message("Writing successful");
    AnswerWith(msgbits::kOk);
    prompts.Lines("Error", {"first", "second"});
    // The mask is the union of the offered buttons, whichever one was pressed, so both answers to
    // a question give the same entry.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Write dc offsets?", msgbits::kYes | msgbits::kNo}, {"Write dc offsets?", msgbits::kYes | msgbits::kNo},
        {"SET 24 V !!!", msgbits::kOk | msgbits::kCancel},   {"SET 24 V !!!", msgbits::kOk | msgbits::kCancel},
        {"Writing successful", msgbits::kOk},                {"Error", msgbits::kOk},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(DialogTestPromptsTest, TheNumberEditorGivesTheEnteredText) {
    Start(0);
    std::string initial;
    script.At(10, [&] {
        CTextEditDlg* dlg = nullptr;
        // The focus may sit on a control inside the editor, so the search climbs through the
        // parents until it meets the dialog itself.
        for (plat::Window* w = desktop->GetFocus(); w && !dlg; w = w->GetParent()) dlg = dynamic_cast<CTextEditDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        initial = dlg->GetText();
        dlg->SetText("12.5");
        // Ending with 1 counts as accepted: EditNumber then returns true and replaces the caller's
        // text.
        dlg->EndModalLoop(1);
    });
    std::string text = "60";
    EXPECT_TRUE(prompts.EditNumber("RPM", text, 7));
    EXPECT_EQ(initial, "60") << "the editor starts from the given text";
    EXPECT_EQ(text, "12.5");
}

TEST_F(DialogTestPromptsTest, TheNoticeLastsUntilItsEnd) {
    Start(0);
    // Unlike the questions, this call returns while the notice is still up. The main window stays
    // disabled until the matching EndNotice.
    prompts.BeginNotice("Writing");
    EXPECT_FALSE(appMain.IsWindowEnabled()) << "the main window waits while the notice shows";
    prompts.EndNotice();
    EXPECT_TRUE(appMain.IsWindowEnabled());
}

} // namespace
