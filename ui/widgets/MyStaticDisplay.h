#pragma once
// The instrument's label: a static text with its own text colour and either a
// background brush or a transparent background, whose text can be hidden and
// shown again without losing it. Beside it, the six info texts of the main
// window, in the two gaps of the right soft-button column: per gap one
// full-height line (texts 1 and 4) or an upper and a lower half (2/3 and 5/6).
#include <array>
#include <string>

#include "platform/gui/Static.h"

// The loudspeaker sign (U+1F508). No font of the program has it: a label whose
// text begins with it draws it as a picture in the text's colour.
inline constexpr char kSpeakerSign[] = "\xF0\x9F\x94\x88";

class MyStaticDisplay : public plat::Static {
public:
    // The initial window text is shown but not kept as the label's text. A null
    // brush makes the label transparent; a null font leaves the default font.
    bool Create(const std::string& initialText, plat::Window* parent, const plat::Font* font, plat::Color textColour,
                const plat::Brush* background, int x, int y, int width, int height, std::uint32_t style,
                bool visible);
    // Null is the empty text. Nothing happens for the text already kept.
    void SetText(const char* text);
    void SetText(const std::string& text) { SetText(text.c_str()); }
    // Hides or shows the kept text; the window itself stays visible.
    void ShowText(bool show);
    const std::string& GetText() const { return text_; }
    bool IsTextShown() const { return textShown_; }
    bool IsTransparent() const { return transparent_; }
    int GetTop() const { return GetWindowRect().top; }
    int GetBottom() const { return GetWindowRect().bottom; }
    // Moves to (left, bottom - height) .. (right, bottom); returns the new top.
    int MoveAbove(int left, int right, int bottom, int height);
    // Moves to (left, top) .. (right, top + height); returns the new bottom.
    int MoveBelow(int left, int right, int top, int height);
    void SetLabelFont(const plat::Font* font);

protected:
    void OnPaint(plat::Dc& dc) override;

private:
    void ShowWindowText();
    void RepaintUnder();

    bool transparent_ = true;
    plat::Color textColour_ = 0;
    const plat::Brush* background_ = nullptr;
    bool textShown_ = true;
    std::string text_;
};

// The six info texts; one set is the main window's and is what the free
// functions below act on while it lives.
class InfoTextSet {
public:
    InfoTextSet() = default;
    ~InfoTextSet();
    InfoTextSet(const InfoTextSet&) = delete;
    InfoTextSet& operator=(const InfoTextSet&) = delete;

    static InfoTextSet* Current();
    // Text n (1-6).
    MyStaticDisplay& Text(int n) { return texts_[static_cast<size_t>(n - 1)]; }

private:
    friend void CreateInfoTexts(InfoTextSet& set, plat::Window* parent);
    std::array<MyStaticDisplay, 6> texts_;
};

// Creates the six texts in the gaps between the right-column soft buttons of the
// screen layout (group 1 between buttons 11 and 10, group 2 between 14 and 13),
// empty and visible, with the small button font, look colour 16 on look brush 15,
// centred both ways; the set becomes the current one.
void CreateInfoTexts(InfoTextSet& set, plat::Window* parent);
void SetInfoText1(const std::string& text);
void SetInfoText2(const std::string& text);
void SetInfoText1Pair(const std::string& upper, const std::string& lower);
void SetInfoText2Pair(const std::string& upper, const std::string& lower);
bool ShowInfoTexts(bool show);
void SetInfoTextFont(const plat::Font* font);
