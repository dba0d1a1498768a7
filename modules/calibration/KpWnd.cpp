/*
 * Shows the results of a bench run as number fields, a line of the latest values and three graphs
 * for time, spectrum and orders. The constructor makes an item and a data buffer per graph from
 * the configuration, OnCreate puts the fields and graphs on the window, and OnSize lays them out.
 * ShowValues then turns a results record into field texts and buffer contents and refreshes the
 * graphs. Index 0, 1 and 2 means the same graph in items, buffers and layout, and the buffers are
 * filled under their own mutex.
 */
#include "modules/calibration/KpWnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/numeric/SamplingTables.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/text/Format.h"
#include "core/units/Unit.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/GraphStaticOrda.h"
#include "graphs/kinds/GraphTime.h"
#include "processing/peaks/VectorStats.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

namespace calibration {

namespace {

constexpr int kDigits = 12;           // twelve '0' and a '.' size a value
// Tried from left to right, so the highest index that fits wins. OnSize relies on 0 standing last
// as the fallback.
constexpr int kSmallFonts[] = {4, 3, 2, 1, 0};
constexpr int kValueLineFont = 2;
constexpr size_t kValueLineCount = 10;
// Must not exceed the room in orderAmplitude, which ShowOrders fills without a further check.
constexpr size_t kMaxOrders = 11;

std::string Number(double v) { return k2200::format("%.6f", v); }

// The item of one graph, its cell set from the bench's configuration.
std::unique_ptr<k2200::k2200_item> MakeItem(k2200::DataType type, const k2200::KpConfig& config, uint32_t id,
                                            bool withSamples, bool withFmax) {
    auto item = std::make_unique<k2200::k2200_item>();
    k2200::make_default_measurement_item(*item);
    item->id = id;
    k2200::DataCellTypeParam& params = item->Cell().typeParam;
    params.SetType(type, 0, true);
    const uint8_t channel = config.meas.board.channel;
    params.SetChannel1(&channel);
    if (withSamples) {
        // Capped first so that the cast cannot turn a very large length negative.
        const auto samples = static_cast<int32_t>(std::min<uint32_t>(config.meas.proc.measLen, INT32_MAX));
        params.SetSamples(&samples);
    }
    if (withFmax) {
        // A negative rate becomes 0 here; cast directly it would wrap to a huge unsigned one.
        const auto fsc = static_cast<uint32_t>(std::max(0, config.meas.board.fsc));
        float fmax = 0;
        uint32_t fs = 0;
        if (k2200::fs_fmax_pair_for_fs(&fsc, fmax, fs)) params.SetLowpass(&fmax);
    }
    k2200::Unit unit;
    unit.SetUserNarrow(config.output.unit.c_str(), 65001);
    params.SetUnit(&unit);
    return item;
}

} // namespace

// Reference 10 with values 9.8 and 10.1 gives 0.2; an empty list gives 0.
double MaxAbsDeviation(double reference, const std::vector<double>& values) {
    double largest = 0;
    for (double v : values) largest = std::max(largest, std::abs(v - reference));
    return largest;
}

// A zero reference gives 0 instead of a division by zero; reference 10 and deviation 0.2 give 2
// percent.
double RelativePercent(double reference, double deviation) {
    return reference == 0 ? 0.0 : std::abs(deviation * 100.0 / reference);
}

KpWnd::KpWnd(const k2200::KpConfig& config) : config_(config) {
    items_[0] = MakeItem(k2200::DataType::Time, config, 1, true, true);
    items_[1] = MakeItem(k2200::DataType::Spec, config, 2, false, true);
    items_[2] = MakeItem(k2200::DataType::Orders, config, 3, false, false);
    for (size_t i = 0; i < items_.size(); ++i) buffers_[i] = k2200::create_buffer_for_item(items_[i].get(), nullptr);
}

KpWnd::~KpWnd() {
    // The graphs draw from the buffers: they go first.
    timeGraph_.reset();
    spectrumGraph_.reset();
    ordersGraph_.reset();
    // Called here, while the fields and the value line still exist, since this window is their
    // parent.
    Destroy();
}

// Valid only after OnCreate, which makes the graphs; an index other than 0 or 1 gives the orders
// graph.
const k2200::CGraph& KpWnd::Graph(int i) const {
    if (i == 0) return *timeGraph_;
    if (i == 1) return *spectrumGraph_;
    return *ordersGraph_;
}

bool KpWnd::CreateChild(plat::Window* parent, const plat::Rect& rect, int id) {
    return Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, id);
}

void KpWnd::OnCreate() {
    const GuiResources& g = GuiResources::Global();
    const std::string& unit = config_.output.unit;
    struct Spec {
        const char* label;
        std::string unit;
    };
    // The order has to match the Field values, because the loop below uses one index for specs and
    // fields_.
    const Spec specs[kFieldCount] = {{"n:", ""},    {"thd:", "%"},  {"f:", "Hz"},  {"dvt:", "Hz"},
                                     {"dvt:", "%"}, {"RMS:", unit}, {"dvt:", unit}, {"dvt:", "%"}};
    // Picks entries 2 to 5, repeating after four channels: channel 5 gets entry 3.
    colour_ = g.signalColors[2 + (config_.meas.board.channel % 4)].color;
    for (int f = 0; f < kFieldCount; ++f) {
        fields_[f].Create(this, specs[f].label, specs[f].unit);
        fields_[f].SetTextColour(colour_);
    }
    valueFont_ = &g.fontRange.Get(kValueLineFont);
    valueLine_.framed = false;
    valueLine_.font = valueFont_;
    valueLine_.textColour = colour_;
    valueLine_.format = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_LEFT;
    valueLine_.CreateChild(this, {}, -1);
    timeGraph_ = std::make_unique<k2200::CGraphTime>();
    spectrumGraph_ = std::make_unique<k2200::CGraphSpectrum>();
    ordersGraph_ = std::make_unique<k2200::CGraphStaticOrda>();
    k2200::CGraph* graphs[] = {timeGraph_.get(), spectrumGraph_.get(), ordersGraph_.get()};
    for (size_t i = 0; i < 3; ++i) {
        // Without a buffer the graph object exists but is not created, which is why OnSize and
        // ShowValues ask IsCreated.
        if (!buffers_[i]) continue;
        graphs[i]->Create(this, buffers_[i].get());
        graphs[i]->UseScheme(g);
    }
}

void KpWnd::OnPaint(plat::Dc& dc) { dc.FillRect(GetClientRect(), GuiResources::Global().brBackground); }

void KpWnd::OnSize(int cx, int cy) {
    if (cx == 0 || cy == 0) return;
    const GuiResources& g = GuiResources::Global();
    const bool byFrequency = config_.qr7.view == 1;
    // Rows: the count and thd; the other quantity; the main one big; its deviations.
    const Field big = byFrequency ? kFrequency : kLevel;
    // View 1 makes the frequency the big field and puts the level with its deviations in the
    // second row; other views swap the two.
    const std::array<Field, 3> second =
        byFrequency ? std::array{kLevel, kLevelDvt, kLevelPercent} : std::array{kFrequency, kFrequencyDvt, kFrequencyPercent};
    const std::array<Field, 2> fourth =
        byFrequency ? std::array{kFrequencyDvt, kFrequencyPercent} : std::array{kLevelDvt, kLevelPercent};
    std::vector<Field> small = {kCount, kThd, second[0], second[1], second[2], fourth[0], fourth[1]};
    const std::string digits = std::string(kDigits, '0') + ".";

    Layout& l = layout_;
    l = Layout();
    // Label and unit widths are the largest over all small fields, so the three columns line up.
    // At cx 800 a column may be up to 252 wide, as 3 * 252 = 756 = 800 - 44. The sizes are stored
    // before the test, so those of font 0 remain when nothing fits.
    for (int index : kSmallFonts) {
        const plat::Font& font = g.fontRange.Get(index);
        int L = 0, U = 0;
        for (Field f : small) {
            L = std::max(L, utils::GetTextExtentFont(font, fields_[f].label.text).cx);
            U = std::max(U, utils::GetTextExtentFont(font, fields_[f].unit.text).cx);
        }
        const plat::Size value = utils::GetTextExtentFont(font, digits);
        l.smallFont = index;
        l.L = L, l.V = value.cx, l.U = U, l.H = value.cy;
        if (3 * (L + value.cx + U) <= cx - 44 && value.cy <= cy / 8) break;
        if (index == 0) break;  // none fits: font 0
    }
    // Goes from the highest font index down and stops at the first that fits the width and a sixth
    // of the height; font 0 remains otherwise.
    for (int index = FontRange::kCount - 1; index >= 0; --index) {
        const plat::Font& font = g.fontRange.Get(index);
        const plat::Size label = utils::GetTextExtentFont(font, fields_[big].label.text);
        l.largeFont = index;
        l.Lb = label.cx;
        l.Vb = utils::GetTextExtentFont(font, digits).cx;
        l.Ub = utils::GetTextExtentFont(font, fields_[big].unit.text).cx;
        l.Hb = label.cy;
        if (l.Lb + l.Vb + l.Ub <= cx - 40 && l.Hb <= cy / 6) break;
    }
    const plat::Font* smallFont = &g.fontRange.Get(l.smallFont);
    for (Field f : small) fields_[f].SetFont(smallFont);
    fields_[big].SetFont(&g.fontRange.Get(l.largeFont));

    const int width = l.L + l.V + l.U;
    // Centres three columns with two gaps of 20. With cx 800 and width 200 the left edge is 400 -
    // 320 = 80, and the columns start at 80, 300 and 520 and end at 720.
    l.left = cx / 2 - (3 * width + 40) / 2;
    auto column = [&](int c) { return l.left + c * (width + 20); };
    auto place = [&](Field f, int c, int top, int bottom) {
        const int x = column(c);
        fields_[f].Move(x, x + l.L, x + l.L + l.V, x + width, top, bottom);
    };
    const int H = l.H;
    // Rows are stacked with gaps of 2. With H 20 and Hb 40 they span 2 to 22, 24 to 44, 46 to 86
    // for the big field and 88 to 108, which is also D, the base for everything below.
    place(kCount, 0, 2, H + 2);
    place(kThd, 1, 2, H + 2);
    for (int c = 0; c < 3; ++c) place(second[static_cast<size_t>(c)], c, H + 4, 2 * H + 4);
    const int bigX = cx / 2 - (l.Lb + l.Vb + l.Ub) / 2;
    fields_[big].Move(bigX, bigX + l.Lb, bigX + l.Lb + l.Vb, bigX + l.Lb + l.Vb + l.Ub, 2 * H + 6, 2 * H + 6 + l.Hb);
    // Columns 1 and 2 put the main quantity's deviations under those of the second row.
    place(fourth[0], 1, 2 * H + l.Hb + 8, 3 * H + l.Hb + 8);
    place(fourth[1], 2, 2 * H + l.Hb + 8, 3 * H + l.Hb + 8);
    l.D = 3 * H + l.Hb + 8;

    l.T = utils::GetFontHeight(*valueFont_);
    l.valueLine = {10, l.D + 1, cx - 2, l.D + 1 + 2 * l.T};
    valueLine_.MoveWindow(l.valueLine, false);
    const int J = l.D + 2 * l.T + 1;
    const int K = (cy - J) / 3;
    // The last graph runs to cy - 1 and so takes up the rounding rest of K. With cy 600, D 108 and
    // T 15, J is 139 and K 153, giving 140 to 292, 293 to 445 and 446 to 599.
    l.graphs = {plat::Rect{1, J + 1, cx - 2, J + K}, plat::Rect{1, J + K + 1, cx - 2, J + 2 * K},
                plat::Rect{1, J + 2 * K + 1, cx - 2, cy - 1}};
    k2200::CGraph* graphs[] = {timeGraph_.get(), spectrumGraph_.get(), ordersGraph_.get()};
    for (size_t i = 0; i < 3; ++i)
        if (graphs[i] && graphs[i]->IsCreated()) graphs[i]->Place(l.graphs[i], 1);
    Invalidate();
}

void KpWnd::MarkEmpty(k2200::DataBuffer& buffer) {
    std::lock_guard hold(buffer.Mutex());
    buffer.hasData = false;
}

void KpWnd::ShowArray(k2200::DataBuffer& buffer, const std::vector<double>& values, const k2200::MeasHeader& header) {
    // Done before the lock below, because MarkEmpty takes the same mutex itself.
    if (values.empty()) return MarkEmpty(buffer);
    std::lock_guard hold(buffer.Mutex());
    const auto n = static_cast<uint32_t>(values.size());
    buffer.Allocate(n);
    if (double* data = buffer.GetData()) std::copy(values.begin(), values.end(), data);
    if (uint8_t* flags = buffer.GetFirstFlagArray()) std::memset(flags, 0, n);
    k2200::MeasHeader h = header;
    h.valueCount = n;
    buffer.LiveHeader().valueCount = n;
    buffer.UpdateStatistics();
    buffer.StoreRecord(h, false, false);
}

void KpWnd::ShowOrders(const std::vector<double>& values, const k2200::MeasHeader& header) {
    auto* orders = dynamic_cast<k2200::DataBufferOrda*>(buffers_[2].get());
    if (!orders) return;
    MarkEmpty(*orders);
    if (values.empty()) return;
    std::lock_guard hold(orders->Mutex());
    const size_t n = std::min(values.size(), kMaxOrders);
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), orders->orderAmplitude.begin());
    // Only the copied values count: of 15 orders the first 11 are shown and scaled. The list is
    // not empty here, so max_element has a result to read.
    orders->scaleMaximum = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
    orders->StoreRecord(header, false, false);
}

void KpWnd::ShowValues(const KpValues& v) {
    // The levels alone decide: while KpMeasProcessor is settling it already fills time, but the
    // fields and graphs stay empty until the first level arrives.
    if (v.levels.empty()) {
        for (CGraphDisplayRow& f : fields_) f.SetValue("");
        for (auto& b : buffers_)
            if (b) MarkEmpty(*b);
    } else {
        fields_[kCount].SetValue(k2200::format("%d", static_cast<int>(v.levels.size())));
        fields_[kThd].SetValue("-");
        auto show = [&](const std::vector<double>& list, Field value, Field dvt, Field percent) {
            // The median is the reference for the deviations, so one outlier hardly moves it.
            // Levels 9.8, 9.81 and 9.9 give 9.810000, a deviation of 0.090000 and 0.917431
            // percent.
            const double m = SignalAnalysis::Median(list.data(), static_cast<int32_t>(list.size()));
            const double d = MaxAbsDeviation(m, list);
            fields_[value].SetValue(Number(m));
            // A single measurement, or equal values throughout, has no deviation and shows "-".
            fields_[dvt].SetValue(d != 0 ? Number(d) : "-");
            fields_[percent].SetValue(d != 0 ? Number(RelativePercent(m, d)) : "-");
            return m;
        };
        // The median frequency is kept because it becomes the speed in the header of the graph
        // records.
        const double fm = show(v.frequencies, kFrequency, kFrequencyDvt, kFrequencyPercent);
        show(v.levels, kLevel, kLevelDvt, kLevelPercent);
        k2200::MeasHeader header;
        header.avgCount = 1;
        header.speed = fm;
        if (buffers_[0]) ShowArray(*buffers_[0], v.time, header);
        if (buffers_[1]) ShowArray(*buffers_[1], v.spectrum, header);
        ShowOrders(v.orders, header);
    }
    for (k2200::CGraph* graph : {static_cast<k2200::CGraph*>(timeGraph_.get()),
                                 static_cast<k2200::CGraph*>(spectrumGraph_.get()),
                                 static_cast<k2200::CGraph*>(ordersGraph_.get())})
        if (graph && graph->IsCreated()) graph->Refresh();
    const std::vector<double>& list = config_.qr7.view == 1 ? v.frequencies : v.levels;
    // The start is taken from the levels but serves the frequencies too, since KpMeasProcessor
    // adds one of each per measurement. With 13 levels it is 3, which leaves the last ten.
    const size_t from = v.levels.size() > kValueLineCount ? v.levels.size() - kValueLineCount : 0;
    std::string line;
    for (size_t i = from; i < list.size(); ++i) line += Number(list[i]) + "; ";
    valueLine_.SetText(line);
}

} // namespace calibration
