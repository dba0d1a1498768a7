#pragma once
// One axis of a graph: the data range, the rounded full range and the view the
// user sees, the chain from base values (as the buffer holds them) to display
// values (unit, phase fold, square, detection factor, decibels) and the line
// from display values to pixels, zoom and shift of the view, and the tick
// labels.
//
// The unit transform keeps the form (x + offset) * factor, which the index
// axes rely on (a frequency shift in lines, a trigger offset in samples). A
// unit conversion display = value * f + o enters through SetUnitConversion as
// factor f and offset o / f; the range rounding removes and restores the
// offset in display terms (offset * factor).
//
// After every change the chains, the full range, the view range and the pixel
// maps are rebuilt together; pointers to the transforms are valid until the
// next setter call.
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/units/Unit.h"
#include "graphs/axes/AxeLabels.h"

namespace plat {
class Dc;
}

namespace k2200 {

class AxeFeedbackI;
class DataCellTypeParam;
struct GraphSettings;
class Transform;
class TransformLin3;
class TransformLog1;

class Axe {
public:
    enum Scale { kLinear = 0, kLogarithmic = 1, kDecibel = 2 };
    enum RangeMode { kHeld = 0, kCurrent = 1, kManual = 2 };
    enum LabelMode { kDecimalSteps = 0, kAngleSteps = 1, kOrderSteps = 2, kUpToOneSteps = 3, kDecibelSteps = 4 };

    Axe();
    ~Axe();
    Axe(const Axe&) = delete;
    Axe& operator=(const Axe&) = delete;

    // Setters: a changed value rebuilds everything (full) or the maps (Update).
    void SetScale(int scale, bool allowDecibelValues = false);
    void SetMode(int mode);
    void SetRounding(bool round);
    void SetRoundWholeRange(bool round);
    void SetIncludeZero(bool include);
    void SetPhase(bool phase);
    void SetSquared(bool squared);
    void SetZoomable(bool zoomable);
    void SetReference(double reference);
    void SetDbRange(double range);
    void SetRelativeDb(bool relative);
    void SetUnitFactor(double factor);
    void SetUnitOffset(double offset);
    // display = value * factor + offset, held as factor and offset / factor.
    void SetUnitConversion(double factor, double offset);
    void SetDisplayFactor(double factor);
    void SetAspect(double aspect);
    void SetPixelRange(int start, int end);
    void SetPixelOffset(int offset);
    void SetLabelMode(int mode) {
        if (labelMode_ != mode) labels_.Invalidate();
        labelMode_ = mode;
    }
    void SetEndExtension(double extension) { endExtension_ = extension; }
    void SetUpperLimit(double limit);
    void SetFeedback(AxeFeedbackI* feedback) { feedback_ = feedback; }

    // Ranges (base values). An end of magnitude FLT_MAX or more is ignored.
    void SetRange(double min, double max);
    void SetDataRange(double min, double max, double heldMin = DBL_MAX, double heldMax = DBL_MAX);
    void SetDataRangeAndReset(double min, double max, double heldMin = DBL_MAX, double heldMax = DBL_MAX);
    void ResetHeldRange();
    void SetIndexRange(int first, int last);
    void GetModeRange(double& min, double& max) const;
    // Display values; fitted into the full range.
    void SetViewRange(double min, double max);

    // Zoom and shift of the view (values in base terms where named so).
    bool CanZoom() const { return zoomable_; }
    void ZoomIn();
    void ZoomInAt(double baseValue);
    void ZoomOut();
    void ZoomOutAt(double baseValue);
    void ShiftDown();
    void ShiftUp();
    void ScrollToValue(double baseValue);
    void BeginDrag();
    void Drag(int fromPixel, int toPixel);
    void ZoomAt(int pixel, double factor);
    void CenterView(double centre, double fraction);

    void Reset();
    void Update();
    void UpdateRange();

    // Value axes set up from a cell's parameters and graph settings: units and
    // their conversion, scale, range mode, detection factor, decibel reference
    // and range, the unit texts and the manual range 0..the settings' maximum.
    // defaultDetect is the instrument's detection type for settings that name
    // none (1 peak, 2 peak-to-peak, 3 RMS).
    void SetupFromCell(const DataCellTypeParam& params, const GraphSettings& settings, int defaultDetect);
    // The values as measured: no unit conversion, no detection factor, no
    // detection text, and a manual range symmetric about 0.
    void SetupFromCellPlain(const DataCellTypeParam& params, const GraphSettings& settings, int defaultDetect);
    // Spectra: also the scale, the spectral form (power and densities) and a
    // conversion that integrates or differentiates (its order is the
    // conversion kind; a new kind restarts the held range).
    void SetupFromCellSpectrum(const DataCellTypeParam& params, const GraphSettings& settings, int defaultDetect);

    // The decibel reference in display values.
    double GetReference() const;
    // Display unit text, " / " and the reference with 3 significant digits.
    std::string GetReferenceText() const;

    void BuildLabels(plat::Dc* dc);
    void BuildDateTimeLabels(plat::Dc* dc, int64_t origin);
    void BuildSecondsLabels(plat::Dc* dc);
    AxeLabels& Labels() { return labels_; }
    const AxeLabels& Labels() const { return labels_; }

    // The chains (valid until the next setter call).
    const Transform& UnitChain() const { return *unitChain_; }
    const Transform& DisplayChain() const { return *displayChain_; }
    const TransformLog1& DecibelTransform() const { return *dbTransform_; }
    const TransformLin3& PixelMap() const { return *pixelMap_; }
    const TransformLin3& BasePixelMap() const { return *basePixelMap_; }

    int Scale() const { return scale_; }
    int Mode() const { return rangeMode_; }
    bool DecibelValues() const { return decibelValues_; }
    double UnitFactor() const { return unitFactor_; }
    double UnitOffset() const { return unitOffset_; }
    double ViewMin() const { return viewMin_; }
    double ViewMax() const { return viewMax_; }
    double FullMin() const { return fullMin_; }
    double FullMax() const { return fullMax_; }
    double HeldMin() const { return heldMin_; }
    double HeldMax() const { return heldMax_; }
    int PixelStart() const { return pixelStart_; }
    int PixelEnd() const { return pixelEnd_; }
    int PixelOffset() const { return pixelOffset_; }
    bool Squared() const { return squared_; }
    bool RelativeDb() const { return relativeDb_; }
    double Reference() const { return reference_; }
    double DbRange() const { return dbRange_; }
    double DisplayFactor() const { return displayFactor_; }
    int ConversionKind() const { return conversionKind_; }
    double DensityDivisor() const { return densityDivisor_; }
    const Unit& ValueUnit() const { return valueUnit_; }
    const Unit& DisplayUnit() const { return displayUnit_; }
    const std::string& ValueUnitText() const { return valueUnitText_; }
    const std::string& DisplayUnitText() const { return displayUnitText_; }
    const std::string& AxisUnitText() const { return axisUnitText_; }

private:
    enum SetupKind { kSetupCell, kSetupPlain, kSetupSpectrum };
    void Setup(SetupKind kind, const DataCellTypeParam& params, const GraphSettings& settings, int defaultDetect);
    void FullRebuild();
    void BuildTransforms();
    void AdjustRange(double& min, double& max) const;
    void BuildPixelMaps(double min, double max);
    void Fit(double& min, double& max) const;
    void ZoomInAbout(double centre);
    // Fits lo..hi into the full range and shows it.
    void Show(double lo, double hi);
    template <typename T, typename... Args>
    T* Own(Args&&... args);

    double upperLimit_ = DBL_MAX;
    AxeFeedbackI* feedback_ = nullptr;
    int scale_ = kLinear;
    int rangeMode_ = kManual;
    int labelMode_ = kDecimalSteps;
    bool roundRange_ = true;
    bool roundWholeRange_ = false;
    bool includeZero_ = true;
    bool zoomable_ = true;
    bool phase_ = false;
    bool squared_ = false;
    bool relativeDb_ = false;
    bool decibelValues_ = false;
    double unitFactor_ = 1.0;
    double unitOffset_ = 0.0;
    int conversionKind_ = 0;
    double aspect_ = 1.0;
    double reference_ = 1.0;
    double dbRange_ = 0.0;
    double displayFactor_ = 1.0;
    double densityDivisor_ = 1.0; // kept for the band read-outs; not part of the mapping
    int pixelOffset_ = 0;
    int pixelStart_ = 0, pixelEnd_ = 1;
    double currentMin_ = 0, currentMax_ = 0.9;
    double heldMin_ = DBL_MAX, heldMax_ = -DBL_MAX;
    double manualMin_ = 0, manualMax_ = 0.9;
    double viewMin_ = 0, viewMax_ = 0.9;
    double fullMin_ = 0, fullMax_ = 0.9;
    double dragMin_ = 0, dragMax_ = 0.9;
    double endExtension_ = 0.0;
    int64_t dateOrigin_ = 0; // origin of the date-time labels last built
    const Transform* unitChain_ = nullptr;
    const TransformLog1* dbTransform_ = nullptr;
    const Transform* displayChain_ = nullptr;
    const TransformLin3* pixelMap_ = nullptr;
    const TransformLin3* basePixelMap_ = nullptr;
    std::vector<std::unique_ptr<Transform>> transforms_;
    Unit valueUnit_, displayUnit_;
    std::string valueUnitText_, displayUnitText_, axisUnitText_;
    AxeLabels labels_;
};

} // namespace k2200
