#pragma once
// Edits a short free text (a note) and offers ready phrases to append to it:
// the factory phrases, or the user's own phrase list when one was found. Two
// modes: in list mode the keys pick and append phrases; in edit mode the soft
// buttons or the instrument keys type into the text. Ends with 1 (keep the
// text) or 2 (discard).
#include <string>
#include <vector>

#include "ui/dialogs/MyDialog.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/MyDisplay.h"
#include "ui/widgets/MyStaticDisplay.h"

class MyDialogNotices : public MyDialog {
public:
    // With loadUserPhrases the user phrase files are read now.
    MyDialogNotices(std::string text, std::string title, std::string subtitle, bool loadUserPhrases);
    // With the user phrases given (none: the factory phrases only).
    MyDialogNotices(std::string text, std::string title, std::string subtitle, std::vector<std::string> userPhrases);
    ~MyDialogNotices() override;

    // The text without trailing white space.
    std::string GetText() const;

    bool IsListMode() const { return listMode; }
    bool ShowsUserPhrases() const { return showUser == 1; }
    MySelectDlg& PhraseList() { return phraseList; }
    MyDisplay& Edit() { return edit; }
    const MyStaticDisplay& ListTitle() const { return listTitleStatic; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnGotFocus() override;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

private:
    void FillList();
    void SetListTitle();
    void SelectMode(bool reselect);
    void EditMode();
    void SwitchList();
    void Finish();
    void AppendCurrentPhrase();
    bool HandleListKey(int vk);
    bool HandleEditKey(int vk);

    bool hasUserPhrases = false;
    bool listMode = true;
    int listIndex = 0;
    int showUser = 0;
    std::vector<std::string> userPhrases;
    std::string title;
    std::string subtitle;
    std::string text;
    std::string startText;
    bool startedEmpty = false;
    MyStaticDisplay titleStatic;
    MyStaticDisplay subtitleStatic;
    MyStaticDisplay listTitleStatic;
    MyDisplay edit;
    MySelectDlg phraseList;
};
