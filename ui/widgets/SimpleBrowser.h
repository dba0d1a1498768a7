#pragma once
// The browser child window of the help dialog: hosts the local-file HTML view
// (control id 0xE900) over its whole client area, keeps the HTML text written
// into an empty page, tells its parent about navigation through WM_NOTIFY
// (SimpleBrowserNotify by pointer) and turns the instrument keys into the
// view's scrolling and history keys. Printing is not offered.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/HtmlView.h"
#include "platform/gui/Window.h"

// The record sent with WM_NOTIFY; the first three fields form the usual header.
struct SimpleBrowserNotify {
    plat::Handle hwndFrom = 0;
    int idFrom = 0;
    unsigned code = 0;
    std::string url;
    std::string frame;
    const std::uint8_t* postData = nullptr; // not owned by the receiver
    std::int32_t postDataSize = 0;
    std::string headers;
    std::int32_t progress = 0;
    std::int32_t progressMax = 0;
    std::string text;
};

class SimpleBrowser : public plat::Window {
public:
    static constexpr int kViewId = 0xE900;
    // Notification codes; the parent's non-zero answer to kBeforeNavigate cancels.
    enum Code : unsigned {
        kBeforeNavigate = 0,
        kDocumentComplete,
        kDownloadBegin,
        kProgressChange,
        kDownloadComplete,
        kNavigateComplete,
        kStatusTextChange,
        kTitleChange,
        kEnablePrinting,
        kDisablePrinting,
    };

    const char* ClassName() const override { return "SimpleBrowser"; }

    // Creates the window and the view and shows an empty page; only files of
    // rootFolder are ever opened.
    bool Create(std::uint32_t style, const plat::Rect& rect, plat::Window* parent, int id,
                const std::string& rootFolder);
    // Clears the written text and opens the address ("about:blank" gives an
    // empty page); false when it was refused or cancelled.
    bool Navigate(const std::string& url);
    void Clear();
    // Appends HTML text; shown as the page once the document is ready.
    void Write(const std::string& html);
    void WriteContent();
    const std::string& GetContent() const { return content_; }
    bool IsDocumentReady() const { return ready_; }

    void GoBack() { view_.GoBack(); }
    void GoForward() { view_.GoForward(); }
    void GoHome() { Navigate(home_); }
    void Refresh() { view_.Reload(); }
    void Stop() {}
    bool IsBusy() const { return false; }
    std::string GetLocationURL() const { return view_.LocationUrl(); }
    std::string GetLocationName() const { return view_.Title(); }
    // Width of the page (100 without one) and its height + 50 (500 + 50 without one).
    plat::Size GetContentSize() const;
    plat::HtmlView& View() { return view_; }

    // Splits "name=value&..." into its pairs, decoding "%hh" and "+"; a bad
    // escape stops with false, an empty last pair is dropped.
    static bool ParsePostData(const std::string& data, std::vector<std::string>& names,
                              std::vector<std::string>& values);

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    // Each sends its notification to the parent; OnBeforeNavigate's true cancels.
    virtual bool OnBeforeNavigate2(const std::string& url, const std::string& frame,
                                   const std::vector<std::uint8_t>& postData, const std::string& headers);
    virtual void OnDocumentComplete(const std::string& url);
    virtual void OnNavigateComplete2(const std::string& url);
    virtual void OnTitleChange(const std::string& text);
    void OnSize(int cx, int cy) override;
    void OnDestroy() override;

private:
    plat::LResult Notify(SimpleBrowserNotify& n);

    plat::HtmlView view_;
    bool ready_ = false;
    std::string content_;
    std::string home_;
};
