#pragma once
// The calibration screen's view of a bench measurement: the number of
// measurements, the median frequency and level with their largest deviations
// (absolute and in percent), a line with the last ten values and three graphs
// (time record, spectrum, orders). The screen creates it over its client area
// from its configuration, feeds it the values it polls from the engine and
// makes a new one whenever the configuration changes. User-interface thread
// only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graphs/panels/GraphDisplay.h"
#include "modules/calibration/KpValues.h"
#include "platform/gui/Window.h"
#include "settings/store/KpConfig.h"

namespace k2200 {
class DataBuffer;
class MeasHeader;
class k2200_item;
class CGraph;
class CGraphTime;
class CGraphSpectrum;
class CGraphStaticOrda;
} // namespace k2200

namespace calibration {

// The largest absolute difference of the values from the reference; 0 for none.
double MaxAbsDeviation(double reference, const std::vector<double>& values);
// |deviation x 100 / reference|; 0 for a reference of 0.
double RelativePercent(double reference, double deviation);

class KpWnd : public plat::Window {
public:
    // The eight fields in their order of creation.
    enum Field { kCount, kThd, kFrequency, kFrequencyDvt, kFrequencyPercent, kLevel, kLevelDvt, kLevelPercent,
                 kFieldCount };

    // What the last size gave, for the tests and for a look.
    struct Layout {
        int smallFont = 0, largeFont = 0;
        int L = 0, V = 0, U = 0, H = 0;   // small fields: label, value, unit widths; height
        int Lb = 0, Vb = 0, Ub = 0, Hb = 0; // the big field
        int left = 0;
        int D = 0;                       // bottom of the field rows
        int T = 0;                       // the value line's text height
        plat::Rect valueLine;
        std::array<plat::Rect, 3> graphs; // time, spectrum, orders
    };

    // The configuration is the calibration screen's; it outlives the window.
    explicit KpWnd(const k2200::KpConfig& config);
    ~KpWnd() override;

    // A visible child over rect of the parent.
    bool CreateChild(plat::Window* parent, const plat::Rect& rect, int id = 0);
    void ShowValues(const KpValues& values);

    const Layout& GetLayout() const { return layout_; }
    const CGraphDisplayRow& FieldRow(Field f) const { return fields_[f]; }
    const CGraphDisplay& ValueLine() const { return valueLine_; }
    k2200::DataBuffer& TimeBuffer() const { return *buffers_[0]; }
    k2200::DataBuffer& SpectrumBuffer() const { return *buffers_[1]; }
    k2200::DataBuffer& OrdersBuffer() const { return *buffers_[2]; }
    const k2200::CGraph& Graph(int i) const;

protected:
    void OnCreate() override;
    void OnPaint(plat::Dc& dc) override;
    void OnSize(int cx, int cy) override;

private:
    void ShowArray(k2200::DataBuffer& buffer, const std::vector<double>& values, const k2200::MeasHeader& header);
    void ShowOrders(const std::vector<double>& values, const k2200::MeasHeader& header);
    void MarkEmpty(k2200::DataBuffer& buffer);

    const k2200::KpConfig& config_;
    std::array<std::unique_ptr<k2200::k2200_item>, 3> items_;
    std::array<std::unique_ptr<k2200::DataBuffer>, 3> buffers_;
    std::array<CGraphDisplayRow, kFieldCount> fields_;
    CGraphDisplay valueLine_;
    const plat::Font* valueFont_ = nullptr;
    plat::Color colour_ = 0;
    std::unique_ptr<k2200::CGraphTime> timeGraph_;
    std::unique_ptr<k2200::CGraphSpectrum> spectrumGraph_;
    std::unique_ptr<k2200::CGraphStaticOrda> ordersGraph_;
    Layout layout_;
};

} // namespace calibration
