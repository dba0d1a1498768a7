/*
 * Checks the short names and notes that parameters supply beside their value, and some limits and
 * visibility rules that go with them. One table compares the short name of a parameter from each
 * row; the single tests change a bound variable and ask again, since names and notes are worked
 * out from the current state. Notes often draw on a provider function that supplies a measured or
 * computed figure. The last test stores words that stand for zero and reads them back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/exceptions/Text.h"
#include "core/params/catalogue/ParamDstChannels.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstDataType.h"
#include "core/params/catalogue/ParamDstEnums.h"
#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/params/catalogue/ParamDstReals.h"
#include "core/params/catalogue/ParamDstResolution.h"
#include "core/params/catalogue/ParamDstTiming.h"
#include "core/params/catalogue/ParamDstUnits.h"

namespace k2200 {
namespace {

const std::string kHz = "Hz";
const UnitScaling kScaling{1.0f, 0, &kHz, 0};
// Expected texts such as "12.5" and "400 Hz" depend on this default format together with the
// factor 1 above.
const NumberFormat kFormat{};

// Fields the parameters of one case are bound to.
struct Fields {
    float f = 100.0f;
    double d = 0.0;
    int32_t i = 1600;
    // Separate from the other integer because a sampling frequency and a line count need different
    // valid values.
    int32_t fs = 65536;
    uint32_t u = 4;
    uint8_t b = 0;
    Unit unit;
    DetectTypes detect = DetectTypes::Rms;
    Component component = Component::AcDc;
    DataType type = DataType::Wideband;
};

struct HintCase {
    const char* name;
    // Binds to the fields passed in and returns a shared pointer, the form in which parameters are
    // also handed to one another.
    std::function<ParamPtr(Fields&)> make;
    // Not unique: the four highpass variants all answer "Bmin", so a short name identifies a role
    // within one description and not a class.
    const char* hint;
};

// The short names by which cell descriptions pick their parameters.
const HintCase kHints[] = {
    {"highpass", [](Fields& f) { return std::make_shared<ParamDstHighpass>(&f.f, kFormat, kScaling, 0, nullptr); }, "Bmin"},
    {"highpass env", [](Fields& f) { return std::make_shared<ParamDstHighpassEnv>(&f.f, kFormat, kScaling, 0, nullptr); }, "Bmin"},
    {"highpass tolm", [](Fields& f) { return std::make_shared<ParamDstHighpassTolm>(&f.f, kFormat, kScaling, 0, nullptr); }, "Bmin"},
    {"highpass vfd", [](Fields& f) { return std::make_shared<ParamDstHighpassVfdBearing>(&f.f, kFormat, kScaling, 0, 500u); }, "Bmin"},
    {"acc fmin", [](Fields& f) { return std::make_shared<ParamDstAccFmin>(&f.f, kFormat, kScaling, 0, nullptr); }, ""},
    {"vel fmin", [](Fields& f) { return std::make_shared<ParamDstVelFmin>(&f.f, kFormat, kScaling, 0, nullptr); }, ""},
    {"lowpass", [](Fields& f) { return std::make_shared<ParamDstLowpass>(&f.f, kFormat, kScaling, 0, nullptr, 0); }, "Bmax"},
    {"lowpass ordspec", [](Fields& f) { return std::make_shared<ParamDstLowpassOrdSpec>(&f.f, kFormat, kScaling, 0, SpeedUnit{}, nullptr, 1); }, "Bmax"},
    {"lowpass env", [](Fields& f) { return std::make_shared<ParamDstLowpassEnv>(&f.f, kFormat, kScaling, 0, nullptr, nullptr, 0, nullptr); }, "Bmax"},
    {"lowpass vfd", [](Fields& f) { return std::make_shared<ParamDstLowpassVfdBearing>(&f.f, kFormat, kScaling, 0, nullptr, nullptr, 500u); }, "Bmax"},
    {"range", [](Fields& f) { return std::make_shared<ParamDstRange>(&f.f, kFormat, kScaling, 0, nullptr, nullptr, nullptr); }, "Bmax"},
    {"range tolerant", [](Fields& f) { return std::make_shared<ParamDstRangeTolerateUser>(&f.f, kFormat, kScaling, 0, nullptr, nullptr, nullptr); }, "Bmax"},
    {"range env", [](Fields& f) { return std::make_shared<ParamDstRangeEnv>(&f.f, kFormat, kScaling, 0, nullptr); }, "R"},
    {"fs", [](Fields& f) { return std::make_shared<ParamDstFs>(&f.f, kFormat, kScaling, 1, nullptr); }, "FS"},
    {"fs tolm", [](Fields& f) { return std::make_shared<ParamDstFsTolm>(&f.f, kFormat, kScaling, 0u); }, "TOLM FS"},
    {"fs record", [](Fields& f) { return std::make_shared<ParamDstFsRecord>(&f.fs, kFormat, kScaling); }, ""},
    {"center", [](Fields& f) { return std::make_shared<ParamDstCenterFreq>(&f.f, kFormat, kScaling, nullptr); }, "FC"},
    {"lines", [](Fields& f) { return std::make_shared<ParamDstLines>(&f.i, LinesMode{}, nullptr); }, "L"},
    {"lines ordspec", [](Fields& f) { return std::make_shared<ParamDstLinesOrdSpec>(&f.i); }, "L"},
    {"samples", [](Fields& f) { return std::make_shared<ParamDstNumSamples>(&f.i, SamplesMode{}, nullptr); }, "NS"},
    {"averages", [](Fields& f) { return std::make_shared<ParamDstNumAvg>(&f.u, AveragesMode{}, nullptr); }, ""},
    {"order", [](Fields& f) { return std::make_shared<ParamDstOrder>(&f.f, kFormat, nullptr); }, "order"},
    {"unit", [](Fields& f) { return std::make_shared<ParamDstUnit>(&f.unit, UnitParamSpec{}); }, "eu"},
    {"channel", [](Fields& f) { return std::make_shared<ParamDstChannel>(&f.b, ChannelConditions{}, nullptr, nullptr, nullptr, nullptr, 0); }, "ch"},
    {"detect", [](Fields& f) { return std::make_shared<ParamDstDetectType>(&f.detect); }, "detect"},
    {"component", [](Fields& f) { return std::make_shared<ParamDstComponent>(&f.component, nullptr); }, "component"},
    {"type", [](Fields& f) { return std::make_shared<ParamDstDataType>(&f.type, DataTypeSelection{3, "", 0}); }, "type"},
};

TEST(ShortNamesTest, EveryDescribedParameterHasItsShortName) {
    for (const HintCase& c : kHints) {
        SCOPED_TRACE(c.name);
        Fields fields;
        // The parameter is a temporary that ends with this statement, before the fields it points
        // to.
        EXPECT_EQ(c.make(fields)->GetHint(), c.hint);
    }
}

TEST(ShortNamesTest, FrequencyAndSamplesFollowTheirMode) {
    Fields f;
    ParamDstFrequency frequency(&f.d, kFormat, kScaling);
    EXPECT_EQ(frequency.GetHint(), "");  // the speed is the reference
    // Writing the bound variable is enough to change the short name, because it is chosen at each
    // call and not fixed in the constructor.
    f.d = 50.0;
    EXPECT_EQ(frequency.GetHint(), "f");

    bool byRevolutions = true;
    // Here the full spectrum setting switches the sample count to revolutions. The flag is flipped
    // directly below, so only the short name follows; the count in the field is not rewritten as
    // it would be through SetValue.
    auto revolutions = std::make_shared<ParamDstFullSpectrum>(&byRevolutions, 1);
    ParamDstNumSamples samples(&f.i, SamplesMode{}, revolutions);
    EXPECT_EQ(samples.GetHint(), "T");
    byRevolutions = false;
    EXPECT_EQ(samples.GetHint(), "NS");
}

TEST(NotesTest, SamplingFrequencyRanges) {
    float tolmFs = 1024.0f;
    ParamDstFsTolm shown(&tolmFs, kFormat, kScaling, 1u);
    // The usable range is the sampling frequency divided by 2.56: 1024 / 2.56 = 400. The last
    // constructor argument decides whether the note is given.
    EXPECT_EQ(shown.GetNote(), "Range = 400 Hz");
    ParamDstFsTolm hidden(&tolmFs, kFormat, kScaling, 0u);
    EXPECT_EQ(hidden.GetNote(), "");

    int32_t recordFs = 65536;
    ParamDstFsRecord record(&recordFs, kFormat, kScaling);
    // The same ratio applies to the integer field: 65536 / 2.56 = 25600, and 2048 / 2.56 = 800
    // after the change below.
    EXPECT_EQ(record.GetNote(), "Frequency Range = 25600 Hz");
    recordFs = 2048;
    EXPECT_EQ(record.GetNote(), "Frequency Range = 800 Hz");
}

TEST(NotesTest, CenterFrequencyNamesTheNearestPossible) {
    float centre = 6400.0f;
    double realised = 6400.0;
    // The lambda captures by reference, so changing realised later changes what the parameter is
    // told.
    ParamDstCenterFreq p(&centre, kFormat, kScaling, [&] { return realised; });
    EXPECT_EQ(p.GetNote(), "");
    realised = 6250.0;
    // The note appears once the realised frequency differs from the one set. The expected number
    // is built with the parameter's own formatting, so the test does not fix the digits.
    EXPECT_EQ(p.GetNote(), "nearest possible = " + p.FormatValue(6250.0f) + " Hz");
    // A null provider is allowed. It has to be tested before use, because calling an empty
    // std::function throws.
    ParamDstCenterFreq noProvider(&centre, kFormat, kScaling, nullptr);
    EXPECT_EQ(noProvider.GetNote(), "");
}

TEST(NotesTest, FrequencyZeroIsTheSpeed) {
    double frequency = 0.0;
    ParamDstFrequency p(&frequency, kFormat, kScaling);
    EXPECT_EQ(p.GetValueText(), "speed");
    // While the value reads as a word the caption carries no unit, though each choice asked for
    // its own caption does.
    EXPECT_EQ(p.GetCaption(), "Frequency");
    ChoiceList choices = p.GetChoices();
    ASSERT_EQ(choices.size(), 2u);
    // Every choice reads with the unit, the speed choice too.
    EXPECT_EQ(p.GetCaptionFor(*choices[0]), "Frequency [Hz]");
    EXPECT_EQ(p.GetCaptionFor(*choices[1]), "Frequency [Hz]");
    EXPECT_EQ(p.FormatVariable(*choices[0]), "speed");
    p.SetValue(12.5);
    EXPECT_EQ(p.GetValueText(), "12.5");
}

TEST(NotesTest, UserUnitIsNoted) {
    Unit unit(8, 4);
    UnitParamSpec spec;
    spec.unitsType = 5;
    ParamDstUnit p(&unit, spec);
    EXPECT_EQ(p.GetNote(), "");
    // Replaces the unit in place, and the parameter sees it through its pointer. The text is set
    // afterwards because the assignment replaces the whole object.
    unit = Unit(kUnitUser, 4);
    unit.SetUser("bar");
    EXPECT_EQ(p.GetNote(), "user");
}

TEST(NotesTest, BandsPerIntervalFromOneToAThousand) {
    uint32_t bands = 5;
    DensityInterval interval = DensityInterval::Octave;
    // Takes the interval by address as well, so both variables must outlive the parameter.
    ParamDstBandsPerInterval p(&bands, &interval);
    EXPECT_THROW(p.SetValue(0), Exceptions::MustBeGreaterOrEq);
    EXPECT_NO_THROW(p.SetValue(1000));
    EXPECT_THROW(p.SetValue(1001), Exceptions::MustBeLessOrEq);
    EXPECT_EQ(bands, 1000u);
    // Written directly, because SetValue refuses zero.
    bands = 0;
    EXPECT_THROW(p.CheckCurrent(), Exceptions::MustBeGreaterOrEq);
    p.Fix();
    // Fix restores 5 rather than moving zero to the nearest allowed value, which would be 1.
    EXPECT_EQ(bands, 5u);
}

TEST(NotesTest, PretriggerShownWhileTheRecordingWaitsForATrigger) {
    QR7_RecorderTrigger start = QR7_RecorderTrigger::Freerun;
    auto startParam = std::make_shared<ParamDstStartOfRec>(&start);
    float pretrigger = 0.0f;
    int32_t unit = 0;
    // Visibility depends on the start parameter alone: the pretrigger time and its unit stay the
    // same throughout the test.
    ParamDstPretrig p(&pretrigger, kFormat, &unit, startParam);
    EXPECT_FALSE(p.IsVisible());
    startParam->SetValue(QR7_RecorderTrigger::External);
    EXPECT_TRUE(p.IsVisible());
    startParam->SetValue(QR7_RecorderTrigger::Amplitude);
    EXPECT_TRUE(p.IsVisible());
}

// The note says the time the free bytes give at the recording's own rate, to
// the second; a longer length is cut to whole minutes: 600 MB a minute, or
// less where the recording's own rate fills the space sooner.
TEST(NotesTest, RecordLengthShowsTheLengthTheSpaceAllows) {
    // Recording time is counted in units of 100 nanoseconds.
    constexpr int64_t kTicksPerSecond = 10000000;
    // The first row has 5567.7 seconds: the fraction is dropped and 5567 = 1 x 3600 + 32 x 60 +
    // 47. Its 55677 MB / 600 = 92.8 gives 92 minutes. In the second row 49000 / 600 = 81.7 gives
    // 81, far less than the 66 hours noted. In the third 1830 seconds are 30.5 minutes, fewer than
    // 81, so 30 wins. Hours are padded to two digits, minutes and seconds are not.
    const struct {
        // Free bytes first, then the recording time in ticks. Negative figures are shown and used
        // as zero, as the last row expects.
        RecordSpace space;
        const char* note;
        float cut;  // minutes a length of 1e6 minutes is cut to
    } cases[] = {
        // 92.8 minutes at 10 MB a second: the seconds are said too.
        {{55677000000, 5567 * kTicksPerSecond + 7000000}, "Available space: 55677 MB / 01:32:47", 92.0f},
        // 49 GB: 66 h at the recording's rate, though cut to 81 minutes at 600 MB.
        {{49000000000, 66 * 3600 * kTicksPerSecond}, "Available space: 49000 MB / 66:0:0", 81.0f},
        // The recording's own rate fills it in 30.5 minutes.
        {{49000000000, 1830 * kTicksPerSecond}, "Available space: 49000 MB / 00:30:30", 30.0f},
        // No recording time known: no time said, the fixed rate alone cuts.
        {{6000000000000, 0}, "Available space: 6000000 MB / 00:0:0", 10000.0f},
        {{123456789, 37259000000}, "Available space: 123 MB / 01:2:5", 0.0f},
        {{-1, -1}, "Available space: 0 MB / 00:0:0", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        float minutes = 1.0f;
        int32_t unit = 0;
        // The space is obtained through a function, so the parameter can ask for the current
        // figure instead of keeping one from construction.
        ParamDstRecordLength p(&minutes, kFormat, &unit, [&] { return c.space; });
        EXPECT_EQ(p.GetNote(), c.note);
        // Unlike an ordinary refusal, this exception comes with a changed field: the length has
        // already been cut to what fits, and the exception tells the user so. A caller must not
        // assume the old value is still there.
        EXPECT_THROW(p.SetValue(1e6f), Exceptions::Text);
        EXPECT_EQ(minutes, c.cut);
    }
    float minutes = 1.0f;
    int32_t unit = 0;
    ParamDstRecordLength none(&minutes, kFormat, &unit, nullptr);
    EXPECT_EQ(none.GetNote(), "");
}

} // namespace
} // namespace k2200

namespace k2200 {
namespace {

// A value stored as its word ("none", "by fmax", "speed", "manually stopped")
// must read back from a settings file.
TEST(NotesTest, ZeroWordsReadBack) {
    // Moving the field and testing it are functions of the row, because the parameters are bound
    // to different members, a float or a double.
    struct Case {
        const char* word;
        std::function<ParamPtr(Fields&)> make;
        std::function<void(Fields&)> nonZero;
        std::function<bool(const Fields&)> isZero;
    };
    const Case cases[] = {
        {"none", [](Fields& f) { return std::make_shared<ParamDstHighpass>(&f.f, kFormat, kScaling, 0, nullptr); },
         [](Fields& f) { f.f = 10.0f; }, [](const Fields& f) { return f.f == 0.0f; }},
        {"by fmax", [](Fields& f) { return std::make_shared<ParamDstFs>(&f.f, kFormat, kScaling, 1, nullptr); },
         [](Fields& f) { f.f = 8192.0f; }, [](const Fields& f) { return f.f == 0.0f; }},
        {"speed", [](Fields& f) { return std::make_shared<ParamDstFrequency>(&f.d, kFormat, kScaling); },
         [](Fields& f) { f.d = 50.0; }, [](const Fields& f) { return f.d == 0.0; }},
        {"manually stopped",
         [](Fields& f) { return std::make_shared<ParamDstRecordLength>(&f.f, kFormat, nullptr, nullptr); },
         [](Fields& f) { f.f = 5.0f; }, [](const Fields& f) { return f.f == 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Fields fields;
        // Both members start at zero, since either may be the one the row's parameter uses.
        fields.f = 0.0f;
        fields.d = 0.0;
        ParamPtr p = c.make(fields);
        const std::string stored = p->GetStoredText();
        EXPECT_EQ(stored, c.word);
        // Moves the field away from zero first; otherwise a SetStoredText that did nothing would
        // pass the test.
        c.nonZero(fields);
        // The word is accepted here because the parameter stores its display text. A frequency
        // switched by StoreInHertz refuses "none" and stores zero as a number.
        EXPECT_NO_THROW(p->SetStoredText(stored));
        EXPECT_TRUE(c.isZero(fields));
    }
}

} // namespace
} // namespace k2200
