/*
 * Wraps an HTML view in a child window and links it to the parent in both directions. View events
 * arrive through callbacks, pass through the virtual On... methods and leave as WM_NOTIFY
 * messages, whose answer can cancel a navigation. Written HTML collects in content_ and reaches
 * the view only while ready_ is set, which Navigate clears and a completed navigation sets again.
 * Key messages are translated before dispatch and sent on to the view.
 */
#include "ui/widgets/SimpleBrowser.h"

#include "ui/keys/KeyPanel.h"
#include "ui/widgets/PostData.h"

bool SimpleBrowser::Create(std::uint32_t style, const plat::Rect& rect, plat::Window* parent, int id,
                           const std::string& rootFolder) {
    if (!plat::Window::Create(parent, rect, style, id))
        return false;
    view_.SetRoot(rootFolder);
    // The view supplies only the address, so the notification carries an empty frame, no post data
    // and no headers.
    view_.onBeforeNavigate = [this](const std::string& url) { return OnBeforeNavigate2(url, {}, {}, {}); };
    view_.onNavigateComplete = [this](const std::string& url) {
        ready_ = true;
        // Text written while the page was loading is shown now, before the parent hears of the
        // completion. ready_ must be set first, or WriteContent does nothing.
        WriteContent();
        OnNavigateComplete2(url);
        OnDocumentComplete(url);
    };
    view_.onTitleChange = [this](const std::string& title) { OnTitleChange(title); };
    if (!view_.Create(this, GetClientRect(), plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP, kViewId)) {
        // If the view cannot be created the outer window goes too, so a failed Create leaves no
        // empty frame.
        Destroy();
        return false;
    }
    content_.clear();
    Navigate("about:blank");
    return true;
}

bool SimpleBrowser::Navigate(const std::string& url) {
    if (!view_.IsCreated())
        return false;
    ready_ = false;
    // Old text must go before loading, or the completion callback would put it in place of the new
    // page.
    content_.clear();
    // The empty page is completed right here, without asking the parent first, and it never
    // becomes the home address.
    if (url == "about:blank") {
        view_.SetHtml({});
        ready_ = true;
        OnNavigateComplete2(url);
        return true;
    }
    if (!view_.Navigate(url))
        return false;
    // Home is the first address the view accepted; later ones leave it unchanged.
    if (home_.empty())
        home_ = url;
    return true;
}

void SimpleBrowser::Clear() {
    content_.clear();
    if (view_.IsCreated())
        view_.SetHtml({});
}

void SimpleBrowser::Write(const std::string& html) {
    // The view is given the whole collected text again, not just the new piece.
    content_ += html;
    WriteContent();
}

void SimpleBrowser::WriteContent() {
    if (ready_ && !content_.empty() && view_.IsCreated())
        view_.SetHtml(content_);
}

// no program calls this: no caller asks for the help page's size
plat::Size SimpleBrowser::GetContentSize() const {
    const bool page = view_.IsCreated() && (!view_.Source().empty());
    const int width = page ? view_.DocumentWidth() : 100;
    const int height = page ? view_.DocumentHeight() : 500;
    return {width, height + 50};
}

bool SimpleBrowser::ParsePostData(const std::string& data, std::vector<std::string>& names,
                                  std::vector<std::string>& values) {
    return ui::ParsePostData(data, names, values);
}

bool SimpleBrowser::PreTranslateMessage(plat::Msg& msg) {
    if ((msg.message != plat::WM_KEYDOWN && msg.message != plat::WM_SYSKEYDOWN) || !view_.IsCreated())
        return plat::Window::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    // These codes are F13 to F24. They go to the base class before any translation.
    if (vk >= 124 && vk <= 135)
        return plat::Window::PreTranslateMessage(msg); // the USB command channel
    const bool hw = HardwareKeyMode;
    int pass = 0;
    // In hardware key mode F4 and Backspace go back and F5 goes forward. Otherwise these keys get
    // no history action here.
    if (hw && (vk == plat::VK_BACK || vk == plat::VK_F2 + 2)) {
        view_.GoBack();
        return true;
    }
    if (hw && vk == plat::VK_F2 + 3) {
        view_.GoForward();
        return true;
    }
    // F3 depends on the mode: Tab with hardware keys, page down without. F6 and F7 page up and
    // down with hardware keys; without them F2 pages up.
    if (vk == plat::VK_TAB || (hw && vk == plat::VK_F2 + 1))
        pass = plat::VK_TAB;
    else if (vk == plat::VK_PRIOR || vk == (hw ? plat::VK_F2 + 4 : plat::VK_F2))
        pass = plat::VK_PRIOR;
    else if (vk == plat::VK_NEXT || vk == (hw ? plat::VK_F2 + 5 : plat::VK_F2 + 1))
        pass = plat::VK_NEXT;
    else if (vk == plat::VK_UP || vk == plat::VK_DOWN || vk == plat::VK_LEFT || vk == plat::VK_RIGHT ||
             vk == plat::VK_RETURN)
        pass = vk;
    // Unmapped keys are reported as not handled and skip the base class.
    if (pass == 0)
        return false;
    // The lParam holds repeat count 1 and scan code 15 whichever key is passed, so the virtual key
    // alone tells them apart.
    view_.SendMessage(plat::WM_KEYDOWN, static_cast<plat::WParam>(pass), 1 | (15 << 16));
    return true;
}

plat::LResult SimpleBrowser::Notify(SimpleBrowserNotify& n) {
    // Without a parent the answer is 0, so a navigation is not cancelled.
    plat::Window* parent = GetParent();
    if (!parent)
        return 0;
    n.hwndFrom = GetHandle();
    n.idFrom = GetId();
    return parent->SendMessage(plat::WM_NOTIFY, static_cast<plat::WParam>(GetId()), reinterpret_cast<plat::LParam>(&n));
}

bool SimpleBrowser::OnBeforeNavigate2(const std::string& url, const std::string& frame,
                                      const std::vector<std::uint8_t>& postData, const std::string& headers) {
    // The post data is copied for the call; the receiver does not own it.
    const std::vector<std::uint8_t> copy = postData;
    SimpleBrowserNotify n;
    n.code = kBeforeNavigate;
    n.url = url;
    n.frame = frame;
    // The pointer refers to the local copy, so a receiver that needs the bytes after the message
    // must copy them.
    n.postData = copy.empty() ? nullptr : copy.data();
    n.postDataSize = static_cast<std::int32_t>(copy.size());
    n.headers = headers;
    return Notify(n) != 0;
}

void SimpleBrowser::OnDocumentComplete(const std::string& url) {
    SimpleBrowserNotify n;
    n.code = kDocumentComplete;
    n.url = url;
    Notify(n);
}

void SimpleBrowser::OnNavigateComplete2(const std::string& url) {
    SimpleBrowserNotify n;
    n.code = kNavigateComplete;
    n.url = url;
    Notify(n);
}

void SimpleBrowser::OnTitleChange(const std::string& text) {
    SimpleBrowserNotify n;
    n.code = kTitleChange;
    n.text = text;
    Notify(n);
}

void SimpleBrowser::OnSize(int cx, int cy) {
    if (view_.IsCreated())
        view_.MoveWindow({0, 0, cx, cy});
}

void SimpleBrowser::OnDestroy() {
    // Resets the page state, but home_ survives the window.
    ready_ = false;
    content_.clear();
}
