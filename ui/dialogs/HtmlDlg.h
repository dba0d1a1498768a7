#pragma once
// Shows a page of the help over the screen area in the browser window. Only
// files inside the help folder are opened; any other address is cancelled
// before navigation. The page is loaded 100 ms after the dialog appears, so
// the dialog shows first. Escape ends with 0; F2 (instrument keys) or F10
// (soft buttons) goes back to the start page; the browser turns the other
// keys into scrolling and history.
#include <string>

#include "ui/dialogs/MyDialog.h"
#include "ui/widgets/SimpleBrowser.h"

class HtmlDlg : public MyDialog {
public:
    static constexpr std::uintptr_t kLoadTimer = 1;

    // The page to show, and the folder that may be shown (empty: the page's folder).
    std::string url;
    std::string helpFolder;

    bool PreTranslateMessage(plat::Msg& msg) override;
    SimpleBrowser& Browser() { return browser; }

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t id) override;

    SimpleBrowser browser;
};
