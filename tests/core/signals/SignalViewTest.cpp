/*
 * Checks how views share samples, units and abscissas along a chain of sources, and how computed
 * samples are kept until something upstream changes. A small doubling transform counts its
 * preparations and computations, so a kept result can be told from a fresh one with the same
 * values. Data is pulled: Update on a view runs its transform, which first updates its own source.
 * Invalidation runs the other way, from a view to its dependents, and costs no computation until
 * the next Update. The last tests cover a transform with two views and the destruction of linked
 * views in either order.
 */
#include "core/signals/SignalMath.h"
#include "core/signals/SignalTransform.h"
#include "core/signals/SignalView.h"
#include "core/signals/TransformAmplPhase.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

namespace {

using namespace k2200;
using V = std::vector<double>;

// Doubles its source and counts its work.
class Doubler : public SignalTransform {
public:
    explicit Doubler(SignalView* source) : source_(source) {
        views_[0] = std::make_unique<SignalView>(source, this);
        // Giving the view characteristics makes it hold its own data, so the doubled samples have
        // a place apart from the source's.
        views_[0]->SetCharacteristics(std::make_shared<SignalCharacteristicsCommon>());
    }
    // Returns early while prepared, so the count rises once for each time the prepared state was
    // dropped, not once per Update. The source is prepared before this transform declares itself
    // ready.
    void Prepare() override {
        if (IsPrepared()) return;
        ++prepares;
        source_->Prepare();
        SetPrepared();
    }
    // A channel that is not pending is left alone, which keeps both cached results and samples
    // written by hand. The count is raised after that check, so it measures real work. The source
    // is updated before its samples are read, so a chain computes from the root down; MarkComputed
    // comes last and is what stops the next Update from repeating the work.
    void Compute(int32_t channel) override {
        if (!IsPending(channel)) return;
        ++computes;
        source_->Update(channel);
        mul_const(source_->Samples(channel), 2.0, FirstView()->Writable(channel));
        MarkComputed(channel);
    }
    SignalView* View() const { return FirstView(); }
    int prepares = 0;
    int computes = 0;

private:
    // Borrowed, not owned: it must still exist whenever Prepare or Compute runs.
    SignalView* source_;
};

// In the rows that expect a difference within one kind, a single argument of Make changes, so a
// field left out of the comparison would show as a wrong "equal". Plain and amplitude are compared
// both ways round, because IsEqual is called on the left object and has to reject the other kind
// from either side.
TEST(SignalUnit, EqualityByKind) {
    const auto common = SignalUnitCommon::Make(kMPerS2);
    const auto ampl = SignalUnitAmpl::Make(kMPerS2, 1, 0, 1.0, 0);
    const auto frf = SignalUnitFrf::Make(kNewton, kMPerS2, 0);
    struct Case {
        const char* name;
        SignalUnitPtr a, b;
        bool equal;
    };
    const Case cases[] = {
        {"same plain unit", common, SignalUnitCommon::Make(kMPerS2), true},
        {"other plain unit", common, SignalUnitCommon::Make(kG), false},
        {"plain against amplitude", common, ampl, false},
        {"amplitude against plain", ampl, common, false},
        {"same amplitude unit", ampl, SignalUnitAmpl::Make(kMPerS2, 1, 0, 1.0, 0), true},
        {"detection differs", ampl, SignalUnitAmpl::Make(kMPerS2, 2, 0, 1.0, 0), false},
        {"scale differs", ampl, SignalUnitAmpl::Make(kMPerS2, 1, 2, 1.0, 0), false},
        {"reference differs", ampl, SignalUnitAmpl::Make(kMPerS2, 1, 0, 1e-6, 0), false},
        {"option differs", ampl, SignalUnitAmpl::Make(kMPerS2, 1, 0, 1.0, 1), false},
        {"same response unit", frf, SignalUnitFrf::Make(kNewton, kMPerS2, 0), true},
        {"input differs", frf, SignalUnitFrf::Make(kKg, kMPerS2, 0), false},
        {"output differs", frf, SignalUnitFrf::Make(kNewton, kMPerS, 0), false},
        {"response scale differs", frf, SignalUnitFrf::Make(kNewton, kMPerS2, 2), false},
        {"response against plain", frf, common, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a->IsEqual(*c.b), c.equal) << c.name;

    // Getters that a kind does not have give the base values.
    EXPECT_EQ(frf->GetUnit(), kNoUnit);
    EXPECT_EQ(frf->GetInputUnit(), kNewton);
    EXPECT_EQ(frf->GetOutputUnit(), kMPerS2);
    EXPECT_EQ(common->GetInputUnit(), kNoUnit);
    EXPECT_EQ(common->GetDetection(), 0);
    EXPECT_EQ(common->GetReference(), 1.0);
    EXPECT_EQ(SignalUnitAmpl::Make(kG, 3, 2, 1e-6, 4)->GetReference(), 1e-6);

    EXPECT_EQ(signal_unit_none()->GetUnit(), kNoUnit);
    EXPECT_EQ(signal_unit_degree()->GetUnit(), kDegree);
    // Compares the pointers, not the contents: both calls have to give the same object, which lets
    // other tests compare a view's unit with it directly.
    EXPECT_EQ(signal_unit_none(), signal_unit_none());
}

// The current maximum is cached until Invalidate. The held maximum is the largest value seen since
// ResetHeld, so it can stay above the current one.
TEST(SignalCharacteristics, MaximaAndHeldMaxima) {
    auto packet = SignalPacket::Make(0, std::make_shared<SignalCharacteristicsAmpl>());
    SignalCharacteristics& c = *packet->Characteristics();
    EXPECT_EQ(c.Owner(), packet.get());
    packet->Samples() = {-5, 3};
    EXPECT_EQ(c.MaxAbs(), 5);
    EXPECT_EQ(c.HeldMax(), 5);
    // Writing through Samples() does not touch the cache. The maximum stays 5 although the samples
    // now reach only 2, until Invalidate drops it.
    packet->Samples() = {1, 2};
    EXPECT_EQ(c.MaxAbs(), 5);  // cached
    packet->Invalidate();
    EXPECT_EQ(c.MaxAbs(), 2);
    // The new maximum of 2 does not lower the held 5; after ResetHeld the held value starts again
    // from the current maximum.
    EXPECT_EQ(c.HeldMax(), 5);
    packet->ResetHeld();
    EXPECT_EQ(c.HeldMax(), 2);
    // HeldMax computes the current maximum first when needed.
    packet->Invalidate();
    packet->ResetHeld();
    packet->Samples() = {-9};
    EXPECT_EQ(c.HeldMax(), 9);
    // Without samples the maximum is 0. The invalidation is needed here as well, since the cached
    // 9 would be returned otherwise.
    packet->Samples().clear();
    packet->Invalidate();
    EXPECT_EQ(c.MaxAbs(), 0);

    // The base knows nothing; clones keep the class and start unset.
    SignalCharacteristics base;
    EXPECT_EQ(base.MaxAbs(), 0);
    EXPECT_EQ(base.HeldMax(), 0);
    const SignalCharacteristicsPtr kinds[] = {
        std::make_shared<SignalCharacteristics>(), std::make_shared<SignalCharacteristicsCommon>(),
        std::make_shared<SignalCharacteristicsAmpl>(), std::make_shared<SignalCharacteristicsTime>()};
    // Dereferencing before typeid compares the dynamic classes, so a derived class that merely
    // inherited Clone from its parent would be caught.
    for (const auto& k : kinds) {
        const auto clone = k->Clone();
        EXPECT_NE(clone, k);
        EXPECT_EQ(typeid(*clone), typeid(*k));
        EXPECT_EQ(clone->CurrentMax(), SignalCharacteristics::kNotComputed);
        EXPECT_EQ(clone->HeldValue(), SignalCharacteristics::kNotComputed);
    }
}

// Characteristics are shared and can live longer than the packet they point back to. The packet
// has to clear that pointer when it goes, or MaxAbs would read freed samples. No maximum was asked
// for earlier, so the final 0 comes from the missing owner and not from a cache.
TEST(SignalCharacteristics, OutliveTheirPacket) {
    SignalCharacteristicsPtr kept;
    {
        auto packet = SignalPacket::Make(0, std::make_shared<SignalCharacteristicsAmpl>());
        packet->Samples() = {4};
        kept = packet->Characteristics();
    }
    EXPECT_EQ(kept->Owner(), nullptr);
    EXPECT_EQ(kept->MaxAbs(), 0);
}

TEST(SignalView, ReadingMissingAndEmptyChannels) {
    SignalView root("root", std::make_shared<SignalCharacteristicsAmpl>());
    EXPECT_EQ(root.Name(), "root");
    EXPECT_EQ(root.Data(0), nullptr);  // channel without samples
    EXPECT_EQ(root.Data(5), nullptr);  // missing channel
    EXPECT_TRUE(root.Samples(5).empty());
    // Packet only looks, and answers with one shared empty packet when the channel is missing.
    // GetPacket, used in the tests below, creates the channel.
    EXPECT_EQ(root.Packet(5), SignalPacket::Empty());
    EXPECT_EQ(root.Unit(), signal_unit_none());
    EXPECT_EQ(root.Abscissa(), SignalAbscissa::Default());
    EXPECT_EQ(root.Abscissa()->step, 1.0);
    root.Writable(0) = {1, 2};
    ASSERT_NE(root.Data(0), nullptr);
    EXPECT_EQ(root.Data(0)[1], 2);
    // The addresses are compared, so this also shows that reading returns a reference to the
    // stored samples and no copy.
    EXPECT_EQ(&root.UpdateAndRead(0), &root.Samples(0));  // no transform: nothing to do
    EXPECT_EQ(root.RootView(), &root);
}

// Channel 3 gets an object of channel 0's class, but a separate one: cached maxima and the owner
// belong to a single packet, so sharing would mix up the channels.
TEST(SignalView, NewChannelsTakeTheClassOfChannelZero) {
    SignalView ampl("a", std::make_shared<SignalCharacteristicsAmpl>());
    const auto zero = ampl.GetPacket(0)->Characteristics();
    const auto three = ampl.GetPacket(3)->Characteristics();
    EXPECT_NE(three, zero);
    EXPECT_EQ(typeid(*three), typeid(SignalCharacteristicsAmpl));
    EXPECT_EQ(ampl.GetPacket(3)->Characteristics(), three);  // created once
    EXPECT_EQ(ampl.GetPacket(3)->Channel(), 3);

    // A view without channel 0 gives the default characteristics.
    SignalView derived(&ampl, nullptr);
    // Channel 3 is asked for first, while the view has no channel 0 to clone from. The channel 0
    // of its source is not used as a pattern.
    EXPECT_EQ(derived.GetPacket(3)->Characteristics(), default_signal_characteristics());
    EXPECT_EQ(derived.GetPacket(0)->Characteristics(), default_signal_characteristics());
}

TEST(SignalView, OwnerChains) {
    SignalView root("root", nullptr);
    root.SetUnit(SignalUnitCommon::Make(kMPerS));
    root.SetAbscissa(SignalAbscissa::Make(5, 0.5));
    root.Writable(0) = {1, 2, 3};
    SignalView a(&root, nullptr);
    // B hangs on A and not on the root, so what it reads has to pass two links. Unit, data and
    // abscissa are each followed on their own, and A can break one chain while the others still
    // reach the root.
    SignalView b(&a, nullptr);
    EXPECT_EQ(&b.Samples(0), &root.Samples(0));
    EXPECT_EQ(b.Unit()->GetUnit(), kMPerS);
    EXPECT_EQ(b.Abscissa()->start, 5);
    EXPECT_EQ(b.RootView(), &root);
    // Dependents lists direct ones only: B is known to A, not to the root.
    EXPECT_EQ(root.Dependents(), std::vector<SignalView*>{&a});
    // Characteristics come from the view that holds the data.
    EXPECT_EQ(b.Characteristics(0), root.GetPacket(0)->Characteristics());

    // A's own unit, data and abscissa break the chains for B.
    a.SetUnit(SignalUnitCommon::Make(kMmPerS));
    EXPECT_EQ(b.Unit()->GetUnit(), kMmPerS);
    EXPECT_EQ(root.Unit()->GetUnit(), kMPerS);
    // Writing gives A data of its own, so B, which reads through A, sees 7 while the root keeps
    // its three samples.
    a.Writable(0) = {7};
    EXPECT_EQ(b.Samples(0), V{7});
    EXPECT_TRUE(a.HoldsOwnData());
    // Pointing the data owner back at the root puts A's own samples out of use, and B follows at
    // once.
    a.SetDataOwner(&root);
    EXPECT_EQ(b.Samples(0), (V{1, 2, 3}));
    a.SetDataOwner(&a);  // itself: its own data
    EXPECT_TRUE(a.HoldsOwnData());
    a.SetAbscissa(SignalAbscissa::Make(0, 2));
    EXPECT_EQ(b.Abscissa()->step, 2);

    // Taking the name also cuts A off from its source, which makes A the root that B now finds.
    a.TakeName(root);
    EXPECT_EQ(a.Name(), "root");
    EXPECT_EQ(a.Source(), nullptr);
    EXPECT_EQ(b.RootView(), &a);
}

TEST(SignalView, SetCharacteristicsMakesTheDataOwn) {
    SignalView root("root", std::make_shared<SignalCharacteristicsTime>());
    root.Writable(0) = {1};
    root.Writable(2) = {2};
    SignalView v(&root, nullptr);
    // This packet exists before the characteristics are given, so SetCharacteristics has to
    // replace those of existing packets too. Channel 0 takes the given object itself; channel 2
    // gets another object of the same class.
    v.GetPacket(2);  // a packet of its own before
    const auto given = std::make_shared<SignalCharacteristicsAmpl>();
    v.SetCharacteristics(given);
    EXPECT_TRUE(v.HoldsOwnData());
    EXPECT_EQ(v.GetPacket(0)->Characteristics(), given);
    EXPECT_EQ(typeid(*v.GetPacket(2)->Characteristics()), typeid(SignalCharacteristicsAmpl));
    EXPECT_NE(v.GetPacket(2)->Characteristics(), given);
    // Holding its own data already: nothing changes.
    v.SetCharacteristics(std::make_shared<SignalCharacteristicsCommon>());
    EXPECT_EQ(v.GetPacket(0)->Characteristics(), given);

    // Without an object: a clone of the data owner's channel 0.
    SignalView w(&root, nullptr);
    w.SetCharacteristics(nullptr);
    EXPECT_EQ(typeid(*w.GetPacket(0)->Characteristics()), typeid(SignalCharacteristicsTime));
    EXPECT_NE(w.GetPacket(0)->Characteristics(), root.GetPacket(0)->Characteristics());
}

// The counters run on through the whole test, so each expected number includes the steps before
// it.
TEST(SignalView, LazyComputationAndInvalidation) {
    SignalView root("root", nullptr);
    root.Writable(0) = {1, 2};
    root.Writable(1) = {5};
    Doubler d(&root);
    SignalView& view = *d.View();
    EXPECT_EQ(view.UpdateAndRead(0), (V{2, 4}));
    EXPECT_EQ(view.UpdateAndRead(0), (V{2, 4}));
    EXPECT_EQ(d.computes, 1);
    EXPECT_EQ(d.prepares, 1);
    EXPECT_EQ(view.UpdateAndRead(1), V{10});
    EXPECT_EQ(d.computes, 2);

    // Replace invalidates the channel downstream only.
    root.Replace(0) = {3};
    EXPECT_EQ(view.UpdateAndRead(0), V{6});
    EXPECT_EQ(view.UpdateAndRead(1), V{10});
    EXPECT_EQ(d.computes, 3);
    EXPECT_EQ(d.prepares, 1);

    // Refresh recomputes every channel, InvalidateAll also prepares again.
    root.Refresh();
    // Update returns the view and can be chained. Two channels are computed here, 3 + 2 = 5, with
    // no new preparation.
    view.Update(0).Update(1);
    EXPECT_EQ(d.computes, 5);
    EXPECT_EQ(d.prepares, 1);
    root.InvalidateAll();
    view.Update(0);
    EXPECT_EQ(d.prepares, 2);

    // What is written into a computed view stays.
    view.Replace(0) = {99};
    EXPECT_EQ(view.UpdateAndRead(0), V{99});
    view.Resize(1, 3);
    EXPECT_EQ(view.UpdateAndRead(1).size(), 3u);
    EXPECT_EQ(view.ResizeZeroed(1, 2), (V{0, 0}));
    view.Invalidate(1);
    EXPECT_EQ(view.UpdateAndRead(1), V{10});
    view.Writable(1) = {1};
    view.MarkWritten(1);
    EXPECT_EQ(view.UpdateAndRead(1), V{1});
}

TEST(SignalView, UnitChangesRecomputeOnlyWhenTheUnitDiffers) {
    SignalView root("root", nullptr);
    root.Writable(0) = {1};
    Doubler d(&root);
    d.View()->SetUnit(SignalUnitCommon::Make(kMm));
    d.View()->Update(0);
    EXPECT_EQ(d.computes, 1);
    d.View()->SetUnit(SignalUnitCommon::Make(kMm));  // equal: computed channels stay
    d.View()->Update(0);
    EXPECT_EQ(d.computes, 1);
    d.View()->SetUnit(SignalUnitCommon::Make(kUm));
    d.View()->Update(0);
    EXPECT_EQ(d.computes, 2);

    // The same rule for the abscissa: start and step decide; the name and
    // unit are taken all the same.
    root.SetAbscissa(SignalAbscissa::Make(0, 1, "other label", kHz));
    d.View()->Update(0);
    EXPECT_EQ(d.computes, 2);
    EXPECT_EQ(d.View()->Abscissa()->label, "other label");
    EXPECT_EQ(d.View()->Abscissa()->unit, kHz);
    root.SetAbscissa(SignalAbscissa::Make(0, 2));
    d.View()->Update(0);
    EXPECT_EQ(d.computes, 3);
}

TEST(SignalView, CachedMaximaFollowChangesAndHeldMaximaReset) {
    SignalView root("root", std::make_shared<SignalCharacteristicsAmpl>());
    root.Writable(0) = {-5, 3};
    Doubler d(&root);
    // Fetched once before the first computation and used to the end: recomputing replaces the
    // samples but keeps this object, so a caller may hold on to it.
    const auto chars = d.View()->Characteristics(0);
    d.View()->Update(0);
    EXPECT_EQ(chars->MaxAbs(), 10);
    root.Replace(0) = {1, 2};
    d.View()->Update(0);
    EXPECT_EQ(chars->MaxAbs(), 4);
    // The doubled samples first reached 10 and now reach 2 * 2 = 4; the held maximum keeps the 10
    // until the reset arrives from the root.
    EXPECT_EQ(chars->HeldMax(), 10);
    root.ResetHeldAll();  // reaches the dependents
    EXPECT_EQ(chars->HeldMax(), 4);

    // A maximum read before the first computation is not kept afterwards.
    Doubler late(&root);
    EXPECT_EQ(late.View()->Characteristics(0)->MaxAbs(), 0);
    late.View()->Update(0);
    EXPECT_EQ(late.View()->Characteristics(0)->MaxAbs(), 4);
}

TEST(SignalView, BothViewsOfOneTransformPassInvalidationOn) {
    SignalView re("re", nullptr), im("im", nullptr);
    re.Writable(0) = {3};
    im.Writable(0) = {4};
    TransformAmplPhase ap(&re, &im);
    Doubler onA(ap.AmplitudeView());
    Doubler onP(ap.PhaseView());
    onA.View()->Update(0);
    onP.View()->Update(0);
    // Amplitude of 3 and 4 is 5, doubled 10.
    EXPECT_EQ(onA.View()->Samples(0), V{10});

    // re is a source of both views: the reset by the first must not stop the
    // walk at the second.
    re.InvalidateAll();
    re.Writable(0) = {0};
    onA.View()->Update(0);
    onP.View()->Update(0);
    EXPECT_EQ(onA.prepares, 2);
    EXPECT_EQ(onP.prepares, 2);
    // With re = 0 and im = 4 the amplitude is 4 and the phase 90 degrees, so the doublers give 8
    // and 180.
    EXPECT_EQ(onA.View()->Samples(0), V{8});
    EXPECT_DOUBLE_EQ(onP.View()->Samples(0)[0], 180.0);

    re.Refresh();
    re.Writable(0) = {-4};
    onA.View()->Update(0);
    onP.View()->Update(0);
    // Computed once at the start, once after InvalidateAll and once after Refresh. The point (-4,
    // 4) lies at 135 degrees.
    EXPECT_EQ(onP.computes, 3);
    EXPECT_DOUBLE_EQ(onP.View()->Samples(0)[0], 2 * 135.0);
}

// Views point at each other in both directions without owning each other, so each destructor has
// to undo the links on both sides.
TEST(SignalView, ViewsMayGoInAnyOrder) {
    auto root = std::make_unique<SignalView>("root", nullptr);
    root->Writable(0) = {1};
    {
        Doubler d(root.get());
        d.View()->Update(0);
        EXPECT_EQ(root->Dependents().size(), 1u);
    }
    // The dependent went first: the root no longer reaches it.
    EXPECT_TRUE(root->Dependents().empty());
    root->InvalidateAll();
    root->Replace(0) = {2};

    // The source goes first: the survivor forgets it.
    auto dependent = std::make_unique<SignalView>(root.get(), nullptr);
    SignalView other(root.get(), nullptr);
    // This view now depends on two others: the root for its data and the dependent for its unit.
    // They are destroyed one after the other, and each loss must clear just its own link.
    other.SetUnitOwner(dependent.get());
    root.reset();
    EXPECT_EQ(dependent->Source(), nullptr);
    EXPECT_TRUE(dependent->HoldsOwnData());
    EXPECT_TRUE(dependent->Samples(0).empty());
    EXPECT_EQ(dependent->Unit(), signal_unit_none());
    dependent.reset();
    EXPECT_TRUE(other.HasOwnUnit());
    // Would walk into destroyed views if a link had been left behind.
    other.InvalidateAll();
}

} // namespace
