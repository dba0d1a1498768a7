#pragma once
// The framed box in the corner of a module screen that tells the state of a
// running measurement: a header, two lines and a footer. It takes no input and
// draws only when its owner asks (Draw); it can call its owner back once after
// a delay (the battery window hides itself that way).
#include <cstdint>
#include <functional>
#include <string>

#include "ui/widgets/DoubleBuffer.h"

class InfoWnd : public CWndDoubleBuffer {
public:
    static constexpr std::uintptr_t kCallbackTimer = 5;

    // A hidden, disabled child of the main window, above its siblings.
    bool Create(const plat::Rect& rect);
    void DestroyBox() { Destroy(); }

    void SetHeader(const std::string& text) { header_ = text; }
    // The line and footer setters cancel a pending call-back.
    void SetLine1(const std::string& text);
    void SetLine2(const std::string& text);
    void SetFooter(const std::string& text);
    void SetLineFont(const plat::Font* font) { lineFont_ = font; }
    void SetHeaderFont(const plat::Font* font) { headerFont_ = font; }

    // Three lines of the line font high, one header line more when header, both
    // lines and footer are all set; moved (width and z-order kept) so that its
    // right edge and bottom are the given ones.
    void PlaceAt(int right, int bottom);
    // Draws the texts into the buffer and onto the screen.
    void DrawBox();
    // A delay below 1 cancels a pending call-back.
    void CallLater(int delayMs, std::function<void()> callback);

    bool IsCallbackArmed() const { return callbackArmed_; }
    const std::string& Header() const { return header_; }
    const std::string& Line1() const { return line1_; }
    const std::string& Line2() const { return line2_; }
    const std::string& Footer() const { return footer_; }

protected:
    void OnTimer(std::uintptr_t id) override;

private:
    void CancelCallback();
    const plat::Font& LineFont() const;
    const plat::Font& HeaderFont() const;

    std::string header_, line1_, line2_, footer_;
    bool callbackArmed_ = false;
    std::function<void()> callback_;
    const plat::Font* lineFont_ = nullptr;
    const plat::Font* headerFont_ = nullptr;
};
