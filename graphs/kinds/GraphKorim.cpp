/*
 * Shows one Korim reading as a dashboard and puts its findings into words. PrepareData loads and
 * tints the shared icon set, hands the bitmaps to the indicators and binds the buffer and units to
 * the data object. LayoutPlotAreas then places everything, and DrawGraph pulls texts, shares and
 * bar counts from that data object. PrepareData has to come before the layout, because the height
 * of the unbalance icon sets the size of the source bars and legend squares. Without a Korim
 * buffer that holds data the getters fall back to zeros, dashes or empty texts, so drawing needs
 * no case of its own.
 */
#include "graphs/kinds/GraphKorim.h"

#include <algorithm>
#include <cstring>

#include "core/buffers/ResultBuffers.h"
#include "core/limits/Severity.h"
#include "core/texts/KorimSection.h"
#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"
#include "graphs/kinds/CellGrid.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TextExtent.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

namespace {

// Both limits apply to level bytes. The condition line of GetDiagnosis reads 0 to 84 as good, 85
// to 169 as a warning and 170 upwards as danger.
constexpr std::uint8_t kKorimWarning = 85;
constexpr std::uint8_t kKorimDanger = 170;

} // namespace

// ---- KorimIcons ----

KorimIcons& KorimIcons::Global() {
    static KorimIcons icons;
    return icons;
}

// The names stand in the order of the Icon enum, since the enum value is the index. A new icon
// needs its entry at the same position in both; kCount is only the size and not a valid argument.
const char* KorimIcons::FileName(Icon icon) {
    static const char* const kNames[kCount] = {"motor.bmp",     "bearing.bmp",      "iso.bmp",  "unbalance.bmp",
                                               "looseness.bmp", "misalignment.bmp", "other.bmp"};
    return kNames[icon];
}

// The folder is taken from the path of one known picture by cutting off the file name, so
// "/app/korim/x.bmp" gives "/app/korim". Later calls return at once, even if some files failed to
// load, until Reset clears the flag.
void KorimIcons::EnsureLoaded() {
    if (loaded_) return;
    const std::string& any = AppPaths::KorimPictures()[AppPaths::kKorimUnbalance];
    const size_t slash = any.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        // No application folder yet: no icons rather than files from "/".
        loaded_ = true;
        return;
    }
    LoadFrom(any.substr(0, slash));
}

// Clearing coloured_ matters on a reload: the new bitmaps carry their file colours, and SetColour
// would otherwise skip them when asked for the same colour as before.
void KorimIcons::LoadFrom(const std::string& folder) {
    loaded_ = true;
    coloured_ = false;
    for (int i = 0; i < kCount; ++i) {
        ui::MemBitmap& icon = icons_[static_cast<size_t>(i)];
        // A damaged or missing file leaves the icon empty.
        if (!icon.LoadBmp(folder + "/" + FileName(Icon(i)))) icon.Release();
    }
}

// After one pass an icon holds just black and the chosen colour. A later call with another colour
// therefore replaces the earlier tint without reading the files again.
void KorimIcons::SetColour(plat::Color colour) {
    if (coloured_ && colour == colour_) return;
    coloured_ = true;
    colour_ = colour;
    for (ui::MemBitmap& icon : icons_)
        if (!icon.IsEmpty()) icon.ReplaceOtherColours(plat::RGB(0, 0, 0), colour);
}

// The pointer leads into the shared array, not to a copy. A later LoadFrom, SetColour or Reset
// changes the bitmap behind every pointer already handed out.
const ui::MemBitmap* KorimIcons::Get(Icon icon) const {
    const ui::MemBitmap& b = icons_[static_cast<size_t>(icon)];
    return b.IsEmpty() ? nullptr : &b;
}

void KorimIcons::Reset() {
    for (ui::MemBitmap& icon : icons_) icon.Release();
    // colour_ can keep its old value, because SetColour ignores it while coloured_ is false.
    loaded_ = coloured_ = false;
}

// ---- KorimGraphData ----

void KorimGraphData::SetUnits(const Unit& unit1, const Unit& unit2) {
    // The conversion also delivers an offset and an order, but only the factor is kept: the
    // getters scale by multiplication alone.
    double f = 1.0, offset = 0.0;
    int32_t order = 0;
    if (get_conversion_ex(kG, unit1, f, offset, order)) factor1 = f;
    if (get_conversion_ex(kMmPerS, unit2, f, offset, order)) factor2 = f;
    const int32_t rms = 3;
    unit1Text = ui::AxisUnitToText(&unit1, &rms, nullptr, false, false, false, {});
    unit2Text = ui::AxisUnitToText(&unit2, &rms, nullptr, false, false, false, {});
}

// Every getter that reads the record asks this first, so a null buffer is never dereferenced.
bool KorimGraphData::HasData() const { return buffer && buffer->hasData; }

void KorimGraphData::GetShares(double& a, double& b, double& c, double& d) const {
    a = b = c = d = 0;
    if (!HasData()) return;
    const KorimLevels& r = buffer->resultRecord.levels;
    // A NaN weight makes the sum NaN, and the negated comparison below turns that away as well as
    // zero and negative sums.
    const double total = r.comp1 + r.comp2 + r.comp3 + r.comp4;
    // No weight at all is no distribution: the pie stays empty rather than
    // showing the whole circle as the rest.
    if (!(total > 0)) return;
    korim_shares(r, a, b, c, d);
}

// The fifth and sixth names do not follow the numbers: l20 comes before l19, and comp2 feeds l20
// while comp3 feeds l19. All six are int references, so a caller that swaps two of them still
// compiles and shows the wrong bars.
void KorimGraphData::GetLevels(int& l16, int& l17, int& l18, int& l20, int& l19, int& l21) const {
    l16 = l17 = l18 = l20 = l19 = l21 = 0;
    if (!HasData()) return;
    const KorimLevels& r = buffer->resultRecord.levels;
    l16 = LevelBarCount(r.levelB);
    l17 = LevelBarCount(r.levelA);
    l18 = LevelBarCount(r.levelComp1);
    l19 = LevelBarCount(r.levelComp3);
    l20 = LevelBarCount(r.levelComp2);
    l21 = LevelBarCount(r.levelComp4);
}

// Zero, negative and NaN values fail the comparison and give a dash before the unit. The stored
// value is in g and is scaled by factor1 just for the text.
std::string KorimGraphData::GetFirstValueText() const {
    if (HasData() && buffer->resultRecord.levels.valueA > 0)
        return ui::GraphValueToTextPlain(buffer->resultRecord.levels.valueA * factor1) + " " + unit1Text;
    return "- " + unit1Text;
}

// Works like the first value, but from valueB in mm/s with factor2 and the second unit.
std::string KorimGraphData::GetSecondValueText() const {
    if (HasData() && buffer->resultRecord.levels.valueB > 0)
        return ui::GraphValueToTextPlain(buffer->resultRecord.levels.valueB * factor2) + " " + unit2Text;
    return "- " + unit2Text;
}

std::string KorimGraphData::GetIsoClassText() const {
    if (!HasData()) return {};
    const std::uint8_t isoClass = buffer->CurrentHeader().faultByte40;
    return ui::IsoClassToText(&isoClass);
}

std::string KorimGraphData::GetIsoValueText() const {
    if (!HasData()) return {};
    float value = 0;
    // The header keeps the value as a 32-bit word whose bits are a float. Copying the bytes keeps
    // the pattern, where a cast would convert the number: 0x40900000 becomes 4.5, not about 1.08
    // billion.
    const std::uint32_t bits = buffer->CurrentHeader().faultWord36;
    std::memcpy(&value, &bits, sizeof value);
    const double shown = value * factor2;
    // Written in the negative so that NaN also ends in an empty text.
    if (!(shown > 0)) return {};
    return ui::NumberToText(shown, 3, true, false, false, false) + " " + unit2Text;
}

int KorimGraphData::GetIsoZone() const {
    return HasData() ? static_cast<int>(buffer->CurrentHeader().faultWord32) : 0;
}

double KorimGraphData::GetSpeed() const { return HasData() ? buffer->CurrentHeader().speed : 0.0; }

// Builds up to three lines: the overall condition, the dominant source and the bearing line. The
// last two are decided separately, so both can appear below one condition.
std::string KorimGraphData::GetDiagnosis() const {
    if (!HasData()) return {};
    const KorimLevels& r = buffer->resultRecord.levels;
    const texts::KorimSection& t = texts::Korim;
    std::string text;
    // Good needs both levels below the warning limit, while one level at the danger limit is
    // enough for danger. With levelB 100 and levelA 40 the text starts with the warning.
    if (r.levelB < kKorimWarning && r.levelA < kKorimWarning)
        text = t.ConditionOk;
    else if (r.levelB >= kKorimDanger || r.levelA >= kKorimDanger)
        text = t.ConditionDanger;
    else
        text = t.ConditionWarning;
    if (r.levelB > kKorimWarning) {
        // Only a strictly greater weight takes over.
        const double weights[4] = {r.limitA, r.comp1, r.comp2, r.comp3};
        int index = 0;
        // Slot 0 holds limitA, which has no text of its own: if it stays the largest, no source is
        // named unless comp4 exceeds it. With limitA 0.2 and comp1 to comp4 at 0.5, 0.3, 0.1 and
        // 0.2, index 1 wins and unbalance is added. If limitA and comp1 are both 0.5, index 0
        // stays and no source line follows.
        for (int i = 1; i < 4; ++i)
            if (weights[i] > weights[index]) index = i;
        const std::string* source = r.comp4 > weights[index] ? &t.Other
                                    : index == 1            ? &t.Unbalance
                                    : index == 2            ? &t.Misalignment
                                    : index == 3            ? &t.Looseness
                                                            : nullptr;
        if (source) text += "\n" + *source;
    }
    if (r.levelA > kKorimWarning) text += "\n" + t.BearingFailure;
    return text;
}

// ---- CGraphKorim ----

CGraphKorim::CGraphKorim() {
    for (DisplayIcon* d : std::initializer_list<DisplayIcon*>{&machineBars, &bearingBars, &unbalanceBars,
                                                              &loosenessBars, &misalignmentBars, &otherBars,
                                                              &isoIndicator, &isoIndicatorLow})
        d->SetFramed(true);
    std::vector<const plat::Brush*> brushes;
    // The pie receives pointers to the member brushes, and DrawGraph fills the legend squares with
    // the same members, so slice and square of one source share a colour.
    for (size_t i = 0; i < sourceBrushes.size(); ++i) {
        sourceBrushes[i] = plat::SolidBrush(kSourceColours[i]);
        brushes.push_back(&sourceBrushes[i]);
    }
    distribution.SetBrushes(brushes);
}

void CGraphKorim::PrepareData() {
    CGraph::PrepareData();
    KorimIcons& icons = KorimIcons::Global();
    // Loading has to precede tinting: LoadFrom clears the tint flag, and icons loaded after
    // SetColour would keep their file colours.
    icons.EnsureLoaded();
    icons.SetColour(GuiResources::Global().signalColors[2].color);
    machineBars.SetIcon(icons.Get(KorimIcons::kMotor));
    bearingBars.SetIcon(icons.Get(KorimIcons::kBearing));
    unbalanceBars.SetIcon(icons.Get(KorimIcons::kUnbalance));
    loosenessBars.SetIcon(icons.Get(KorimIcons::kLooseness));
    misalignmentBars.SetIcon(icons.Get(KorimIcons::kMisalignment));
    otherBars.SetIcon(icons.Get(KorimIcons::kOther));
    // Both ISO indicators use the same bitmap; DrawGraph picks one of them, depending on the
    // status line.
    isoIndicator.SetIcon(icons.Get(KorimIcons::kIso));
    isoIndicatorLow.SetIcon(icons.Get(KorimIcons::kIso));
    // A buffer of another kind casts to null, which the data object treats as no data.
    data.SetBuffer(dynamic_cast<const DataBufferKorimVal*>(buffer));
    data.SetUnits(kG, InstrumentGlobals::Global().unitsType == 1 ? kIps : kMmPerS);
}

void CGraphKorim::LayoutPlotAreas(int L, int R, int T, int B, int titleHeight) {
    (void)titleHeight;
    // The frame takes one pixel at the left, right and bottom; the top stays as given.
    if (frameShown) {
        L += 1;
        R -= 1;
        B -= 1;
    }
    const int readoutHeight = utils::GetFontHeight(style->textFont);
    CellGrid strip({L, T, R, T + GraphValueRowHeight()});
    strip.Build(1, 3, 1, 1);
    machineBars.SetLayout(strip.GetCell(0, 0), true, false, "8888.888 mm/s RMS");
    bearingBars.SetLayout(strip.GetCell(0, 1), true, false, "8888.888 mm/s RMS");
    const plat::Rect iso = strip.GetCell(0, 2);
    isoIndicator.Layout(iso);
    // The lower indicator is the same cell moved down by one text row, which leaves that row to
    // the status line.
    isoIndicatorLow.Layout(iso.Offset(0, readoutHeight));

    const int w = iso.Width(), t = 4 * w / 5;
    const ui::MemBitmap* icon = unbalanceBars.Icon();
    const int h = icon ? icon->GetSize().cy : 0;
    // The source bars are 2 * h high and the squares 1.6 * h wide: h = 50 gives bars of 100 and
    // squares of 80. Without the unbalance icon h is 0 and both collapse to nothing.
    const int Y = iso.bottom, s = 160 * h / 100;
    unbalanceBars.SetLayout({L + 5, Y + 5, L + t + 5, Y + 2 * h + 5}, false, false, nullptr);
    loosenessBars.SetLayout({L + 5, B - 2 * h - 5, L + t + 5, B - 5}, false, false, nullptr);
    misalignmentBars.SetLayout({R - t - 5, Y + 5, R - 5, Y + 2 * h + 5}, false, false, nullptr);
    otherBars.SetLayout({R - t - 5, B - 2 * h - 5, R - 5, B - 5}, false, false, nullptr);
    // Centres a legend square on the height of its bar, 8 pixels from the bar's inner edge. With h
    // = 50 and s = 80 it starts 10 below the bar's top and ends 10 above its bottom. It reads the
    // bar's area, so the bars must be laid out first.
    auto square = [&](const DisplayIconBars& bar, bool left) {
        const int top = bar.Area().top + h - s / 2;
        const int x = left ? L + t + 13 : R - t - 13 - s;
        return plat::Rect{x, top, x + s, top + s};
    };
    // Unbalance, looseness, other, misalignment: the pie's slice order.
    legendSquares = {square(unbalanceBars, true), square(loosenessBars, true), square(otherBars, false),
                     square(misalignmentBars, false)};
    // The pie gets the width between the two columns of squares and leaves one text row below it
    // for the caption.
    distribution.SetArea({L + t + 13 + s, Y + 5, R - t - 13 - s, B - 5 - readoutHeight});
    const plat::Rect pie = distribution.Square();
    const int captionWidth = utils::GetTextExtentFont(style->textFont, texts::Korim.PercentDistribution).cx;
    const int middle = (pie.left + pie.right) / 2;
    distributionCaption = {middle - captionWidth / 2, pie.bottom, middle - captionWidth / 2 + captionWidth,
                           pie.bottom + readoutHeight};
    // A plot too low for the pie and a whole row below it shows neither.
    if (pie.Height() <= 0 || distributionCaption.top < Y || distributionCaption.bottom > B)
        distributionCaption = {};
}

void CGraphKorim::DrawGraph() {
    plat::Dc& dc = MemDc();
    const GuiResources& g = GuiResources::Global();
    double a = 0, b = 0, c = 0, d = 0;
    data.GetShares(a, b, c, d);
    // GetShares delivers unbalance, misalignment, looseness, rest; the pie wants the order of the
    // brushes and legend squares. Shares of 50, 20, 25 and 5 are passed on as 50, 25, 5, 20.
    distribution.SetValues({a, c, d, b});
    // An empty caption rectangle is the layout's sign that there is no room, and it holds back the
    // pie as well as the text.
    if (!distributionCaption.IsEmpty()) {
        distribution.Draw(dc, plat::SolidBrush(backgroundColour), schemeTextColour);
        dc.SelectFont(style->textFont);
        dc.SetBkMode(plat::BkMode::Transparent);
        dc.SetTextColor(schemeTextColour);
        // The alignment belongs to the shared drawing context, so it is put back before the
        // indicators write their own texts.
        const unsigned align = dc.GetTextAlign();
        dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
        dc.TextOut((distributionCaption.left + distributionCaption.right) / 2, distributionCaption.top,
                   texts::Korim.PercentDistribution);
        dc.SetTextAlign(align);
    }
    for (size_t i = 0; i < legendSquares.size(); ++i) dc.FillRect(legendSquares[i], sourceBrushes[i]);

    dc.SetTextColor(curvePens.empty() || !curvePens[0] ? g.signalColors[2].color : curvePens[0]->color);
    int l16 = 0, l17 = 0, l18 = 0, l20 = 0, l19 = 0, l21 = 0;
    data.GetLevels(l16, l17, l18, l20, l19, l21);
    // The machine shows the second value (velocity) and the bearing the first (acceleration). The
    // four source bars get an empty text and show just their level.
    machineBars.DrawBars(dc, data.GetSecondValueText(), l16);
    bearingBars.DrawBars(dc, data.GetFirstValueText(), l17);
    unbalanceBars.DrawBars(dc, {}, l18);
    loosenessBars.DrawBars(dc, {}, l19);
    misalignmentBars.DrawBars(dc, {}, l20);
    otherBars.DrawBars(dc, {}, l21);

    // The bars may have been drawn in the curve's pen colour, so the ISO badge sets its own.
    dc.SetTextColor(g.signalColors[2].color);
    // The status line takes the upper place when there is one.
    const DisplayIconIso& iso = statusText.empty() ? isoIndicator : isoIndicatorLow;
    iso.DrawIso(dc, data.GetIsoClassText(), data.GetIsoValueText(), data.GetIsoZone());
    DrawStatusLine(plotArea, 0);
}

} // namespace k2200
