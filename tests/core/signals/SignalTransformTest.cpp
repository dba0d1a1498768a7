/*
 * Checks the transforms that sit between signal views and derive new data from a source: amplitude
 * and phase, unit conversion, phase turning, swapping and display scaling. A test fills source
 * views, builds a transform on them, sets a target unit and reads the result view with
 * UpdateAndRead, which brings the data up to date first. Where nothing has to be converted, the
 * result must be the source's own vector, so many checks compare addresses and not values.
 * Transforms can also depend on one another: phase and swap follow the state of an amplitude
 * transform.
 */
#include "core/numeric/NumericHelpers.h"
#include "core/signals/TransformAmplDisplayUnit.h"
#include "core/signals/TransformAmplPhase.h"
#include "core/signals/TransformAmplViewUnit.h"
#include "core/signals/TransformFrfViewUnit.h"
#include "core/signals/TransformPhaseViewUnit.h"
#include "core/signals/TransformRealImag.h"
#include "core/signals/TransformSwapSignals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <typeinfo>
#include <vector>

namespace {

using namespace k2200;
using V = std::vector<double>;

constexpr double kTwoPi = 6.283185307179586;

TEST(SignalTransform, ComputedChannelBookkeeping) {
    // Prepare and Compute are left empty because only the bookkeeping of the base class is under
    // test.
    struct Probe : SignalTransform {
        void Prepare() override {}
        void Compute(int32_t) override {}
    } t;
    EXPECT_TRUE(t.IsUnprepared());
    EXPECT_TRUE(t.NoneComputed());
    EXPECT_TRUE(t.IsPending(3));
    t.MarkComputed(3);
    EXPECT_FALSE(t.IsUnprepared());
    EXPECT_FALSE(t.IsPending(3));
    EXPECT_FALSE(t.NoneComputed());
    // Taking back the only computed channel leaves none computed, just as at the start.
    t.MarkPending(3);
    EXPECT_TRUE(t.IsPending(3));
    EXPECT_TRUE(t.NoneComputed());
    t.MarkComputed(1);
    t.ClearComputed();
    EXPECT_TRUE(t.IsPending(1));
    // ClearComputed drops the results but the transform still counts as prepared; only Reset takes
    // it back to the unprepared state.
    EXPECT_FALSE(t.IsUnprepared());
    t.Reset();
    EXPECT_TRUE(t.IsUnprepared());
    // The probe creates no views, so both are null.
    EXPECT_EQ(t.FirstView(), nullptr);
    EXPECT_EQ(t.SecondView(), nullptr);
}

TEST(TransformAmplPhase, AmplitudeAndPhaseAndBack) {
    SignalView re("re", nullptr), im("im", nullptr);
    re.SetUnit(SignalUnitCommon::Make(kMPerS2));
    re.Writable(0) = {3, 0, -2};
    im.Writable(0) = {4, 1, 0};
    // Nothing is computed yet; the views fill when they are read further down.
    TransformAmplPhase ap(&re, &im);
    SignalView& a = *ap.AmplitudeView();
    SignalView& p = *ap.PhaseView();
    EXPECT_EQ(a.Name(), "A");
    EXPECT_EQ(p.Name(), "P");
    // typeid compares the exact dynamic type. The amplitude gets its own kind of characteristics
    // even though its parts were created without any, and the phase gets the common kind.
    EXPECT_EQ(typeid(*a.Characteristics(0)), typeid(SignalCharacteristicsAmpl));
    EXPECT_EQ(typeid(*p.Characteristics(0)), typeid(SignalCharacteristicsCommon));
    EXPECT_EQ(a.Unit()->GetUnit(), kMPerS2);  // the amplitude keeps the unit of its parts
    EXPECT_EQ(p.Unit(), signal_unit_degree());

    // Point by point: (3, 4) gives 5 at 53.13 degrees, (0, 1) gives 1 at 90, and (-2, 0) gives 2
    // at 180.
    EXPECT_EQ(a.UpdateAndRead(0), (V{5, 1, 2}));
    const V& phase = p.UpdateAndRead(0);
    EXPECT_DOUBLE_EQ(phase[0], 53.13010235415598);
    EXPECT_EQ(phase[1], 90.0);
    EXPECT_EQ(phase[2], 180.0);

    // Built on the result views and not on the original parts, so reading it pulls data through
    // two transforms in a row.
    TransformRealImag ri(&a, &p);
    EXPECT_EQ(ri.RealView()->Name(), "Re");
    EXPECT_EQ(ri.ImagView()->Name(), "Im");
    const V& r = ri.RealView()->UpdateAndRead(0);
    const V& i = ri.ImagView()->UpdateAndRead(0);
    const V wantRe = {3, 0, -2}, wantIm = {4, 1, 0};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(r[k], wantRe[k], 1e-12) << k;
        EXPECT_NEAR(i[k], wantIm[k], 1e-12) << k;
    }

    // A change of a part reaches both results and the round trip.
    im.Replace(0) = {0, 0, 2};
    // The last point is now (-2, 2), with the magnitude sqrt(4 + 4) = 2 * sqrt(2).
    EXPECT_EQ(a.UpdateAndRead(0), (V{3, 0, 2 * std::sqrt(2.0)}));
    EXPECT_NEAR(ri.ImagView()->UpdateAndRead(0)[2], 2, 1e-12);
}

TEST(TransformAmplPhase, PartsOfDifferentLengths) {
    SignalView re("re", nullptr), im("im", nullptr);
    re.Writable(0) = {3, 3, 3};
    im.Writable(0) = {4};
    TransformAmplPhase ap(&re, &im);
    // Only the first pair exists in both parts: 3 and 4 give 5.
    EXPECT_EQ(ap.AmplitudeView()->UpdateAndRead(0), V{5});
    EXPECT_EQ(ap.PhaseView()->UpdateAndRead(0).size(), 1u);
}

TEST(TransformAmplViewUnit, SharesEqualUnitsAndConvertsOthers) {
    SignalView root("velocity", std::make_shared<SignalCharacteristicsAmpl>());
    root.SetUnit(SignalUnitCommon::Make(kMPerS));
    root.Writable(0) = {0.001, 0.002};
    TransformAmplViewUnit t(&root);
    SignalView& view = *t.ResultView();

    t.SetTargetUnit(SignalUnitCommon::Make(kMPerS));
    // Equal addresses prove that the view hands out the source's vector, even though the target is
    // a separate unit object.
    EXPECT_EQ(&view.UpdateAndRead(0), &root.Samples(0));  // no copy
    EXPECT_FALSE(view.HoldsOwnData());
    EXPECT_TRUE(t.IsIdentity());

    t.SetTargetUnit(SignalUnitCommon::Make(kMmPerS));
    const V& mm = view.UpdateAndRead(0);
    EXPECT_NE(&mm, &root.Samples(0));
    EXPECT_DOUBLE_EQ(mm[0], 1.0);
    EXPECT_DOUBLE_EQ(mm[1], 2.0);
    // 1 m/s is 1000 mm/s, so 0.001 becomes 1 and 0.002 becomes 2.
    EXPECT_DOUBLE_EQ(t.Factor(), 1000.0);
    EXPECT_EQ(typeid(*view.Characteristics(0)), typeid(SignalCharacteristicsAmpl));
    // Converted data needs characteristics of its own, of the same type as the source's but not
    // the same object.
    EXPECT_NE(view.Characteristics(0), root.Characteristics(0));

    // Back to the source's unit: shared again.
    t.SetTargetUnit(SignalUnitCommon::Make(kMPerS));
    EXPECT_EQ(&view.UpdateAndRead(0), &root.Samples(0));
}

TEST(TransformAmplViewUnit, OffsetsNonConvertibleUnitsAndOrders) {
    SignalView root("t", nullptr);
    root.SetUnit(SignalUnitCommon::Make(kDegC));
    root.Writable(0) = {0, 100};
    TransformAmplViewUnit t(&root);
    t.SetTargetUnit(SignalUnitCommon::Make(kDegF));
    const V& f = t.ResultView()->UpdateAndRead(0);
    // The conversion uses both parts, factor 1.8 and offset 32: 0 gives 32 and 100 gives 180 + 32
    // = 212.
    EXPECT_NEAR(f[0], 32, 1e-9);
    EXPECT_NEAR(f[1], 212, 1e-9);
    EXPECT_NEAR(t.Offset(), 32, 1e-9);

    // Units of different quantities do not convert: the result shows the source.
    t.SetTargetUnit(SignalUnitCommon::Make(kMm));
    EXPECT_EQ(&t.ResultView()->UpdateAndRead(0), &root.Samples(0));

    // An order set by the owner integrates over the abscissa.
    SignalView acc("acc", nullptr);
    acc.SetUnit(SignalUnitCommon::Make(kMPerS2));
    acc.SetAbscissa(SignalAbscissa::Make(1, 1));
    acc.Writable(0) = {kTwoPi, kTwoPi};
    TransformAmplViewUnit v(&acc);
    v.SetTargetUnit(SignalUnitCommon::Make(Unit(kUnitMeterPerSecond2, 5)));
    EXPECT_EQ(v.GetOrder(), 0);
    // Before this call the order is 0. The samples are 2 pi at 1 Hz and 2 Hz, so dividing by omega
    // leaves 1 and 0.5, and the unit factor of 1000 makes them 1000 and 500.
    v.SetOrder(1);
    EXPECT_EQ(v.GetOrder(), 1);
    const V& out = v.ResultView()->UpdateAndRead(0);
    EXPECT_NEAR(out[0], 1000.0, 1e-9);
    EXPECT_NEAR(out[1], 500.0, 1e-9);
}

TEST(TransformFrfViewUnit, InversionAndIntegration) {
    SignalView root("frf", std::make_shared<SignalCharacteristicsAmpl>());
    // The first unit is the one divided by, the second the one on top.
    root.SetUnit(SignalUnitFrf::Make(kNewton, kMPerS2));  // m/s^2 per N
    root.SetAbscissa(SignalAbscissa::Make(1, 1));         // 1 Hz, 2 Hz, ...
    root.Writable(0) = {2, 0, 4, 1e-19};
    TransformFrfViewUnit t(&root);

    // N per m/s^2: inverted.
    t.SetTargetUnit(SignalUnitFrf::Make(kMPerS2, kNewton));
    EXPECT_TRUE(t.IsInverted());
    EXPECT_EQ(t.GetOrder(), 0);
    EXPECT_EQ(t.Factor(), 1.0);
    // Inverting takes the reciprocal of each sample. 0 and 1e-19 are too small for that and become
    // 0.
    EXPECT_EQ(t.ResultView()->UpdateAndRead(0), (V{0.5, 0, 0.25, 0}));

    // m/s per N: integrated once.
    t.SetTargetUnit(SignalUnitFrf::Make(kNewton, kMPerS));
    EXPECT_FALSE(t.IsInverted());
    // The order follows from the units alone here: going from m/s^2 to m/s is one integration. The
    // samples lie at 1, 2, 3 Hz and so on, so the third one is divided by 3 * 2 pi.
    EXPECT_EQ(t.GetOrder(), 1);
    const V& v = t.ResultView()->UpdateAndRead(0);
    EXPECT_DOUBLE_EQ(v[0], 2 / kTwoPi);
    EXPECT_DOUBLE_EQ(v[2], 4 / (3 * kTwoPi));

    // mm/s per kN: factors of both sides.
    t.SetTargetUnit(SignalUnitFrf::Make(Unit(kUnitNewton, 3), kMmPerS));
    EXPECT_DOUBLE_EQ(t.ResultView()->UpdateAndRead(0)[0], 2e6 / kTwoPi);
    // m/s to mm/s contributes 1000 and per N to per kN another 1000. The first sample becomes 2 *
    // 1e6 / (2 pi * 1 Hz).
    EXPECT_DOUBLE_EQ(t.Factor(), 1000.0 * 1000.0);

    // Equal units: the source's data.
    t.SetTargetUnit(SignalUnitFrf::Make(kNewton, kMPerS2));
    // The earlier inversion and integration must leave no trace once the units match again.
    EXPECT_EQ(&t.ResultView()->UpdateAndRead(0), &root.Samples(0));
    EXPECT_FALSE(t.IsInverted());
}

TEST(TransformPhaseViewUnit, FollowsTheAmplitudeConversion) {
    SignalView amp("frf", nullptr), ph("phase", nullptr);
    amp.SetUnit(SignalUnitFrf::Make(kNewton, kMPerS2));
    amp.Writable(0) = {1, 1, 1, 1};
    ph.SetUnit(signal_unit_degree());
    ph.Writable(0) = {120, -90, DBL_MAX, 180};
    TransformFrfViewUnit amplitude(&amp);
    // The phase transform takes order and inversion from the amplitude transform it is given, so
    // that one has to outlive it. The amplitude result itself is not read in this test.
    TransformPhaseViewUnit phase(&ph, &amplitude);
    SignalView& out = *phase.ResultView();

    // Nothing to turn: the source's phases themselves.
    EXPECT_EQ(&out.UpdateAndRead(0), &ph.Samples(0));
    EXPECT_EQ(out.Unit(), signal_unit_degree());

    struct Case {
        const char* name;
        SignalUnitPtr target;
        bool convention, range360;
        V want;
    };
    // One order turns the phase by +90 degrees with the convention and by -90 without it, and the
    // sum is wrapped into the range: 120 + 90 = 210 becomes -150, and -90 - 90 = -180 becomes 180.
    // Two orders turn by 180, so in the range 0-360 the 180 becomes 360 and then 0. Inversion
    // changes the sign, which takes 120 to -120, or 240 in the range 0-360. DBL_MAX marks a
    // missing phase and passes through unchanged.
    const Case cases[] = {
        {"order 1 with the convention", SignalUnitFrf::Make(kNewton, kMPerS), true, false, {-150, 0, DBL_MAX, -90}},
        {"order 1 without it", SignalUnitFrf::Make(kNewton, kMPerS), false, false, {30, 180, DBL_MAX, 90}},
        {"order 2, range 0-360", SignalUnitFrf::Make(kNewton, kMeter), true, true, {300, 90, DBL_MAX, 0}},
        {"inverted", SignalUnitFrf::Make(kMPerS2, kNewton), true, false, {-120, 90, DBL_MAX, 180}},
        {"inverted, range 0-360", SignalUnitFrf::Make(kMPerS2, kNewton), true, true, {240, 90, DBL_MAX, 180}},
        {"range 0-360 alone", SignalUnitFrf::Make(kNewton, kMPerS2), true, true, {120, 270, DBL_MAX, 180}},
    };
    for (const Case& c : cases) {
        amplitude.SetTargetUnit(c.target);
        phase.SetConvention(c.convention);
        phase.SetRange360(c.range360);
        const V& got = out.UpdateAndRead(0);
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-9) << c.name << " " << i;
        // Even the row that only changes the range rewrites values, so it needs a vector of its
        // own.
        EXPECT_TRUE(out.HoldsOwnData()) << c.name;
    }

    // Back to no turn and range (-180, 180]: shows the source again.
    amplitude.SetTargetUnit(SignalUnitFrf::Make(kNewton, kMPerS2));
    // The convention is still switched on from the last row. With order 0 there is nothing for it
    // to turn, so the data can be shared again.
    phase.SetRange360(false);
    EXPECT_EQ(&out.UpdateAndRead(0), &ph.Samples(0));
    EXPECT_EQ(phase.Shift(), 0.0);
}

TEST(TransformSwapSignals, ExchangesExcitationAndResponseWhenInverted) {
    SignalView frf("frf", nullptr), x("excitation", nullptr), y("response", nullptr);
    frf.SetUnit(SignalUnitFrf::Make(kNewton, kMPerS2));
    frf.Writable(0) = {2};
    x.Writable(0) = {1};
    y.Writable(0) = {9};
    TransformFrfViewUnit amplitude(&frf);
    // Like the phase transform, this one watches whether the amplitude transform is inverted.
    TransformSwapSignals swap(&x, &y, &amplitude);
    SignalView& first = *swap.FirstView();
    SignalView& second = *swap.SecondView();
    EXPECT_EQ(first.UpdateAndRead(0), V{1});
    EXPECT_EQ(second.UpdateAndRead(0), V{9});

    amplitude.SetTargetUnit(SignalUnitFrf::Make(kMPerS2, kNewton));
    EXPECT_EQ(first.UpdateAndRead(0), V{9});
    EXPECT_EQ(second.UpdateAndRead(0), V{1});
    // The exchange changes which view first reads from, so y is now its source.
    EXPECT_EQ(first.Source(), &y);

    // A new response reaches the view that shows it.
    y.Replace(0) = {7};
    EXPECT_EQ(first.UpdateAndRead(0), V{7});

    amplitude.SetTargetUnit(SignalUnitFrf::Make(kNewton, kMPerS2));
    EXPECT_EQ(first.UpdateAndRead(0), V{1});
    EXPECT_EQ(second.UpdateAndRead(0), V{7});
}

TEST(TransformAmplDisplayUnit, DetectionAndDecibels) {
    SignalView rms("rms", std::make_shared<SignalCharacteristicsAmpl>());
    rms.SetUnit(SignalUnitAmpl::Make(kMPerS2, kDetectRms));
    rms.Writable(0) = {1e-3, 0, 2};
    TransformAmplDisplayUnit t(&rms);
    SignalView& view = *t.ResultView();

    struct Case {
        const char* name;
        SignalUnitPtr target;
        V want;
        double maxAbs;
    };
    const double root2 = std::sqrt(2.0);
    // From RMS a peak is larger by sqrt(2) and a peak to peak value by 2 * sqrt(2). For decibels
    // the value is divided by the reference first: 1e-3 / 1e-6 = 1000 gives 60 dB. A sample of 0
    // has no level and becomes DBL_MAX. The last row applies the detection factor before the
    // logarithm.
    const Case cases[] = {
        {"peak", SignalUnitAmpl::Make(kMPerS2, kDetectPeak), {1e-3 * root2, 0, 2 * root2}, 2 * root2},
        {"peak to peak", SignalUnitAmpl::Make(kMPerS2, kDetectPeakToPeak), {2e-3 * root2, 0, 4 * root2}, 4 * root2},
        {"dB re 1e-6", SignalUnitAmpl::Make(kMPerS2, 0, SignalUnit::kScaleDb, 1e-6),
         {60, DBL_MAX, 20 * std::log10(2e6)}, 20 * std::log10(2e6)},
        {"peak in dB re 1", SignalUnitAmpl::Make(kMPerS2, kDetectPeak, SignalUnit::kScaleDb, 1.0),
         {20 * std::log10(1e-3 * root2), DBL_MAX, 20 * std::log10(2 * root2)}, 20 * std::log10(2 * root2)},
    };
    for (const Case& c : cases) {
        t.SetTargetUnit(c.target);
        const V& got = view.UpdateAndRead(0);
        ASSERT_EQ(got.size(), 3u) << c.name;
        for (size_t i = 0; i < 3; ++i) {
            // The marker for a missing level has to be met exactly, so no tolerance is used.
            if (c.want[i] == DBL_MAX)
                EXPECT_EQ(got[i], DBL_MAX) << c.name << " " << i;
            else
                EXPECT_NEAR(got[i], c.want[i], 1e-9) << c.name << " " << i;
        }
        // The maxima in the display unit come from the source's maxima.
        const auto chars = view.Characteristics(0);
        EXPECT_EQ(typeid(*chars), typeid(TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit));
        EXPECT_NEAR(chars->MaxAbs(), c.maxAbs, 1e-9) << c.name;
        EXPECT_NEAR(chars->HeldMax(), c.maxAbs, 1e-9) << c.name;
        EXPECT_NEAR(t.ToDisplay(2.0), c.maxAbs, 1e-9) << c.name;
    }
    // The target is still the one from the last row, in decibels, where 0 has no level.
    EXPECT_EQ(t.ToDisplay(0.0), DBL_MAX);

    // A new source maximum shows after invalidation; the held one follows the source.
    rms.Replace(0) = {0.5};
    view.Update(0);
    // The current maximum drops to 0.5 * sqrt(2), about -3 dB, while the held one still belongs to
    // the earlier sample of 2, about 9 dB.
    EXPECT_NEAR(view.Characteristics(0)->MaxAbs(), 20 * std::log10(0.5 * root2), 1e-9);
    EXPECT_NEAR(view.Characteristics(0)->HeldMax(), 20 * std::log10(2 * root2), 1e-9);

    // The same unit as the source: nothing to scale, the source's data.
    t.SetTargetUnit(SignalUnitAmpl::Make(kMPerS2, kDetectRms));
    EXPECT_EQ(&view.UpdateAndRead(0), &rms.Samples(0));
    // RMS to RMS in another object: factor 1, still shared.
    t.SetTargetUnit(SignalUnitAmpl::Make(kMPerS2, kDetectRms, 0, 1.0, 1));
    // Whether data is shared depends on the resulting factor, not on the two unit objects being
    // the same.
    EXPECT_TRUE(t.IsIdentity());
    EXPECT_EQ(&view.UpdateAndRead(0), &rms.Samples(0));
}

} // namespace
