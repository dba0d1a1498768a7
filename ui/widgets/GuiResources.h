#pragma once
// The one set of colours, pens, brushes and fonts of the instrument look. Widgets
// select these values into their contexts and create none of their own. Two
// layers: the scheme colours (dark, light or a colour file the user chose) and
// the look colours, which follow the display mode and the skin. Built by the
// screen layout at start-up and again when the user changes the scheme.
//
// Fonts are plat::Font values at the fixed 96 dpi; "deleting" one is replacing it.
#include <array>
#include <string>

#include "platform/gui/Dc.h"

// A curve colour with its pen and brush, and a contrasting shade of it.
struct SignalColor {
    plat::Color color = 0;
    plat::Brush brush;
    plat::Pen pen;
    plat::Color contrastColor = 0;
    plat::Brush contrastBrush;
    plat::Pen contrastPen;
};

// A font of the value boxes with the size its sample text takes in it.
struct ValueFont {
    plat::Font font;
    plat::Size sampleSize;
};

// 30 fonts of one face and weight in growing sizes: 8 to 19 points in steps of 1,
// then 20 to 105 points in steps of 5. Index 0 is the smallest.
class FontRange {
public:
    static constexpr int kCount = 30;
    static int PointsAt(int index);

    void Create(const std::string& face, int weight);
    // Font i, the index clamped to 0..29.
    const plat::Font& Get(int index) const;
    // The largest font up to maxIndex in which the text (lines broken at line
    // feeds) fits cx by cy; -1 when none does. That font (or font 0) stays selected.
    int FindFitIndexRaw(plat::Dc& dc, int cx, int cy, const std::string& text, int maxIndex) const;
    // The same, restoring the context's font.
    int FindFitIndex(plat::Dc& dc, int cx, int cy, const std::string& text, int maxIndex) const;
    // The largest fitting font, or font 0 with found false; restores the context's font.
    const plat::Font& FindFitFont(plat::Dc& dc, int cx, int cy, const std::string& text, bool* found) const;

private:
    std::array<plat::Font, kCount> fonts_{};
};

// A position in a font range for panels that shrink their text to fit.
struct FontCursor {
    const FontRange* range = nullptr;
    plat::Font current;
    int index = FontRange::kCount - 1;

    void Attach(const FontRange* r);
    void Fit(plat::Dc& dc, int cx, int cy, const std::string& text);
    const plat::Font& Current() const;
    void SetIndex(int i) { index = i; }
};

// Each channel x becomes x + d when x <= 128, else x - d, modulo 256.
int ShadeByte(int x, int d);
plat::Color ShadeColor(plat::Color c, int d);

// The skin's five look colours (look colours 15 to 19).
struct SkinLookColors {
    plat::Color mainScreen = plat::RGB(25, 55, 118);
    plat::Color mainScreenText = plat::RGB(255, 255, 255);
    plat::Color keyboard = plat::RGB(25, 55, 118);
    plat::Color keyboardText = plat::RGB(255, 255, 255);
    plat::Color keyboardBorder = plat::RGB(217, 217, 214);
};

class GuiResources {
public:
    static GuiResources& Global();
    GuiResources();

    // ---- list metrics (set by the screen layout) ----
    int listMargin = 12;
    int listMarkWidth = 0;
    int listPadding = 5;
    int listRowHeight = 0;
    int listSpacing = 6;

    // The face of fonts made without an explicit one: "Arial", or "Calibri" from mode 2.
    std::string faceName = "Arial";

    // ---- scheme colours ----
    plat::Color colBackground = 0;
    plat::Color colTextNotSelected = 0;
    plat::Color colTextSelected = 0;
    plat::Color colTextError = 0;
    plat::Color colTextWarning = 0;
    plat::Color colGraphSelected = 0;
    plat::Color colGraphNotSelected = 0;
    plat::Color colCursor = 0;
    plat::Color colCursorMirrored = 0;
    plat::Color colAxes = 0;
    plat::Color colGrid = 0;
    plat::Color colTrigger = 0;
    plat::Color colTacho = 0;
    plat::Color colFaultFreqs = 0;
    plat::Color colReference = 0;
    plat::Color colOrbitArrow = 0;
    plat::Color colUndefinedValue = 0;
    plat::Color colCascadeSelected = 0;
    plat::Color colCascadeCursor = 0;
    plat::Color colCascadeCursorPen = 0;
    plat::Color colSemaphoreNotice = 0;
    std::array<plat::Color, 7> colCascade{};
    std::array<plat::Color, 8> colZev{};

    // ---- scheme pens and brushes (BuildSchemeObjects) ----
    plat::Pen penCursor, penCursorDot, penCursorMirrored, penCursorMirroredDot, penAxes, penGridDot, penGrid,
        penTrigger, penTacho, penFaultFreqsDot, penFaultFreqs, penReference, penOrbitArrow, penUndefinedValue,
        penCascadeCursor;
    plat::Brush brBackground, brGraphSelected, brGraphNotSelected, brFaultFreqs, brOrbitArrow, brCascadeCursor,
        brBackgroundShade;

    // ---- look colours and their brushes (BuildLook); unlisted indices stay black ----
    static constexpr int kLookColorCount = 60;
    std::array<plat::Color, kLookColorCount> lookColor{};
    // brLook[i] is a solid brush of lookColor[i] (brLook[33] the screen background,
    // brLook[34] the dialog background, ...).
    std::array<plat::Brush, kLookColorCount> brLook{};
    // Green over yellow to red for bar indicators.
    std::array<plat::Brush, 20> brLevel{};
    plat::Pen penLook3Wide, penLook2Frame, penLook2, penLook0, penLook21, penLook28;
    // The filled part of progress bars and the background of the busy window.
    plat::Brush brProgressFill, brNotification;
    int keyboardPenWidth = 0;
    plat::Pen penKeyboardBorder;

    // ---- fonts ----
    plat::Font fontList, fontDialog, fontDialogBold, fontText, fontTextBold, fontBig, fontTiny, fontSmall, fontNormal,
        fontNormalBold, fontLarge, fontLargeBold, fontIconText;
    // Made by the screen layout after its metrics (BuildButtonFonts).
    plat::Font fontButton, fontClock, fontButtonSmall;
    bool buttonFontsBuilt = false;
    std::array<ValueFont, 8> valueFonts{};
    std::array<SignalColor, 6> signalColors{};
    FontRange fontRange, fontRangeBold;

    // ---- building ----
    void SetDarkScheme();
    void SetLightScheme();
    // By scheme: 0 dark, 1 light, 2 and above the colour file "<name>.col" in
    // colorsDir over the dark values. A name that is not one plain file name, or
    // a file that does not exist, counts as missing: scheme becomes 0 and name
    // empty (logged), and the dark values hold. Then the scheme pens and brushes.
    void ApplyColorScheme(int& scheme, std::string& name, const std::string& colorsDir);
    // The same on the global settings and the application's colours folder.
    void ApplyColorScheme();
    // Reads or writes the scheme colours of a colour file; a value that is not
    // three numbers 0-255 keeps its colour. Save returns false when a write failed.
    void LoadColorFile(const std::string& path);
    bool SaveColorFile(const std::string& path) const;
    void BuildSchemeObjects();
    // The look colours of the display mode with the skin's five, their brushes and pens.
    void BuildLook(int displayMode, const SkinLookColors& skin, int keyboardPen);
    // The face and the thirteen text fonts, the value fonts and the two ranges;
    // the button and clock fonts count as gone until BuildButtonFonts.
    void BuildFonts(int displayMode, int iconFontHeight);
    // The soft-button and clock fonts; from mode 2 the clock font is fitted to clockBox.
    void BuildButtonFonts(int displayMode, plat::Size clockBox);
    static void SetSignalColor(SignalColor& record, plat::Color c);

    // ---- font creation (96 dpi) ----
    plat::Font PointFont(int tenthsOfPoint, bool bold) const;
    // Height -(points x 96 / 72), truncated as the screen's point conversion does.
    static plat::Font FontPoints(const std::string& face, int points, bool bold);
    plat::Font FontPointsDefaultFace(int points, bool bold) const { return FontPoints(faceName, points, bold); }
    // A font whose line (cell) height is at most the given pixels.
    static plat::Font FontPixels(const std::string& face, int height, bool bold);
    // From points down by one point while the text is wider or higher than the box; 1 point at least.
    static plat::Font FontToFit(const std::string& text, plat::Size box, const std::string& face, int points,
                                bool bold);

    // The sample the value fonts are measured with.
    static constexpr const char* kValueSample = "888888.888e+888MMM 888888.888e+888M";
    // The clock's sample (two lines).
    static constexpr const char* kClockSample = "88:88 m.m.\n88.88.8888";

private:
    void SetScheme(bool light);
};
