#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/params/catalogue/CatalogueTexts.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstReals.h"
#include "core/params/catalogue/ParamDstSwitches.h"
#include "core/texts/KorimDlgSection.h"
#include "core/texts/MeasDlgSection.h"

namespace k2200 {
namespace {

// Fields the parameters of one case are bound to.
struct Fields {
    uint32_t u = 77;
    int32_t i = 77;
    bool b = true;
    float f = 77.0f;
    double d = 77.0;
    DensityInterval interval = DensityInterval::Octave;
};

const std::string kHz = "Hz";
const UnitScaling kScaling{1.0f, 0, &kHz, 0};
const NumberFormat kFormat{};

struct CatalogueCase {
    const char* name;
    std::function<std::unique_ptr<Param>(Fields&)> make;
    const char* caption;
    const char* key;
    const char* defaultText;  // the value text after SetDefault
};

template <class P, class... A>
std::function<std::unique_ptr<Param>(Fields&)> maker(A... args) {
    return [=](Fields& f) -> std::unique_ptr<Param> {
        using T = typename P::ValueType;
        T* bound;
        if constexpr (std::is_same_v<T, uint32_t>) bound = &f.u;
        else if constexpr (std::is_same_v<T, int32_t>) bound = &f.i;
        else if constexpr (std::is_same_v<T, bool>) bound = &f.b;
        else if constexpr (std::is_same_v<T, float>) bound = &f.f;
        else bound = &f.d;
        return std::make_unique<P>(bound, args...);
    };
}

const CatalogueCase kCases[] = {
    {"hits", maker<ParamDstHits>(), "Hits", "hits", "4"},
    {"machine", maker<ParamDstMachineId>(), "Machine Id", "Machine Id", "0"},
    {"part", maker<ParamDstMachinePartId>(), "Machine Part Id", "Machine Part Id", "0"},
    {"source", maker<ParamDstSourceId>(), "Source ID", "Source ID", "4294967295"},
    {"channels", maker<ParamDstNumChannels>(4u), "Number of Channels", "number_of_channels", "1"},
    {"group", maker<ParamDstGroup>(3u), "Group", "Group", "A"},
    {"harmonic", maker<ParamDstHarmonicLines>(), "Harmonic Lines", "harmonic lines", "8"},
    {"sideband", maker<ParamDstSidebandLines>(), "Sideband Lines", "sideband lines", "8"},
    {"periodic", maker<ParamDstPeriodicLines>(), "Periodic Lines", "periodic lines", "8"},
    {"time", maker<ParamDstTime>(), "Time [seconds]", "Time [seconds]", "1"},
    {"duration", maker<ParamDstDurationSeconds>(), "Duration [hh:mm]", "Duration [hh:mm]", "01:00"},
    {"all channels", maker<ParamDstAllChannels>(), "All Channels", "All Channels", "no"},
    {"full spectrum", maker<ParamDstFullSpectrum>(uint8_t(1)), "Full Spectrum", "Full Spectrum", "no"},
    {"zoom", maker<ParamDstZoomSpectrum>(uint8_t(1)), "Zoom Spectrum", "Zoom Spectrum", "no"},
    {"neg averaging", maker<ParamDstNegAveraging>(), "Negative Averaging", "neg averaging", "no"},
    {"trig control", maker<ParamDstTrigControl>(uint8_t(1)), "Trigger Control", "Trigger Control", "off"},
    {"peaks", maker<ParamDstUsePeaksList>(), "Peaks List", "use peak list", "off"},
    {"multiplier", maker<ParamDstMultiplier>(kFormat), "Multiplier", "Multiplier", "1"},
    {"acc multiplier", maker<ParamDstAccLimitsMultiplier>(kFormat), "Acc Limits Multiplier",
     "Acc Limits Multiplier", "1"},
    {"vel multiplier", maker<ParamDstVelLimitsMultiplier>(kFormat), "Vel Limits Multiplier",
     "Vel Limits Multiplier", "1"},
    {"multiplier64", maker<ParamDstMultiplier64>(kFormat), "Multiplier", "Multiplier", "1"},
    {"warning", maker<ParamDstWarning>(kFormat), "Warning", "Warning", "1"},
    {"danger", maker<ParamDstDanger>(kFormat), "Danger", "Danger", "1"},
    {"ref100", maker<ParamDstRef100>(kFormat), "Ref100", "Ref100", "1"},
    {"min speed", maker<ParamDstMinSpeed>(kFormat, kScaling), "Minimum Speed [Hz]", "Minimum Speed [Hz]", "0"},
    {"center", maker<ParamDstCenterFreq>(kFormat, kScaling, ParamDstCenterFreq::Provider{}), "Center Freq [Hz]",
     "Center Freq [Hz]", "6400"},
    {"frequency", maker<ParamDstFrequency>(kFormat, kScaling), "Frequency", "Frequency", "speed"},
    {"tolm fs", maker<ParamDstFsTolm>(kFormat, kScaling, 0u), "TOLM Sampling [Hz]", "TOLM Sampling [Hz]", "1024"},
};

TEST(CatalogueTest, CaptionKeyAndDefault) {
    for (const CatalogueCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Fields fields;
        std::unique_ptr<Param> p = c.make(fields);
        p->SetDefault();
        EXPECT_EQ(p->GetCaption(), c.caption);
        EXPECT_EQ(p->GetKey(), c.key);
        EXPECT_EQ(p->GetValueText(), c.defaultText);
        EXPECT_NO_THROW(p->CheckCurrent());
    }
}

TEST(CatalogueTest, SourceIdDefaultAndSpeedInfinity) {
    Fields f;
    ParamDstMaxSpeed max(&f.f, kFormat, kScaling);
    EXPECT_TRUE(std::isinf(max.GetDefault()));
    EXPECT_EQ(max.GetCaption(), "Maximum Speed [Hz]");
}

TEST(CatalogueTest, Bounds) {
    Fields f;
    ParamDstHits hits(&f.u);
    EXPECT_THROW(hits.SetValue(1000), Exceptions::MustBeLess);
    EXPECT_NO_THROW(hits.SetValue(999));
    f.u = 0;
    EXPECT_EQ(hits.GetValueText(), "1");
    f.u = 2;
    EXPECT_EQ(hits.GetValueText(), "2");

    ParamDstHarmonicLines lines(&f.u);
    EXPECT_THROW(lines.SetValue(0), Exceptions::MustBeGreater);
    EXPECT_THROW(lines.SetValue(1001), Exceptions::MustBeLessOrEq);
    EXPECT_NO_THROW(lines.SetValue(1000));
    EXPECT_NO_THROW(lines.SetValue(1));

    ParamDstMultiplier multiplier(&f.f, kFormat);
    EXPECT_THROW(multiplier.SetValue(0.0f), Exceptions::MustBeGreater);
    EXPECT_THROW(multiplier.SetValue(-1.0f), Exceptions::MustBeGreater);
    EXPECT_NO_THROW(multiplier.SetValue(0.5f));
    ParamDstMultiplier64 multiplier64(&f.d, kFormat);
    EXPECT_THROW(multiplier64.SetValue(0.0), Exceptions::MustBeGreater);
    EXPECT_NO_THROW(multiplier64.SetValue(2.0));

    ParamDstGroup group(&f.u, 30);
    group.SetValue(0);
    EXPECT_EQ(group.FormatValue(1), "B");
    EXPECT_EQ(group.FormatValue(26), "[");  // one character, no "AA"
    group.SetStoredText("C");
    EXPECT_EQ(f.u, 2u);
    group.SetStoredText("27");  // a number, as older files hold it
    EXPECT_EQ(f.u, 27u);
    EXPECT_EQ(group.GetStoredText(), "\\");
    group.SetStoredText("\\");
    EXPECT_EQ(f.u, 27u);
    EXPECT_THROW(group.SetStoredText("AB"), Exceptions::InvalidText);
    EXPECT_THROW(group.SetStoredText(""), Exceptions::InvalidText);
    EXPECT_THROW(group.SetStoredText("b"), Exceptions::MustBeLessOrEq);  // "b" is group 33

    ParamDstNumChannels channels(&f.u, 4);
    EXPECT_THROW(channels.SetValue(5), Exceptions::MustBeLessOrEq);
    EXPECT_EQ(channels.GetChoices().size(), 4u);

    ParamDstTime time(&f.i);
    EXPECT_THROW(time.SetValue(0), Exceptions::MustBeGreaterOrEq);
    EXPECT_THROW(time.SetValue(100000), Exceptions::MustBeLess);

    ParamDstDanger danger(&f.d, kFormat);
    EXPECT_THROW(danger.SetValue(0.0), Exceptions::MustBeGreater);
    EXPECT_THROW(danger.SetValue(NAN), Exceptions::MustBeGreater);

    ParamDstCenterFreq center(&f.f, kFormat, kScaling, {});
    EXPECT_THROW(center.SetValue(0.0f), Exceptions::MustBeGreater);
    EXPECT_NO_THROW(center.SetValue(90000.0f));
    EXPECT_THROW(center.SetValue(90000.5f), Exceptions::MustBeLessOrEq);

    ParamDstFrequency freq(&f.d, kFormat, kScaling);
    EXPECT_NO_THROW(freq.SetValue(0.1));
    EXPECT_THROW(freq.SetValue(0.05), Exceptions::MustBeGreaterOrEq);
    EXPECT_THROW(freq.SetValue(2000.5), Exceptions::MustBeLessOrEq);
    EXPECT_NO_THROW(freq.SetValue(0.0));

    ParamDstFsTolm tolm(&f.f, kFormat, kScaling, 0);
    EXPECT_THROW(tolm.SetValue(1000.0f), Exceptions::InvalidValue);

    ParamDstTrigControl unavailable(&f.b, 0);
    f.b = false;
    EXPECT_THROW(unavailable.SetValue(true), Exceptions::InvalidValue);
    EXPECT_FALSE(unavailable.IsVisible());
}

TEST(CatalogueTest, CaptionsThatFollowTheSettings) {
    Fields f;
    ParamDstBandsPerInterval bands(&f.u, &f.interval);
    EXPECT_EQ(bands.GetCaption(), "Bands per Octave");
    f.interval = DensityInterval::Decade;
    EXPECT_EQ(bands.GetCaption(), "Bands per Decade");
    f.interval = DensityInterval(3);
    EXPECT_EQ(bands.GetCaption(), "Bands per Interval");
    ParamDstBandsPerInterval noInterval(&f.u, nullptr);
    EXPECT_EQ(noInterval.GetCaption(), "Bands per Interval");

    ParamDstDurationSeconds duration(&f.u);
    f.u = 3601;
    EXPECT_EQ(duration.GetCaption(), "Duration [hh:mm:ss]");
    EXPECT_EQ(duration.GetValueText(), "01:00:01");
    duration.SetText("2:30");
    EXPECT_EQ(f.u, 9000u);
    EXPECT_EQ(duration.GetStoredText(), "02:30");
    EXPECT_THROW(duration.SetText("1:x"), Exceptions::InvalidText);
    EXPECT_THROW(duration.SetText("1193047"), Exceptions::InvalidText);  // beyond 32 bits
    EXPECT_EQ(f.u, 9000u);

    ParamDstFrequency freq(&f.d, kFormat, kScaling);
    f.d = 50.0;
    EXPECT_EQ(freq.GetCaption(), "Frequency [Hz]");
}

TEST(CatalogueTest, SectionsBindTheCaptions) {
    EXPECT_EQ(texts::MeasDlg.SamplingFreq, "Sampling Freq");
    EXPECT_EQ(texts::MeasDlg.SourceID, "Source ID");
    EXPECT_EQ(texts::MeasDlg.EditMeasurement, "Edit Measurement");
    const TextEntry* fminNone = texts::MeasDlg.FindEntry("FminNone");
    ASSERT_TRUE(fminNone);
    EXPECT_EQ(*fminNone->member, "none");

    // A translated member shows through the parameter's caption.
    Fields f;
    ParamDstMachineId id(&f.u);
    texts::MeasDlg.MachineId = "Maschinen-ID";
    EXPECT_EQ(id.GetCaption(), "Maschinen-ID");
    texts::MeasDlg.ResetToDefaults();
    EXPECT_EQ(id.GetCaption(), "Machine Id");

    ParamDstVelLimitsMultiplier vel(&f.f, kFormat);
    texts::KorimDlg.VelLimitsMultiplier = "x";
    EXPECT_EQ(vel.GetCaption(), "x");
    texts::KorimDlg.ResetToDefaults();
}

} // namespace
} // namespace k2200
