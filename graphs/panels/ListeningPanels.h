#pragma once
// The panels of the listening measurements: CGraphUltrasound (level in dB on
// a linear bar and shock factor on a logarithmic bar, each with its scale) and
// CGraphValues (a grid of needle meters whose needles rise fast and fall
// slowly, one step per repaint).
#include <memory>
#include <string>
#include <vector>

#include "graphs/axes/AxeLabels.h"
#include "ui/pictures/MemBitmap.h"
#include "ui/widgets/DoubleBuffer.h"

namespace k2200 {
class TransformLin3;
class TransformLog1;
} // namespace k2200

// The ultrasound screen's reading.
struct UltrasoundReading {
    double level = 0; // in the unit of the reference
    double shockFactor = 0;
    bool overload = false;
    bool icpError = false;
    double reference = 0.001;
    std::vector<double> series[4]; // carried, not drawn
};

// One meter's reading of the stethoscope or bump-test screen.
struct MeterReading {
    double voltage = 0;
    double sensitivity = 0;
    std::string unitText;
    bool icpError = false;
    bool overload = false;
    int32_t statusFlags = 0;
    std::vector<uint8_t> statusDetails;
};

// Caption, value and suffix on one baseline.
struct LabelValueText {
    std::string caption, suffix;
    int captionWidth = 0;
    int minValueWidth = 0;
    const plat::Font* captionFont;
    const plat::Font* valueFont;

    LabelValueText();
    void SetCaption(const std::string& text);
    void SetSuffix(const std::string& text) { suffix = text; }
    void SetValueWidthFrom(const std::string& sample);
    void Draw(plat::Dc& dc, int x, int y, const std::string& value) const;
};

class CGraphUltrasound : public CWndDoubleBuffer {
public:
    CGraphUltrasound();
    ~CGraphUltrasound() override;

    bool showWarning = true;

    void SetReading(const UltrasoundReading& r) { reading_ = r; }
    void Reset() { reading_ = UltrasoundReading(); }
    // After the first size and every size change: the scales and the value
    // to pixel lines of both bars.
    void SetLevelScale(double min, double max);
    int GetPreferredHeight() const;

    const plat::Rect& LevelBarRect() const { return levelBarRect_; }
    const plat::Rect& ShockBarRect() const { return shockBarRect_; }
    const plat::Rect& LevelTextRect() const { return levelTextRect_; }
    const plat::Rect& ShockTextRect() const { return shockTextRect_; }
    // The value texts and bar ends of the last drawing (-1: no bar filled).
    const std::string& LevelText() const { return levelValue_; }
    const std::string& ShockText() const { return shockValue_; }
    int LevelBarEnd() const { return levelBarEnd_; }
    int ShockBarEnd() const { return shockBarEnd_; }

    // The shown texts of a level and of a shock factor ("-" for 0).
    static std::string DecibelText(double level, double reference);
    static std::string ShockFactorText(double factor);

protected:
    void OnResized(int cx, int cy) override;
    void Draw(plat::Dc& dc) override;

private:
    int DrawBar(plat::Dc& dc, const plat::Rect& bar, const k2200::AxeLabels& scale,
                const k2200::Transform* transform, bool fill, double value);

    UltrasoundReading reading_;
    plat::Rect levelTextRect_, levelBarRect_, shockTextRect_, shockBarRect_;
    k2200::AxeLabels levelScale_, shockScale_;
    std::unique_ptr<k2200::TransformLin3> levelTransform_;
    std::unique_ptr<k2200::TransformLog1> shockLogTransform_;
    std::unique_ptr<k2200::TransformLin3> shockTransform_;
    LabelValueText levelText_, shockText_;
    std::string levelValue_, shockValue_;
    int levelBarEnd_ = -1, shockBarEnd_ = -1;
};

class PeakMeter {
public:
    static constexpr double kRest = -50;
    static constexpr double kTop = 50;

    double needle = kRest;
    double peak = kRest;
    MeterReading reading;
    int x = 0, y = 0;
    std::string caption;

    // None resets the meter.
    void SetReading(const MeterReading* r);
    void Reset();
    void SetPosition(int px, int py) { x = px, y = py; }
    void SetCaption(int channel);
    void ClearCaption() { caption.clear(); }
    // One ballistics step towards the reading's level; an overloaded reading's
    // level lies beyond the input's range, so the needle goes to the top.
    void Step();
    // The reading says an overload (its flag or its status flags).
    bool Overloaded() const;
    // The line under the face: the reading's status flags (naming the
    // channels of its details), else its ICP error or overload; empty when
    // all is well.
    std::string StatusText() const;
    // The needle's position for a level: 16 log10(v 1e6 / 12) - 48, held to
    // kRest..kTop (kRest without a level).
    static double Target(double v);
    // The needle's end for a face of height h with the pivot at px, py.
    static plat::Point NeedleEnd(double needle, int px, int py, int h);
    // The box of the channel caption and "Peak Level" over a face of size w, h
    // (fonts as Draw uses them): the needle passes behind it.
    plat::Rect CaptionRect(plat::Dc& dc, int w, int h) const;
    // Steps the ballistics and draws the face, captions, needle and status.
    void Draw(plat::Dc& dc, const ui::MemBitmap& face);
};

class CGraphValues : public CWndDoubleBuffer {
public:
    bool showWarning = false;
    std::string title;
    // The face picture; empty: the application's stethoscope picture.
    std::string facePath;

    void SetMeterCount(unsigned n);
    unsigned MeterCount() const { return static_cast<unsigned>(meters_.size()); }
    void SetMeterCaption(unsigned i, int channel);
    void ClearMeterCaption(unsigned i);
    void SetReadings(const MeterReading* readings, unsigned count);
    void ResetMeters();
    const PeakMeter& Meter(unsigned i) const { return meters_[i]; }
    plat::Size FaceSize() const { return face_.GetSize(); }
    // Rows and columns of the grid for n meters (0, 0 for none).
    static void GridFor(unsigned n, int& rows, int& cols);

protected:
    void OnResized(int cx, int cy) override;
    void Draw(plat::Dc& dc) override;

private:
    std::vector<PeakMeter> meters_;
    ui::MemBitmap face_;
};

// The headphone warning shows only with a measuring board.
bool HasHardwareBoard();
