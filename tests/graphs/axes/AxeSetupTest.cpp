// Value axes set up from a cell's parameters and graph settings: units and
// their conversion, detection and density factors, decibel scales, unit texts
// and the manual ranges.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/GraphSettings.h"
#include "core/numeric/NumericHelpers.h"
#include "core/units/DbReference.h"
#include "graphs/axes/Axe.h"

using namespace k2200;

namespace {

// Sets up value axes from a cell and graph settings and checks what they show. Cell builds a
// parameter set of a given type and measured unit, Settings the wish for a shown unit, a detection
// and a user scale. One of the axis's three set-up methods combines them, and the tests read back
// factors, unit texts and the full range. A test that calls a set-up again on the same axis also
// checks what is replaced and what is kept.
DataCellTypeParam Cell(DataType type, const Unit& unit) {
    DataCellTypeParam p;
    p.type = type;
    p.sourcetype = DataType::Wideband;
    p.params = default_member(p.GetEffectiveType());
    Unit* u = p.GetUnit();
    // An ASSERT cannot be used in a function that returns a value, so this failure does not stop
    // the helper and the pointer is tested again before it is written through.
    EXPECT_NE(u, nullptr);
    if (u) *u = unit;
    return p;
}

GraphSettings Settings(const Unit& shown, ValueTypes detect, double scaleValue) {
    GraphSettings g;
    g.graphUnit() = shown;
    g.detectType() = detect;
    g.yScaleMode() = 2; // user scale
    // The scale value is given in the measured unit and detection. The axis converts it, so the
    // expected full range usually differs from this number.
    g.yScaleValue() = scaleValue;
    return g;
}

// The detection kinds a spectrum's values are shown in (not the cell's
// overall detection types, whose fourth is the crest factor).
std::string DetectText(int detect) {
    switch (detect) {
    case kDetectPeak: return "0-P";
    case kDetectPeakToPeak: return "P-P";
    case kDetectRms: return "RMS";
    default: return "???";
    }
}

TEST(AxeSetup, CellUnitsDetectionAndRange) {
    const DataCellTypeParam cell = Cell(DataType::Wideband, kMmPerS);
    Axe a;
    a.SetupFromCell(cell, Settings(kNoUnit, ValueTypes::PeakPeak, 10), kDetectRms);
    EXPECT_EQ(a.ValueUnit(), kMmPerS);
    EXPECT_EQ(a.DisplayUnit(), kMmPerS) << "no graph unit: the measured unit";
    EXPECT_EQ(a.UnitFactor(), 1);
    // The third argument of the set-up is the detection the values were measured with; the
    // settings name the one to show. The factor leads from the first to the second.
    EXPECT_DOUBLE_EQ(a.DisplayFactor(), detect_factor(kDetectRms, kDetectPeakToPeak));
    EXPECT_EQ(a.Scale(), Axe::kLinear);
    EXPECT_EQ(a.Mode(), Axe::kManual);
    // RMS to peak is the square root of 2 and peak to peak-to-peak another 2, so 10 becomes about
    // 28.28.
    EXPECT_NEAR(a.FullMax(), 10 * 2 * std::sqrt(2.0), 1e-9) << "RMS 10 shown peak-to-peak";
    EXPECT_EQ(a.FullMin(), 0);
    EXPECT_EQ(a.DisplayUnitText(), a.ValueUnitText() + " " + DetectText(kDetectPeakToPeak));
    EXPECT_EQ(a.AxisUnitText(), a.DisplayUnitText());
    EXPECT_DOUBLE_EQ(a.Reference(), db_reference(kMmPerS));

    // A shown unit of the same quantity converts; the instrument's default
    // detection applies when the settings name none.
    a.SetupFromCell(cell, Settings(kIps, ValueTypes::Undef, 10), kDetectPeak);
    EXPECT_EQ(a.DisplayUnit(), kIps);
    EXPECT_NEAR(a.UnitFactor(), 1 / 25.4, 1e-12);
    EXPECT_DOUBLE_EQ(a.DisplayFactor(), detect_factor(kDetectRms, kDetectPeak));
    // Unit and detection factors multiply: 10 / 25.4 is 0.394 inches per second RMS, shown as a
    // peak of about 0.557.
    EXPECT_NEAR(a.FullMax(), 10 / 25.4 * std::sqrt(2.0), 1e-9);

    // A unit of another quantity cannot be shown: the measured one stays.
    a.SetupFromCell(cell, Settings(kHz, ValueTypes::Rms, 10), kDetectRms);
    EXPECT_EQ(a.DisplayUnit(), kMmPerS);
    EXPECT_EQ(a.UnitFactor(), 1);
    // Factor and offset are both back to neutral, so nothing of the inch conversion set up just
    // before remains.
    EXPECT_EQ(a.UnitOffset(), 0);
}

TEST(AxeSetup, OffsetConversionShowsTheConvertedValue) {
    Axe a;
    a.SetupFromCell(Cell(DataType::Wideband, kDegC), Settings(kDegF, ValueTypes::Rms, 100), kDetectRms);
    EXPECT_NEAR(a.UnitFactor(), 1.8, 1e-12);
    EXPECT_NEAR(a.UnitChain().Apply(100), 212, 1e-9) << "100 degrees Celsius";
    EXPECT_NEAR(a.UnitChain().Apply(0), 32, 1e-9);
    // The offset counts for the range end too: 100 * 1.8 + 32 = 212. With the factor alone the
    // axis would end at 180.
    EXPECT_NEAR(a.FullMax(), 212, 1e-9);
}

TEST(AxeSetup, PlainSetupShowsTheValuesAsMeasured) {
    Axe a;
    a.SetupFromCellPlain(Cell(DataType::Wideband, kMmPerS), Settings(kIps, ValueTypes::PeakPeak, 5), kDetectRms);
    EXPECT_EQ(a.DisplayUnit(), kMmPerS);
    EXPECT_EQ(a.UnitFactor(), 1);
    EXPECT_EQ(a.DisplayFactor(), 1);
    EXPECT_EQ(a.DisplayUnitText(), a.ValueUnitText()) << "no detection text";
    // The plain set-up ignores the shown unit and the detection, so the 5 is not converted, and
    // the range runs symmetrically about zero instead of starting there.
    EXPECT_EQ(a.FullMin(), -5);
    EXPECT_EQ(a.FullMax(), 5);
}

TEST(AxeSetup, ComplexCellsHaveNoDetection) {
    Axe a;
    // Peak-to-peak is asked for on purpose: the complex cell must ignore it, in the factor as well
    // as in the unit text.
    a.SetupFromCell(Cell(DataType::ComplexSmax, kMmPerS), Settings(kNoUnit, ValueTypes::PeakPeak, 1), kDetectRms);
    EXPECT_EQ(a.DisplayFactor(), 1);
    EXPECT_EQ(a.DisplayUnitText(), a.ValueUnitText());
}

TEST(AxeSetup, SpectralFormsAndDensityFactors) {
    const DataCellTypeParam cell = Cell(DataType::Spec, kMmPerS);
    const double df = cell.GetAbscissaStep();
    // The noise bandwidth in hertz: the window's equivalent bandwidth, counted in lines, times the
    // line spacing. Both are read from the cell, so the expected values follow its default
    // parameters.
    const double bandwidth = cell.GetWindowEnbw() * df;
    // Stops the test here, because the table below divides by the bandwidth and by its root.
    ASSERT_GT(bandwidth, 0);
    const double detect = detect_factor(kDetectRms, kDetectPeak);
    struct Case {
        uint32_t form;
        bool squared;
        double factor, divisor;
        const char* before; // decoration around the unit text
        const char* after;
    };
    // The detection factor enters once, even in the squared forms. With a line spacing of 0.5 and
    // a window bandwidth of 1.5 lines the bandwidth is 0.75; form 3 then has the factor 1.414 /
    // 0.75 = 1.886. Form 4 divides by the spacing as well and gets 3.771, while its density
    // divisor stays 0.75.
    const Case cases[] = {
        {0, false, detect, 1, "", ""},
        {1, true, detect, 1, "(", ")\u00B2"},
        {2, false, detect / std::sqrt(bandwidth), std::sqrt(bandwidth), "", "/\u221AHz"},
        {3, true, detect / bandwidth, bandwidth, "(", ")\u00B2/Hz"},
        {4, true, detect / (df * bandwidth), bandwidth, "(", ")\u00B2s/Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        GraphSettings g = Settings(kNoUnit, ValueTypes::ZeroPeak, 1);
        g.fftOutput() = c.form;
        Axe a;
        a.SetupFromCellSpectrum(cell, g, kDetectRms);
        EXPECT_EQ(a.Squared(), c.squared);
        // The tolerance is relative, since the size of the factors depends on the cell's line
        // spacing.
        EXPECT_NEAR(a.DisplayFactor(), c.factor, 1e-12 * c.factor);
        EXPECT_NEAR(a.DensityDivisor(), c.divisor, 1e-12 * c.divisor);
        EXPECT_EQ(a.DisplayUnitText(),
                  std::string(c.before) + a.ValueUnitText() + c.after + " " + DetectText(kDetectPeak));
    }
}

TEST(AxeSetup, SpectrumScalesAndIntegratingConversion) {
    const DataCellTypeParam cell = Cell(DataType::Spec, kG);
    GraphSettings g = Settings(kNoUnit, ValueTypes::Rms, 1);
    g.yAxisKind() = AxeMetrics::Db;
    g.rangeDb() = 60;
    Axe a;
    a.SetupFromCellSpectrum(cell, g, kDetectRms);
    EXPECT_EQ(a.Scale(), Axe::kDecibel);
    EXPECT_EQ(a.DbRange(), 60);
    EXPECT_EQ(a.ConversionKind(), 0);
    EXPECT_EQ(a.AxisUnitText(), "dB (" + a.GetReferenceText() + ")");
    // rfind with start position 0 can match at the beginning alone, so this is a prefix test.
    EXPECT_EQ(a.GetReferenceText().rfind(a.DisplayUnitText() + " / ", 0), 0u) << a.GetReferenceText();

    // Acceleration shown as velocity is integrated once: a new conversion
    // kind, which restarts the held range.
    a.SetDataRange(0.1, 0.5);
    // Makes sure a held range exists; otherwise the check for its restart below would pass without
    // showing anything.
    ASSERT_NE(a.HeldMin(), DBL_MAX);
    g.graphUnit() = kMmPerS;
    g.yAxisKind() = AxeMetrics::Log;
    a.SetupFromCellSpectrum(cell, g, kDetectRms);
    EXPECT_EQ(a.Scale(), Axe::kLogarithmic);
    EXPECT_EQ(a.DisplayUnit(), kMmPerS);
    EXPECT_EQ(a.ConversionKind(), 1);
    // DBL_MAX marks an empty held range. Values held as acceleration would be meaningless on a
    // velocity axis.
    EXPECT_EQ(a.HeldMin(), DBL_MAX);
    a.SetDataRange(0.2, 0.6);
    a.SetupFromCellSpectrum(cell, g, kDetectRms);
    EXPECT_NE(a.HeldMin(), DBL_MAX) << "the same kind keeps the held range";

    // The plain and cell set-ups never integrate.
    a.SetupFromCell(cell, g, kDetectRms);
    // The settings still ask for velocity on a logarithmic axis. SetupFromCell takes neither: it
    // stays with the measured unit and a linear scale.
    EXPECT_EQ(a.DisplayUnit(), kG);
    EXPECT_EQ(a.Scale(), Axe::kLinear);
}

} // namespace
