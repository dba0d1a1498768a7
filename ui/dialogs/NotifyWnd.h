#pragma once
// The busy window: while lengthy work runs on the interface thread, a small
// framed window over the main window shows a line of text, optionally a
// percentage bar and a smaller second line. It paints itself at once (the
// message loop does not run meanwhile) and takes no input.
//
// NotifyWndScope is what most callers use: it disables the main window and
// shows the window for its lifetime, counts progress steps, and at its end
// closes the window, restores the main window (and the keys to the window that
// had them) and throws away the key and mouse input that arrived meanwhile
// (other waiting messages are handled).
#include <memory>
#include <string>

#include "platform/gui/Desktop.h"
#include "ui/widgets/DoubleBuffer.h"

class ProgresBar;

class CNotifyWnd : public CWndDoubleBuffer {
public:
    // A visible child of the main window, sized to the text (an empty text is
    // sized for "Device Initialisation" and shows no main line), centred in the
    // content area or at its bottom right corner.
    CNotifyWnd(const std::string& text, bool atCorner, bool withProgress);
    ~CNotifyWnd() override;

    // A text that differs from the shown one is stored and painted.
    void SetText(const std::string& text);
    void SetInfoText(const std::string& text);
    // The bar (when there is one) to percent with the text "<percent>%".
    void SetProgress(int percent);
    void Paint();

    const std::string& Text() const { return text_; }
    const std::string& InfoText() const { return infoText_; }
    const ProgresBar* Bar() const { return progressBar_.get(); }
    int PaintCount() const { return paints_; }

protected:
    // Resizing alone does not repaint: the owner paints explicitly.
    void OnResized(int, int) override {}
    void Draw(plat::Dc& dc) override;

private:
    std::string text_;
    std::string infoText_;
    std::unique_ptr<ProgresBar> progressBar_;
    int paints_ = 0;
};

class NotifyWndScope {
public:
    // Inactive: nothing happens at its end.
    NotifyWndScope();
    // An empty text gives no window; the main window is disabled all the same.
    // A step is (end - start) / 100 calls of Step; below 100 every Step is a percent.
    NotifyWndScope(const std::string& text, bool atCorner, bool withProgress, int start, int end);
    ~NotifyWndScope();
    NotifyWndScope(const NotifyWndScope&) = delete;
    NotifyWndScope& operator=(const NotifyWndScope&) = delete;

    // A second phase: a new window and range.
    void Restart(const std::string& text, bool atCorner, bool withProgress, int start, int end);
    void Step();
    void SetPercent(int percent);
    void SetText(const std::string& text);
    void SetInfoText(const std::string& text);
    // Ends the visible part early: the window goes and the main window is
    // restored; the input purge still comes at the end of the scope.
    void Close();

    CNotifyWnd* Window() const { return wnd_.get(); }
    int Percent() const { return percent_; }

private:
    void Begin(const std::string& text, bool atCorner, bool withProgress, int start, int end);

    bool active_ = false;
    std::unique_ptr<CNotifyWnd> wnd_;
    bool mainWasEnabled_ = false;
    // The window that had the keys: disabling the main window takes them from
    // a dialog inside it, and they go back when the main window is restored.
    plat::Handle focus_ = 0;
    int stepCount_ = 0;
    int stepSize_ = 0;
    int percent_ = 0;
};
