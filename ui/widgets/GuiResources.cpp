/*
 * Builds and holds the shared set of colours, pens, brushes and fonts that is reached through
 * GuiResources::Global(). Scheme colours are set first, from a built-in dark or light table or
 * from a colour file laid over the dark one, and BuildSchemeObjects then derives pens and brushes
 * from them. BuildLook does the same for the numbered look colours, five of which come from the
 * skin. BuildFonts chooses the face and has to run before BuildButtonFonts. FontRange holds
 * ready-made sizes and searches them for the largest font that fits a text, and FontCursor
 * remembers the result between fits.
 */
#include "ui/widgets/GuiResources.h"

#include <algorithm>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/TextExtent.h"

using plat::Color;
using plat::RGB;

namespace {

// The scheme colours in the colour file's order of section "G" (after the signals):
// key, dark value, light value.
struct SchemeKey {
    // The key is the name in the colour file for both loading and saving, so renaming one makes
    // existing files lose that colour.
    const char* key;
    // The pointer to member lets one loop set, load or save the whole table; a new scheme colour
    // needs only a row here, plus its pens or brushes in BuildSchemeObjects.
    Color GuiResources::*member;
    Color dark;
    Color light;
};

const SchemeKey kSchemeKeys[] = {
    {"background", &GuiResources::colBackground, RGB(0, 0, 0), RGB(255, 255, 255)},
    {"text not selected", &GuiResources::colTextNotSelected, RGB(120, 120, 120), RGB(190, 190, 190)},
    {"text selected", &GuiResources::colTextSelected, RGB(255, 255, 255), RGB(0, 0, 0)},
    {"text error", &GuiResources::colTextError, RGB(255, 0, 0), RGB(255, 0, 0)},
    {"text warning", &GuiResources::colTextWarning, RGB(255, 255, 0), RGB(255, 255, 0)},
    {"graph selected", &GuiResources::colGraphSelected, RGB(255, 0, 0), RGB(255, 0, 0)},
    {"graph not selected", &GuiResources::colGraphNotSelected, RGB(120, 120, 120), RGB(190, 190, 190)},
    {"cursor", &GuiResources::colCursor, RGB(255, 255, 255), RGB(0, 0, 0)},
    {"cursor mirrored", &GuiResources::colCursorMirrored, RGB(255, 255, 0), RGB(255, 0, 255)},
    {"axes", &GuiResources::colAxes, RGB(255, 255, 255), RGB(0, 0, 0)},
    {"grid", &GuiResources::colGrid, RGB(80, 80, 80), RGB(220, 220, 220)},
    {"trigger", &GuiResources::colTrigger, RGB(255, 255, 0), RGB(255, 255, 0)},
    {"tacho", &GuiResources::colTacho, RGB(255, 128, 0), RGB(255, 128, 0)},
    {"fault freqs", &GuiResources::colFaultFreqs, RGB(255, 128, 0), RGB(255, 128, 0)},
    {"reference", &GuiResources::colReference, RGB(255, 128, 0), RGB(255, 128, 0)},
    {"orbit arrow", &GuiResources::colOrbitArrow, RGB(255, 128, 0), RGB(255, 128, 0)},
    {"undefined value", &GuiResources::colUndefinedValue, RGB(255, 0, 0), RGB(255, 0, 0)},
    {"cascade selected", &GuiResources::colCascadeSelected, RGB(255, 0, 0), RGB(255, 0, 0)},
    {"cascade cursor", &GuiResources::colCascadeCursor, RGB(0, 255, 0), RGB(0, 255, 0)},
    {"semaphore notice", &GuiResources::colSemaphoreNotice, RGB(0, 0, 0), RGB(0, 0, 0)},
    {"cascade cursor pen", &GuiResources::colCascadeCursorPen, RGB(192, 192, 192), RGB(80, 80, 80)},
};

// Position i is stored in colCascade[i] and appears in the file as "cascade" plus i + 1, so the
// first colour is "cascade1".
const Color kCascadeDark[7] = {RGB(255, 120, 50), RGB(255, 255, 0), RGB(0, 255, 0),    RGB(0, 255, 255),
                               RGB(0, 0, 255),    RGB(255, 0, 255), RGB(255, 255, 190)};
const Color kCascadeLight[7] = {RGB(155, 0, 0), RGB(155, 155, 0), RGB(0, 155, 155), RGB(0, 155, 0),
                                RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 0, 155)};
// The three Zev arrays run in parallel with colZev: key, dark and light value of one colour share
// an index, so a reordering must touch them all. These keys go to section "ZEV", which is why
// "axes" does not clash with the key of the same name in "G".
const char* const kZevKeys[8] = {"vertices", "selected vertices", "suggested vertices", "edges",
                                 "dirs",     "measured dirs",     "selected dirs",      "axes"};
const Color kZevDark[8] = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(210, 210, 0), RGB(255, 255, 255),
                           RGB(0, 150, 255),   RGB(0, 190, 0), RGB(255, 0, 0),   RGB(148, 148, 148)};
const Color kZevLight[8] = {RGB(0, 0, 0),    RGB(255, 0, 0), RGB(128, 128, 150), RGB(50, 50, 50),
                            RGB(50, 50, 200), RGB(0, 170, 0), RGB(255, 0, 0),     RGB(100, 100, 100)};
// signal general, its light variant, signal1 .. signal4.
const Color kSignalDark[6] = {RGB(0, 255, 0), RGB(144, 238, 144), RGB(0, 170, 255),
                              RGB(255, 0, 0), RGB(170, 255, 255), RGB(255, 0, 255)};
// The order must match the dark table, as SetScheme uses one index for both: 0 is the general
// signal, 1 its variant, and 2 to 5 are signal1 to signal4.
const Color kSignalLight[6] = {RGB(90, 190, 90), RGB(0, 255, 0), RGB(0, 0, 255),
                               RGB(255, 0, 0),   RGB(0, 128, 128), RGB(255, 0, 255)};

// One colour for each brLevel brush, running from green through yellow to red. BuildLook indexes
// it by the size of brLevel, so that array must not grow beyond this one.
const Color kLevelColors[20] = {
    RGB(0, 255, 0),   RGB(0, 255, 0),   RGB(64, 255, 0),  RGB(96, 255, 0),  RGB(128, 255, 0),
    RGB(160, 255, 0), RGB(192, 255, 0), RGB(224, 255, 0), RGB(255, 255, 0), RGB(255, 255, 0),
    RGB(255, 255, 0), RGB(255, 224, 0), RGB(255, 192, 0), RGB(255, 160, 0), RGB(255, 128, 0),
    RGB(255, 96, 0),  RGB(255, 64, 0),  RGB(255, 0, 0),   RGB(255, 0, 0),   RGB(255, 0, 0)};

plat::Pen dotted_pen(Color c) { return {plat::PenStyle::Dot, 1, c}; }

int weight_of(bool bold) { return bold ? plat::FW_BOLD : plat::FW_NORMAL; }

} // namespace

// ---- FontRange ----

int FontRange::PointsAt(int index) {
    // Sizes rise by one point up to index 11 and by five from index 12: index 0 is 8 points, 11 is
    // 19, 12 is 20 and 13 is 25. The rising order is what the halving search depends on.
    index = std::clamp(index, 0, kCount - 1);
    return index < 12 ? 8 + index : 20 + 5 * (index - 12);
}

// Fonts are replaced in their slots, so a FontCursor attached to this range keeps a valid pointer
// and gets the new face at its next look-up.
void FontRange::Create(const std::string& face, int weight) {
    for (int i = 0; i < kCount; ++i) fonts_[static_cast<size_t>(i)] = plat::Font::FromPoints(PointsAt(i), face, weight);
}

const plat::Font& FontRange::Get(int index) const { return fonts_[static_cast<size_t>(std::clamp(index, 0, kCount - 1))]; }

// Returns the index of the largest fitting font up to maxIndex, or -1 when even the smallest is
// too big. It leaves a font selected in dc, which FontCursor::Fit keeps and FindFitIndex undoes.
int FontRange::FindFitIndexRaw(plat::Dc& dc, int cx, int cy, const std::string& text, int maxIndex) const {
    // Extents grow with the font, so the largest fitting font is found by halving
    // (five measurements instead of up to thirty, as shrinking texts paint often).
    int lo = 0, hi = std::min(maxIndex, kCount - 1), found = -1;
    // Everything up to found is known to fit and everything above hi is ruled out. With maxIndex
    // 29 the first probe is 14; if that fits, the next is 22, otherwise 6. A negative maxIndex
    // skips the loop and leaves found at -1.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        dc.SelectFont(Get(mid));
        const plat::Size s = utils::GetTextExtentDc(dc, text);
        if (s.cx <= cx && s.cy <= cy) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // As a search from the top would leave it: the font found, else the smallest.
    dc.SelectFont(Get(std::max(found, 0)));
    return found;
}

// Same search, but the caller's font is selected again afterwards, so a measurement made while
// painting does not disturb the text that follows.
int FontRange::FindFitIndex(plat::Dc& dc, int cx, int cy, const std::string& text, int maxIndex) const {
    const plat::Font old = dc.GetFont();
    const int i = FindFitIndexRaw(dc, cx, cy, text, maxIndex);
    dc.SelectFont(old);
    return i;
}

const plat::Font& FontRange::FindFitFont(plat::Dc& dc, int cx, int cy, const std::string& text, bool* found) const {
    const int i = FindFitIndex(dc, cx, cy, text, kCount - 1);
    // The returned font is usable either way: when nothing fits it is the smallest one, and only
    // this flag tells the two cases apart.
    if (found) *found = i >= 0;
    return Get(std::max(i, 0));
}

void FontCursor::Attach(const FontRange* r) {
    range = r;
    if (range) current = range->Get(index);
    index = FontRange::kCount - 1;
}

void FontCursor::Fit(plat::Dc& dc, int cx, int cy, const std::string& text) {
    if (!range) return;
    // The last index is the upper limit of the next search, so repeated fits can shrink the font
    // but not enlarge it; Attach lifts the limit again. When nothing fits the index becomes -1,
    // which Get clamps to the smallest font.
    index = range->FindFitIndexRaw(dc, cx, cy, text, index);
    current = range->Get(index);
}

const plat::Font& FontCursor::Current() const { return range ? range->Get(index) : current; }

// ---- colours ----

int ShadeByte(int x, int d) { return ((x <= 128 ? x + d : x - d) % 256 + 256) % 256; }

Color ShadeColor(Color c, int d) {
    return RGB(ShadeByte(plat::GetRValue(c), d), ShadeByte(plat::GetGValue(c), d), ShadeByte(plat::GetBValue(c), d));
}

// The object is built at the first call, with the dark scheme and the fonts of mode 0, so callers
// find usable resources before any settings are applied.
GuiResources& GuiResources::Global() {
    static GuiResources resources;
    return resources;
}

// The order matters: scheme objects need the scheme colours, and PointFont in BuildButtonFonts
// needs the faceName that BuildFonts sets. The empty clock box is harmless because mode 0 does not
// read it.
GuiResources::GuiResources() {
    SetDarkScheme();
    BuildSchemeObjects();
    BuildLook(0, SkinLookColors{}, 0);
    BuildFonts(0, 11);
    BuildButtonFonts(0, {});
}

// Sets colours only, apart from the signal records, which carry their own pens and brushes. The
// other scheme objects keep the old colours until BuildSchemeObjects runs.
void GuiResources::SetScheme(bool light) {
    for (const SchemeKey& k : kSchemeKeys) this->*k.member = light ? k.light : k.dark;
    for (size_t i = 0; i < 7; ++i) colCascade[i] = light ? kCascadeLight[i] : kCascadeDark[i];
    for (size_t i = 0; i < 8; ++i) colZev[i] = light ? kZevLight[i] : kZevDark[i];
    for (size_t i = 0; i < 6; ++i) SetSignalColor(signalColors[i], light ? kSignalLight[i] : kSignalDark[i]);
}

void GuiResources::SetDarkScheme() { SetScheme(false); }
void GuiResources::SetLightScheme() { SetScheme(true); }

// Signal colours should be changed through this method, because brush, pen and contrast set are
// all derived from the colour here. Green (0, 255, 0) gets the contrast colour (70, 185, 70).
void GuiResources::SetSignalColor(SignalColor& record, Color c) {
    record.color = c;
    record.brush = plat::SolidBrush(c);
    record.pen = plat::SolidPen(c, 1);
    record.contrastColor = ShadeColor(c, 70);
    record.contrastBrush = plat::SolidBrush(record.contrastColor);
    record.contrastPen = plat::SolidPen(record.contrastColor, 1);
}

// Scheme 1 is light, 2 and above is a file named by name, and anything else is dark. Both
// references are also outputs: if the file cannot be used, they come back as 0 and an empty name,
// so the caller's settings match what is shown.
void GuiResources::ApplyColorScheme(int& scheme, std::string& name, const std::string& colorsDir) {
    if (scheme == 1) {
        SetLightScheme();
    } else {
        // The dark scheme is set before the file is read, so colours do not carry over from the
        // scheme used before.
        SetDarkScheme();
        if (scheme >= 2) {
            // The name joins the colours folder: one plain file name or nothing (and
            // never a file of the working folder while the colours folder is unknown).
            const bool safe = k2200::is_safe_name(name) && !colorsDir.empty();
            const std::string path = safe ? k2200::path_join(colorsDir, name + ".col") : std::string();
            if (safe && k2200::path_exists(path)) {
                LoadColorFile(path);
            } else {
                k2200::app_log().Logf(0, "Colour scheme \"%s\" %s, dark scheme used", name.c_str(),
                                      safe ? "not found" : "is no file name");
                scheme = 0;
                name.clear();
            }
        }
    }
    // This runs for every branch, since each of them has changed colours that the pens and brushes
    // are made from.
    BuildSchemeObjects();
}

void GuiResources::ApplyColorScheme() {
    InstrumentGlobals& g = InstrumentGlobals::Global();
    int scheme = g.colorScheme;
    ApplyColorScheme(scheme, g.colorSchemeName, AppPaths::ColorsDir());
    // The scheme travels through a local, so a fallback to 0 has to be written back; the name is
    // passed by reference and needs no such step.
    g.colorScheme = scheme;
}

// Overlays the file's colours on those already set. Pens and brushes of the scheme colours are
// left to the caller, which runs BuildSchemeObjects afterwards.
void GuiResources::LoadColorFile(const std::string& path) {
    auto read = [&](const char* section, const std::string& key, Color& c) {
        // The present colour is handed over as the default for the key.
        c = ReadProfileRgb(section, key, c, path);
    };
    for (int i = 1; i <= 4; ++i) {
        SignalColor& s = signalColors[static_cast<size_t>(i + 1)];
        // The colour is read into a copy and stored through SetSignalColor; writing s.color
        // directly would leave the record's brush, pen and contrast colours behind.
        Color c = s.color;
        read("G", "signal" + std::to_string(i), c);
        SetSignalColor(s, c);
    }
    Color general = signalColors[0].color;
    read("G", "signal general", general);
    SetSignalColor(signalColors[0], general);
    // The file has one key for the general signal, so its variant takes the same colour here,
    // while the built-in schemes give the two different ones.
    SetSignalColor(signalColors[1], general);
    for (const SchemeKey& k : kSchemeKeys) read("G", k.key, this->*k.member);
    for (size_t i = 0; i < 7; ++i) read("G", "cascade" + std::to_string(i + 1), colCascade[i]);
    for (size_t i = 0; i < 8; ++i) read("ZEV", kZevKeys[i], colZev[i]);
}

// Writes the keys that LoadColorFile reads, so the two must change together. The variant in
// signalColors[1] has no key and is not saved.
bool GuiResources::SaveColorFile(const std::string& path) const {
    bool ok = true;
    auto write = [&](const char* section, const std::string& key, Color c) {
        // The write stands left of && so that it still runs after an earlier failure: one bad key
        // makes the result false but does not stop the rest.
        ok = WriteProfileRgb(section, key, c, path) && ok;
    };
    for (int i = 1; i <= 4; ++i) write("G", "signal" + std::to_string(i), signalColors[static_cast<size_t>(i + 1)].color);
    write("G", "signal general", signalColors[0].color);
    for (const SchemeKey& k : kSchemeKeys) write("G", k.key, this->*k.member);
    for (size_t i = 0; i < 7; ++i) write("G", "cascade" + std::to_string(i + 1), colCascade[i]);
    for (size_t i = 0; i < 8; ++i) write("ZEV", kZevKeys[i], colZev[i]);
    return ok;
}

// Derives the scheme's pens and brushes from the current colours and must follow any change to
// them. The cascade cursor takes its pen and its brush from two separate colours.
void GuiResources::BuildSchemeObjects() {
    using plat::SolidBrush;
    using plat::SolidPen;
    penCursor = SolidPen(colCursor);
    penCursorDot = dotted_pen(colCursor);
    penCursorMirrored = SolidPen(colCursorMirrored);
    penCursorMirroredDot = dotted_pen(colCursorMirrored);
    penAxes = SolidPen(colAxes);
    penGridDot = dotted_pen(colGrid);
    penGrid = SolidPen(colGrid);
    penTrigger = SolidPen(colTrigger, 3);
    penTacho = SolidPen(colTacho);
    penFaultFreqsDot = dotted_pen(colFaultFreqs);
    penFaultFreqs = SolidPen(colFaultFreqs);
    penReference = SolidPen(colReference);
    penOrbitArrow = SolidPen(colOrbitArrow, 2);
    penUndefinedValue = SolidPen(colUndefinedValue, 2);
    penCascadeCursor = SolidPen(colCascadeCursorPen);
    brBackground = SolidBrush(colBackground);
    brGraphSelected = SolidBrush(colGraphSelected);
    brGraphNotSelected = SolidBrush(colGraphNotSelected);
    brFaultFreqs = SolidBrush(colFaultFreqs);
    brOrbitArrow = SolidBrush(colOrbitArrow);
    brCascadeCursor = SolidBrush(colCascadeCursor);
    brBackgroundShade = SolidBrush(ShadeColor(colBackground, 40));
}

namespace {

// Look colours that do not come from the skin: index, modes 0 and 1, mode 2 and above.
struct LookColour {
    // The index is used directly as a subscript of lookColor, so it must lie within that array;
    // the order of the rows does not matter. Entries 15 to 19 are missing here because BuildLook
    // fills them from the skin.
    int index;
    // Entry 33, for example, is (236, 233, 216) in modes 0 and 1 and (112, 112, 112) from mode 2
    // on.
    Color small;
    Color large;
};

const LookColour kLookColours[] = {
    {0, RGB(0, 0, 0), RGB(0, 0, 0)},
    {1, RGB(255, 255, 255), RGB(255, 255, 255)},
    {2, RGB(0, 120, 215), RGB(0, 120, 215)},
    {3, RGB(255, 0, 0), RGB(255, 0, 0)},
    {11, RGB(236, 233, 216), RGB(236, 233, 216)},
    {12, RGB(129, 181, 40), RGB(129, 181, 40)},
    {13, RGB(230, 230, 0), RGB(230, 230, 0)},
    {14, RGB(230, 0, 0), RGB(230, 0, 0)},
    {20, RGB(0, 255, 255), RGB(0, 255, 255)},
    {21, RGB(255, 0, 0), RGB(255, 0, 0)},
    {22, RGB(0, 0, 0), RGB(0, 0, 0)},
    {23, RGB(150, 150, 150), RGB(150, 150, 150)},
    {25, RGB(0, 180, 0), RGB(0, 180, 0)},
    {26, RGB(255, 250, 10), RGB(255, 250, 10)},
    {27, RGB(255, 0, 0), RGB(255, 0, 0)},
    {28, RGB(0, 0, 0), RGB(0, 0, 0)},
    {29, RGB(30, 30, 30), RGB(30, 30, 30)},
    {33, RGB(236, 233, 216), RGB(112, 112, 112)},
    {34, RGB(236, 233, 216), RGB(207, 207, 207)},
    {35, RGB(236, 233, 216), RGB(158, 158, 158)},
    {37, RGB(255, 255, 255), RGB(207, 207, 207)},
    {38, RGB(229, 255, 241), RGB(207, 207, 207)},
    {39, RGB(229, 255, 241), RGB(72, 169, 197)},
    {40, RGB(0, 120, 215), RGB(72, 169, 197)},
    {41, RGB(0, 120, 215), RGB(72, 169, 197)},
    {42, RGB(0, 120, 215), RGB(0, 122, 148)},
    {43, RGB(0, 0, 0), RGB(0, 0, 0)},
    {44, RGB(0, 0, 0), RGB(0, 0, 0)},
    {45, RGB(0, 0, 0), RGB(0, 0, 0)},
    {46, RGB(255, 255, 0), RGB(0, 0, 0)},
    {47, RGB(255, 255, 0), RGB(0, 0, 0)},
    {48, RGB(255, 255, 0), RGB(255, 255, 255)},
    {49, RGB(255, 0, 0), RGB(0, 74, 14)},
    {50, RGB(192, 192, 192), RGB(158, 158, 158)},
    {51, RGB(192, 192, 192), RGB(158, 158, 158)},
    {52, RGB(192, 192, 192), RGB(114, 114, 114)},
    {53, RGB(240, 119, 70), RGB(72, 169, 197)},
    {54, RGB(240, 119, 70), RGB(72, 169, 197)},
    {55, RGB(240, 119, 70), RGB(0, 122, 148)},
    {56, RGB(240, 77, 46), RGB(204, 0, 0)},
    {57, RGB(158, 158, 158), RGB(158, 158, 158)},
    {58, RGB(255, 255, 255), RGB(255, 255, 255)},
};

} // namespace

void GuiResources::BuildLook(int displayMode, const SkinLookColors& skin, int keyboardPen) {
    const bool big = displayMode >= 2;
    // Indices found neither in the table nor in the skin, such as 4 to 10, stay 0 and so get a
    // black brush.
    lookColor.fill(0);
    for (const LookColour& c : kLookColours) lookColor[static_cast<size_t>(c.index)] = big ? c.large : c.small;
    lookColor[15] = skin.mainScreen;
    lookColor[16] = skin.mainScreenText;
    lookColor[17] = skin.keyboard;
    lookColor[18] = skin.keyboardText;
    lookColor[19] = skin.keyboardBorder;
    // The brushes are made after the table and the skin have both been applied; a colour assigned
    // below this loop would not reach its brush.
    for (size_t i = 0; i < lookColor.size(); ++i) brLook[i] = plat::SolidBrush(lookColor[i]);
    for (size_t i = 0; i < brLevel.size(); ++i) brLevel[i] = plat::SolidBrush(kLevelColors[i]);
    // These two are taken from finished look brushes, so they have to follow the loop.
    brProgressFill = brLook[25];
    brNotification = brLook[37];
    penLook3Wide = plat::SolidPen(lookColor[3], 3);
    penLook2Frame = {plat::PenStyle::InsideFrame, 3, lookColor[2]};
    penLook2 = plat::SolidPen(lookColor[2]);
    penLook0 = plat::SolidPen(lookColor[0]);
    penLook21 = plat::SolidPen(lookColor[21]);
    penLook28 = plat::SolidPen(lookColor[28]);
    keyboardPenWidth = keyboardPen;
    penKeyboardBorder = plat::SolidPen(lookColor[19], keyboardPen);
}

plat::Font GuiResources::PointFont(int tenthsOfPoint, bool bold) const {
    return plat::Font::FromPointTenths(tenthsOfPoint, faceName, weight_of(bold));
}

plat::Font GuiResources::FontPoints(const std::string& face, int points, bool bold) {
    // Converts points to pixels at 96 per inch and drops the fraction: 15 points give 20 pixels,
    // 14 give 18 (from 18.67).
    return plat::Font::FromPixels(points * 96 / 72, face, weight_of(bold));
}

// The measured height of a font can exceed the height asked for, so the request is lowered pixel
// by pixel until the measurement fits or one pixel is left.
plat::Font GuiResources::FontPixels(const std::string& face, int height, bool bold) {
    plat::Font f = plat::Font::FromPixels(height, face, weight_of(bold));
    while (f.pixelHeight > 1 && utils::GetFontHeight(f) > height) --f.pixelHeight;
    return f;
}

// Tries sizes downwards from points. If only 12 points fit and the start is 14, it measures 14, 13
// and 12 and stops. The 1-point font is returned without being measured, so the result may still
// be larger than a very small box.
plat::Font GuiResources::FontToFit(const std::string& text, plat::Size box, const std::string& face, int points,
                                   bool bold) {
    plat::Font f = FontPoints(face, points, bold);
    while (points > 1) {
        const plat::Size s = utils::GetTextExtentBlock(f, text);
        if (s.cx <= box.cx && s.cy <= box.cy) break;
        f = FontPoints(face, --points, bold);
    }
    return f;
}

void GuiResources::BuildFonts(int displayMode, int iconFontHeight) {
    faceName = displayMode >= 2 ? "Calibri" : "Arial";
    // The button fonts belong to the previous face and mode from here on; BuildButtonFonts sets
    // the flag again.
    buttonFontsBuilt = false;
    // Modes 0 and 1 make point fonts from tenths of a point; mode 2 fonts of whole
    // points (or, for two of them, tenths as well).
    struct FontSpec {
        plat::Font GuiResources::*member;
        int tenths;      // modes 0 and 1
        int tenthsMode1; // mode 1 when it differs (0: the same)
        int large;       // mode 2: points, or tenths with largeInTenths
        bool largeInTenths;
        bool bold;
    };
    // A row covers all modes: fontLarge is 12 points in mode 0 and 16 in modes 1 and 2. fontBig is
    // given in tenths for mode 2 because 22.5 points cannot be written as whole points.
    static const FontSpec kFonts[] = {
        {&GuiResources::fontList, 140, 0, 14, false, false},
        {&GuiResources::fontDialog, 140, 0, 15, false, false},
        {&GuiResources::fontDialogBold, 140, 0, 15, false, true},
        {&GuiResources::fontText, 120, 0, 13, false, false},
        {&GuiResources::fontTextBold, 120, 0, 13, false, true},
        {&GuiResources::fontBig, 150, 0, 225, true, false},
        {&GuiResources::fontTiny, 80, 0, 80, true, false},
        {&GuiResources::fontSmall, 90, 0, 10, false, false},
        {&GuiResources::fontNormal, 100, 0, 12, false, false},
        {&GuiResources::fontNormalBold, 100, 0, 12, false, true},
        {&GuiResources::fontLarge, 120, 160, 16, false, false},
        {&GuiResources::fontLargeBold, 120, 160, 16, false, true},
    };
    for (const FontSpec& f : kFonts) {
        if (displayMode < 2)
            this->*f.member = PointFont(displayMode == 1 && f.tenthsMode1 ? f.tenthsMode1 : f.tenths, f.bold);
        else
            this->*f.member = f.largeInTenths ? PointFont(f.large, f.bold) : FontPointsDefaultFace(f.large, f.bold);
    }
    if (displayMode < 2) {
        // The icon captions shrink until the longest module name fits the icon.
        int tenths = 10 * iconFontHeight;
        fontIconText = PointFont(tenths, true);
        // Each step takes off a tenth of the starting size: a height of 11 starts at 110 and goes
        // on with 99 and 88 until the sample is at most 96 pixels wide.
        while (tenths > 1 && utils::GetTextExtentFont(fontIconText, "VYVAZOVANI").cx > 96) {
            tenths -= std::max(1, iconFontHeight);
            // Ten steps bring tenths to exactly 0, so the font is requested with at least 1.
            fontIconText = PointFont(std::max(tenths, 1), true);
        }
    } else {
        fontIconText = FontPointsDefaultFace(iconFontHeight, false);
        if (utils::GetFontHeight(fontIconText) > 26) fontIconText = FontPixels(faceName, 26, false);
    }
    // Sizes start at 10 points and rise by 5, so index 3 is 25 points. The sample is measured once
    // here and its size stored with the font, so the two must be renewed together.
    for (size_t i = 0; i < valueFonts.size(); ++i) {
        valueFonts[i].font = PointFont(100 + 50 * static_cast<int>(i), false);
        valueFonts[i].sampleSize = utils::GetTextExtentFont(valueFonts[i].font, kValueSample);
    }
    fontRange.Create(faceName, plat::FW_NORMAL);
    fontRangeBold.Create(faceName, plat::FW_BOLD);
}

// Run this after BuildFonts, which clears buttonFontsBuilt and sets the face used below mode 2.
// clockBox matters from mode 2 on, where the clock font starts at 14 points and shrinks until the
// sample text fits the box.
void GuiResources::BuildButtonFonts(int displayMode, plat::Size clockBox) {
    if (displayMode < 2) {
        fontButton = PointFont(200, true);
        fontClock = PointFont(120, true);
        fontButtonSmall = PointFont(100, true);
    } else {
        const std::string condensed = "Roboto Condensed";
        fontButton = plat::Font::FromPointTenths(200, condensed);
        fontButtonSmall = plat::Font::FromPointTenths(100, condensed);
        fontClock = FontToFit(kClockSample, clockBox, condensed, 14, false);
    }
    buttonFontsBuilt = true;
}
