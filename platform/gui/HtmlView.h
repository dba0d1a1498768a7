#pragma once
// A local-file HTML view: shows pages of one folder (the help), with their
// pictures and style sheets, scrolls them and follows their links. Nothing
// outside the folder is opened: any other address (another folder, a network
// scheme, a script) is refused before navigation. There is no script engine
// and no network code at all.
//
// Keys: Up/Down scroll a line, Page Up/Page Down a page, Home and End, Tab
// moves the focus to the next link, Enter follows it, Backspace goes back.
#include "platform/gui/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace plat {

class HtmlView : public Window {
public:
    HtmlView();
    ~HtmlView() override;
    const char* ClassName() const override { return "HtmlView"; }

    // The folder whose files may be shown (pages, pictures, style sheets); a
    // view without one opens no file.
    void SetRoot(const std::string& folder);
    const std::string& Root() const { return root_; }

    // Called with the address before each navigation; true cancels it.
    std::function<bool(const std::string& url)> onBeforeNavigate;
    // Called with the address when a page has been loaded and laid out.
    std::function<void(const std::string& url)> onNavigateComplete;
    std::function<void(const std::string& title)> onTitleChange;

    // Opens a file path or a "file:" address (relative ones against the page
    // shown); false when it is refused, cancelled or cannot be read.
    bool Navigate(const std::string& url);
    // Shows HTML text as a page without an address (links resolve against the root).
    void SetHtml(const std::string& html);
    // The local path that an address names, or empty when it is not a file
    // inside the root (other schemes, "..", links out of the folder).
    std::string ResolveLocal(const std::string& url) const;

    bool GoBack();
    bool GoForward();
    bool CanGoBack() const { return historyPos_ > 0; }
    bool CanGoForward() const { return historyPos_ + 1 < static_cast<int>(history_.size()); }
    void Reload();

    void ScrollTo(int y);
    void ScrollBy(int dy) { ScrollTo(scrollY_ + dy); }
    void PageUp();
    void PageDown();
    int ScrollPos() const { return scrollY_; }
    int DocumentWidth() const;
    int DocumentHeight() const;

    // The focus ring over the page's links (Tab), and following the focused one.
    void FocusNextLink();
    bool FollowFocusedLink();
    std::string FocusedLink() const;

    const std::string& LocationUrl() const { return url_; }
    const std::string& Title() const { return title_; }
    // The HTML text of the page shown.
    const std::string& Source() const { return source_; }

protected:
    void OnPaint(Dc& dc) override;
    void OnSize(int cx, int cy) override;
    void OnKeyDown(int vk, LParam data) override;
    void OnMouse(std::uint32_t msg, Point client, WParam keys) override;
    void OnMouseWheel(int delta, Point screen, WParam keys) override;

private:
    struct Impl;
    friend struct Impl;
    bool Load(const std::string& path, bool addToHistory);
    void Layout();

    std::unique_ptr<Impl> impl_;
    std::string root_;
    std::string url_;
    std::string title_;
    std::string source_;
    std::vector<std::string> history_;
    int historyPos_ = -1;
    int scrollY_ = 0;
    int focusedLink_ = -1;
};

} // namespace plat
