#pragma once
// Asks for one line of text or one number: a title, an optional hint line and
// a value edit field, in the instrument's dialog look. While it runs the
// instrument keys or the soft buttons switch to letter or digit entry, and on
// the large display an on-screen keyboard opens. Excluded characters are kept
// off the keys and out of the field from every source (keys, PC keyboard,
// on-screen keyboard, paste), and the first one kept out of a text entry
// opens a line under the field in the error colour that names them all;
// callers still check names before using them.
#include <cstdint>
#include <string>

#include "ui/dialogs/MyDialog.h"
#include "ui/widgets/MyDisplay.h"
#include "ui/widgets/MyStaticDisplay.h"

class CTextEditDlg : public MyDialog {
public:
    // mode: 0 text, 1 number, 2 number with the time variant of the 0 key.
    CTextEditDlg(const std::string& title, const std::string& text, int maxLength, const char* excluded,
                 int mode = 0, const std::string& hint = {});
    ~CTextEditDlg() override;

    const std::string& GetText() const { return text; }
    void SetText(const std::string& t) { text = t; }
    // The leading number of the text; 0 when there is none.
    double GetValue() const;
    static bool IsNumericMode(int mode) { return mode == 1 || mode == 2; }
    // What a number field takes: digits, the point and the comma, the signs,
    // the exponent's "e" and blanks; with timeEntry the ":" of a duration.
    static bool IsNumberChar(char32_t c, bool timeEntry);

    // -1 (the default) selects the whole text; else the caret's place.
    int initialCaret = -1;

    MyDisplay& Edit() { return edit; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnGotFocus() override;

private:
    // Grows the dialog by the line under the field that names the refused
    // characters, once, at the first character the field kept out.
    void ShowRefused();

    MyStaticDisplay titleText;
    MyStaticDisplay hintText;
    MyStaticDisplay refusedText;
    bool refusedShown = false;
    std::string title, hint, text;
    MyDisplay edit;
    const char* excluded = nullptr;
    int mode = 0;
    int maxLength = 0;
};
