#pragma once
// The recorder's live-values panel: the machine speed at the top, the DC
// inputs as value boxes below it and one small plot per AC input with the
// latest block on a symmetric scale. It reads the recorder's live record on
// every repaint and never changes it.
#include <memory>
#include <string>
#include <vector>

#include "core/units/Unit.h"
#include "graphs/plot/SignalWindow.h"
#include "graphs/plot/SignalWindowKinds.h"
#include "ui/widgets/DoubleBuffer.h"
#include "ui/widgets/TextBar.h"

// Filled by the recorder screen.
struct RecorderLiveRecord {
    static constexpr unsigned kBlocks = 4;
    struct Speed {
        bool valid = false;
        double speed = 0; // Hz
        bool tooHigh = false;
    };
    struct Dc {
        bool valid = false;
        uint8_t channel = 0;
        double raw = 0;
        k2200::Unit unit;
        double zero = 0, sensitivity = 1;
        bool overload = false;
    };
    struct Ac {
        bool valid = false;
        std::vector<double> samples;
        k2200::Unit unit;
        double min = 0, max = 0;
        bool icpError = false, overload = false;
    };
    bool live = false;
    Speed speed;
    Dc dc[kBlocks];
    Ac ac[kBlocks];
};

class CGraphRecActual : public CWndDoubleBuffer {
public:
    // The channel counts per board come from the instrument; the window is
    // created at once.
    CGraphRecActual(const RecorderLiveRecord* live, plat::Window* parent, const plat::Rect& rect, int id);
    // For tests and screens that know their counts.
    CGraphRecActual(const RecorderLiveRecord* live, unsigned acCount, unsigned dcCount, plat::Window* parent,
                    const plat::Rect& rect, int id);
    ~CGraphRecActual() override;

    unsigned AcCount() const { return acCount_; }
    unsigned DcCount() const { return dcCount_; }
    const k2200::SignalWindowStatic& SpeedArea() const { return speedArea_; }
    const k2200::SignalWindowStatic& DcArea() const { return dcArea_; }
    const k2200::SignalWindowProporcional& AcPlot(unsigned i) const { return *acPlots_[i]; }
    const TextLines& DcBox(unsigned i) const { return dcBoxes_[i]; }
    const TextLines& SpeedBox() const { return speedBox_; }
    // The corner note of the DC area of the last drawing ("" without one).
    const std::string& DcNote() const { return dcNote_; }
    const std::string& AcTitle(unsigned i) const { return acTitles_[i]; }

protected:
    void OnResized(int cx, int cy) override;
    void Draw(plat::Dc& dc) override;

private:
    void Build(plat::Window* parent, const plat::Rect& rect, int id);
    void DrawNoData(plat::Dc& dc);

    const RecorderLiveRecord* live_;
    unsigned acCount_, dcCount_;
    // The look of the instrument's graphs (frames, axis texts).
    k2200::GraphStyle style_;
    k2200::SignalWindowStatic speedArea_, dcArea_;
    std::vector<std::unique_ptr<k2200::SignalWindowProporcional>> acPlots_;
    std::vector<TextLines> dcBoxes_;
    TextLines speedBox_;
    std::string dcNote_;
    std::vector<std::string> acTitles_;
};
