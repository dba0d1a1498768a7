#pragma once
// The status strip at the top of every instrument screen: a stack of one-line
// panes, each with a left, a centred and a right text, plus one message drawn
// over the whole strip. A child window (a progress bar) can be parked in a pane
// between its left and right texts. Every screen owns a main bar and a message
// bar for the large display modes; SetStatusMessage picks the one that fits.
#include <string>
#include <vector>

#include "platform/gui/Messages.h"
#include "ui/widgets/DoubleBuffer.h"

struct StatusPane {
    plat::Rect rect;
    std::string leftText;
    std::string centreText;
    std::string rightText;
    // The parked window, by handle, so a window that has gone is noticed.
    plat::Handle child = 0;
};

class CMyStatusBar : public CWndDoubleBuffer {
public:
    // Text kinds.
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;
    static constexpr int kCentre = 3;

    // Panes stacked from the top, pane 0 one line of firstFont, the others of
    // secondFont; the bar is created hidden and disabled, full panes plus one
    // pixel high. The fonts must outlive the bar.
    bool Create(plat::Window* parent, const plat::Font* firstFont, const plat::Font* secondFont, int paneCount, int x,
                int y, int width);
    void SetHiddenInSmallModes(bool hidden) { hiddenInSmallModes_ = hidden; }
    void SetBottomLine(bool on) { bottomLine_ = on; }
    void SetFirstPaneFont(bool on) { firstPaneUsesFirstFont_ = on; }

    void SetPaneText(const std::string& text, int pane, int kind);
    // SetPaneText, then the left text shortened (path parts first) so that left
    // and right text fit the pane.
    void SetPaneTextFit(const std::string& text, int pane, int kind);
    void AppendPaneText(const std::string& text, int pane, int kind);
    void SetLastPaneValue(const std::string& text) { SetPaneText(text, GetLastPane(), kRight); }
    void SetMessage(const std::string& text);
    int GetLastPane() const { return static_cast<int>(panes_.size()) - 1; }
    void GetPaneRect(int pane, plat::Rect& out) const;
    const plat::Font& GetPaneFont(int pane, int kind) const;
    void SetPaneWindow(plat::Window* window, int pane);
    void PlaceChild(int pane);
    void ClearPane(int pane);
    void ClearAll();
    int GetPaneTextWidth(int pane, int kind) const;
    int GetLeftTextEnd(int pane) const;
    int GetRightTextStart(int pane) const;

    const std::string& GetMessage() const { return message_; }
    // False for a bar that the display mode leaves out.
    bool ShownInThisMode() const { return !Ignored(); }
    const StatusPane& Pane(int pane) const { return panes_.at(static_cast<size_t>(pane)); }
    int PaneCount() const { return static_cast<int>(panes_.size()); }

    // Shortens text (path parts first, then three characters a pass from its end,
    // not below seven characters) while text + suffix is wider than width.
    static void FitText(std::string& text, const std::string& suffix, plat::Dc& dc, int width);

protected:
    void Draw(plat::Dc& dc) override;

private:
    bool Ignored() const;
    // Assigns per kind; with check, an unchanged text stops (false).
    bool Assign(StatusPane& p, int pane, const std::string& text, int kind, bool check);
    void Changed(int pane);
    const std::string& TextOf(const StatusPane& p, int kind) const;

    bool hiddenInSmallModes_ = false;
    bool bottomLine_ = true;
    std::vector<StatusPane> panes_;
    std::string message_;
    const plat::Font* firstFont_ = nullptr;
    const plat::Font* secondFont_ = nullptr;
    bool firstPaneUsesFirstFont_ = true;
};

// The two bars of the screen created last (the screen framework sets them).
extern CMyStatusBar* MainStatusBar;
extern CMyStatusBar* MessageStatusBar;
// Modes 0 and 1: the left text of the main bar's last pane; larger modes: the
// message of the message bar, which is shown. Hiding takes the text away
// again (modes 0 and 1: while the pane still shows it).
void SetStatusMessage(const std::string& text);
void HideStatusMessage();

// A status message for the time of an action, hidden again also when it throws.
class StatusMessageScope {
public:
    explicit StatusMessageScope(const std::string& text) { SetStatusMessage(text); }
    ~StatusMessageScope() { HideStatusMessage(); }
    StatusMessageScope(const StatusMessageScope&) = delete;
    StatusMessageScope& operator=(const StatusMessageScope&) = delete;
};

// The y in the main window's client area below the current screen's top bars
// (the message bar counts only where the display mode shows it): where
// full-area dialogs and lists start. The work area's top without bars.
int ContentTop();
