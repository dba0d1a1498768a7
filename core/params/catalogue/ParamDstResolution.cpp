/*
 * Holds the value tables, range checks, texts and notes for the record length, averaging, overlap
 * and order parameters. Most checks and choice lists draw on the same tables, so what is offered
 * and what is accepted stay close, though several checks also take values between the listed ones.
 * Sample count, number of orders and order resolution depend on other parameters and follow them
 * through listeners added in their constructors. Those listeners act on later changes only;
 * building a parameter leaves its bound value as it is.
 */
#include "core/params/catalogue/ParamDstResolution.h"

#include "core/numeric/WholeMultiple.h"

#include <cmath>
#include <map>

#include "core/numeric/NumericHelpers.h"
#include "core/numeric/SamplingTables.h"
#include "core/params/Choices.h"
#include "core/params/ParamsConditions.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

namespace {

const std::vector<int32_t> kLines0 = {25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600};
// Key 1 continues the list of key 0 with longer records. The maps copy from kLines0 and kSamples0
// during start-up, so those lists must stay defined above them.
const std::map<int32_t, std::vector<int32_t>> kLines = {
    {0, kLines0},
    {1, JoinLists(kLines0, std::vector<int32_t>{51200, 102400, 204800, 409600, 819200, 1638400, 3276800})},
};
const std::vector<int32_t> kOrdSpecLines = kLines0;
const std::vector<int32_t> kSamples0 = {64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};
const std::map<int32_t, std::vector<int32_t>> kSamples = {
    {0, kSamples0},
    {1, JoinLists(kSamples0, std::vector<int32_t>{131072, 262144, 524288, 1048576, 2097152, 4194304, 8388608})},
};
// Written from high to low because GetChoices passes this list on without descending().
const std::vector<int32_t> kTriggersDown = {16, 8, 4, 2, 1};
const std::vector<uint32_t> kAverages = {1, 2, 4, 8, 16, 32};
const std::vector<uint8_t> kOverlaps = {0, 25, 50, 75};
const std::vector<float> kSingleOrders = {0.2f, 0.25f, 0.333333f, 0.5f, 1, 2, 3, 4, 5};
const std::vector<float> kNumOrders = {5, 10, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400};
// Size word, half-order flag, highest order. These ranges are both the choices and the texts that
// SetStoredText accepts.
const OrdersParam kOrderRanges[] = {{8, true, 5}, {8, false, 5}, {8, true, 10}, {8, false, 10}};
constexpr uint32_t kResolutionMin = 4;
constexpr uint32_t kResolutionMax = 100000;

// Reverses a copy; the result runs downwards only if the table itself is sorted upwards.
template <class T>
std::vector<T> descending(const std::vector<T>& ascending) {
    return std::vector<T>(ascending.rbegin(), ascending.rend());
}

// A duration scaled to s, ms, µs or ns with a thin space before the prefix.
std::string seconds_text(double t, int digits) {
    static const struct {
        double scale;
        const char* unit;
    } kSteps[] = {{1.0, "s"}, {1e-3, "ms"}, {1e-6, "\xC2\xB5s"}, {1e-9, "ns"}};
    // Moves to a smaller unit while the time is below the current one: 0.02 is under 1 but not
    // under 1e-3, so it reads as 20 ms. The last step is never passed, which keeps the index
    // inside the table and writes 0 or anything under a nanosecond in ns.
    size_t i = 0;
    while (i + 1 < std::size(kSteps) && std::fabs(t) < kSteps[i].scale) ++i;
    return format_number(t / kSteps[i].scale, digits, true, true, true) + "\xE2\x80\x89" + kSteps[i].unit;
}

} // namespace

// ---- lines ----

std::string ParamDstLines::GetCaption() const { return catalogue_texts().Lines.Get(); }
// The result of the search is dropped; the call is made for the exception it raises when the count
// is not in the list.
void ParamDstLines::CheckValue(const int32_t& value) const { FindInList(value, LookupByMode(kLines, mode_.listKey)); }
ChoiceList ParamDstLines::GetChoices() const {
    return MakeChoices(descending(LookupByMode(kLines, mode_.listKey)), false);
}
std::string ParamDstLines::GetNote() const {
    if (!mode_.duration) return {};
    const double t = mode_.duration();
    // Written as a negation so that a duration that is not a number gives no note, just as zero
    // and negative ones do.
    if (!(t > 0.0)) return {};
    std::string note = "t = " + seconds_text(t, 3);
    // Line spacing is the reciprocal of the record time, so 0.5 s gives 2. The frequency parameter
    // formats it, which keeps the number and unit in line with that parameter.
    if (freqParam_) note += ", df = " + freqParam_->FormatValue(float(1.0 / t)) + " " + freqParam_->GetUnitText();
    return note;
}

std::string ParamDstLinesOrdSpec::GetCaption() const { return catalogue_texts().Lines.Get(); }
void ParamDstLinesOrdSpec::CheckValue(const int32_t& value) const { FindInList(value, kOrdSpecLines); }
ChoiceList ParamDstLinesOrdSpec::GetChoices() const { return MakeChoices(descending(kOrdSpecLines), false); }

// ---- samples ----

ParamDstNumSamples::ParamDstNumSamples(int32_t* bound, const SamplesMode& mode,
                                       std::shared_ptr<ParamDstTemplate<bool>> byRevolutions)
    : ParamDstInt32Common(bound), mode_(mode), byRevolutions_(std::move(byRevolutions)) {
    // Without a switch the parameter counts time samples for good, since ByRevolutions() then
    // stays false.
    if (!byRevolutions_) return;
    // GetDefault reads the switch itself, so the switch must already hold its new value when this
    // runs: on gives 4 triggers, off gives 4096 samples. Keeping the old number would not work, as
    // 4096 is far above the limit of 16 triggers. The switch is shared and can outlive this
    // object, so the token is tested before the captured pointer is used.
    byRevolutions_->AddListener([this, alive = Token()](const bool&, const bool&) {
        if (!alive.expired()) SetValue(GetDefault());
    });
}

std::string ParamDstNumSamples::GetCaption() const {
    return ByRevolutions() ? catalogue_texts().Triggers.Get() : catalogue_texts().Samples.Get();
}

void ParamDstNumSamples::CheckValue(const int32_t& value) const {
    // Triggers have a plain range, so 3 passes although the list offers powers of two only.
    if (ByRevolutions()) {
        if (value < 1) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(1));
        if (value > 16) throw Exceptions::MustBeLessOrEq(this, FormatValue(16));
        return;
    }
    const std::vector<int32_t>& list = LookupByMode(kSamples, mode_.listKey);
    if (mode_.freeEntry) {
        const int32_t low = list.front();
        // Free entry reaches 32 times the longest listed record: 2097152 for key 0 and 268435456
        // for key 1. Both fit int32_t; a much longer list would overflow here.
        const int32_t high = list.back() * 32;
        if (value < low) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(low));
        if (value > high) throw Exceptions::MustBeLessOrEq(this, FormatValue(high));
        return;
    }
    FindInList(value, list);
}

ChoiceList ParamDstNumSamples::GetChoices() const {
    if (ByRevolutions()) return MakeChoices(kTriggersDown, false);
    return MakeChoices(descending(LookupByMode(kSamples, mode_.listKey)), mode_.freeEntry != 0);
}

std::string ParamDstNumSamples::GetNote() const {
    // The duration provider is asked only while samples are counted; a number of revolutions gets
    // no time.
    if (ByRevolutions() || !mode_.duration) return {};
    const double t = mode_.duration();
    return t > 0.0 ? "t = " + seconds_text(t, 3) : std::string();
}

// ---- averages ----

std::string ParamDstNumAvg::GetCaption() const { return catalogue_texts().Avg.Get(); }
bool ParamDstNumAvg::IsVisible() const {
    return !(trigControl_ && trigControl_->IsAvailable() && trigControl_->Value());
}
// Only the upper end is limited. 0 is accepted and is shown like 1 by FormatValue.
void ParamDstNumAvg::CheckValue(const uint32_t& value) const {
    if (value > 9999999) throw Exceptions::MustBeLess(this, "10000000");
}
std::string ParamDstNumAvg::FormatValue(const uint32_t& value) const {
    if (!mode_.countOnly && value <= 1) return ValueWord(core_texts().Off);
    return value != 0 ? std::to_string(value) : std::string("1");
}
// The word for off is tried before the number and becomes 1, so a value of 0 that is shown as off
// and read back turns into 1.
uint32_t ParamDstNumAvg::ParseValue(const std::string& text) const {
    if (core_texts().Off.Matches(text)) return 1;
    return ParamDstUInt32Common::ParseValue(text);
}
ChoiceList ParamDstNumAvg::GetChoices() const { return MakeChoices(kAverages, true); }
std::string ParamDstNumAvg::GetNote() const {
    if (!mode_.duration) return {};
    const double t = mode_.duration();
    return t > 0.0 ? "total t = " + seconds_text(t, 3) : std::string();
}

// ---- overlap ----

std::string ParamDstOverlap::GetCaption() const { return catalogue_texts().Overlap.Get(); }
// A fixed overlap reads 0% whatever the bound value holds.
std::string ParamDstOverlap::FormatValue(const uint8_t& value) const {
    return editable_ ? std::to_string(value) + "%" : std::string("0%");
}
// Text from the first percent sign on is cut away before the number is read.
uint8_t ParamDstOverlap::ParseValue(const std::string& text) const {
    std::string number = text;
    const size_t percent = number.find('%');
    if (percent != std::string::npos) number.erase(percent);
    int64_t value = 0;
    // The range is tested on the wide integer because the cast below would wrap: 300 would become
    // 44. The tighter limit of 75 is left to CheckValue.
    if (!text_to_exact_int64(number, value) || value < 0 || value > 255) throw Exceptions::InvalidText(this);
    return uint8_t(value);
}
// Only the ends of the list count, so 30 is accepted although it is not offered.
void ParamDstOverlap::CheckValue(const uint8_t& value) const {
    if (value < kOverlaps.front()) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(kOverlaps.front()));
    if (value > kOverlaps.back()) throw Exceptions::MustBeLessOrEq(this, FormatValue(kOverlaps.back()));
}
ChoiceList ParamDstOverlap::GetChoices() const { return MakeChoices(kOverlaps, false); }

// ---- orders ----

std::string ParamDstOrder::GetCaption() const { return catalogue_texts().Order.Get(); }
std::string ParamDstOrder::FormatValue(const float& value) const {
    return format_number(value, 6, true, true, false);
}
void ParamDstOrder::CheckValue(const float& value) const {
    // Both tests are negated comparisons, so a value that is not a number fails the first one
    // instead of slipping through.
    if (!(value > 0.0f)) throw Exceptions::MustBeGreater(this, FormatValue(0.0f));
    if (!(value <= 6400.0f)) throw Exceptions::MustBeLessOrEq(this, FormatValue(6400.0f));
}
ChoiceList ParamDstOrder::GetChoices() const { return MakeChoices(kSingleOrders, true); }
std::string ParamDstOrder::GetNote() const {
    if (!nearest_) return {};
    const std::string nearest = FormatValue(float(nearest_()));
    // Compares the displayed texts, not the numbers, so a difference too small to show in six
    // significant digits gives no note.
    if (nearest == FormatValue(Value())) return {};
    return catalogue_texts().Nearestpossible.Get() + " = " + nearest;
}

ParamDstNumOrders::ParamDstNumOrders(float* bound, const NumberFormat& format, RevsProvider revs,
                                     std::shared_ptr<ParamDstTemplate<int32_t>> linesParam)
    : ParamDstUFloatTempl<float>(bound, format), revs_(std::move(revs)), linesParam_(std::move(linesParam)) {
    if (!linesParam_) return;
    // Fewer lines pull the orders down: with 400 orders, a change to 800 lines sets 200. The hook
    // acts only when the quarter limit is broken, so the two hooks do not keep triggering each
    // other once it holds.
    linesParam_->AddListener([this, alive = Token()](const int32_t& lines, const int32_t&) {
        if (alive.expired()) return;
        if (Value() * 4.0f > float(lines)) SetValue(float(lines) * 0.25f);
    });
    // The opposite direction: more orders raise the lines. With 1600 lines, 800 orders need 3200,
    // which is passed through round_up_fmax_wide. No token is needed because this listener sits on
    // the object itself, and linesParam_ cannot be null here thanks to the early return above.
    AddListener([this](const float& orders, const float&) {
        if (!(orders * 4.0f > float(linesParam_->Value()))) return;
        linesParam_->SetValue(int32_t(round_up_fmax_wide(std::trunc(double(orders) * 4.0))));
    });
}

std::string ParamDstNumOrders::GetCaption() const { return catalogue_texts().Orders.Get(); }
std::string ParamDstNumOrders::FormatValue(const float& value) const {
    // Outside the 32-bit range (or not a number) the value is written as it is.
    if (!(std::fabs(value) < 2.0e9f)) return GetNumberFormat().Format(value);
    // The division is cut towards zero, so 249 gives 49 and reads 245; only the text is rounded,
    // not the value. The test above must come first, as converting a float outside the int32_t
    // range is undefined.
    return std::to_string(int32_t(value / 5.0f) * 5);
}
// Values between the listed ones pass, which the line hook relies on: 25 lines give 6.25 orders.
void ParamDstNumOrders::CheckValue(const float& value) const {
    if (!(value >= kNumOrders.front())) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(kNumOrders.front()));
    if (!(value <= kNumOrders.back())) throw Exceptions::MustBeLessOrEq(this, FormatValue(kNumOrders.back()));
}
ChoiceList ParamDstNumOrders::GetChoices() const { return MakeChoices(kNumOrders, false); }
std::string ParamDstNumOrders::GetNote() const {
    if (!revs_) return {};
    return "t = " + std::to_string(revs_()) + " " + catalogue_texts().Revs.Get();
}

std::string ParamDstOrders::GetCaption() const { return catalogue_texts().Orders.Get(); }
std::string ParamDstOrders::FormatValue(const OrdersParam& value) const {
    return (value.halfOrder ? "1/2, 1-" : "1-") + std::to_string(value.maxOrder);
}
// Compares with what FormatValue writes, so a change to that format also changes which stored
// texts can be read.
void ParamDstOrders::SetStoredText(const std::string& text) {
    for (const OrdersParam& range : kOrderRanges)
        if (FormatValue(range) == text) return SetValue(range);
    throw Exceptions::InvalidText(this);
}
// Checks the highest order alone; 7 passes here although the offered ranges end at 5 or 10.
void ParamDstOrders::CheckValue(const OrdersParam& value) const {
    if (value.maxOrder < 1) throw Exceptions::MustBeGreaterOrEq(this, "1");
    if (value.maxOrder > 10) throw Exceptions::MustBeLessOrEq(this, "10");
}
ChoiceList ParamDstOrders::GetChoices() const { return MakeChoices(kOrderRanges, false); }

// ---- resolution ----

std::string ParamDstResolution::GetCaption() const { return catalogue_texts().Resolution.Get(); }
std::string ParamDstResolution::FormatValue(const uint32_t& value) const {
    return GetBaseName() + " / " + std::to_string(value);
}
// Takes what follows the last slash, so a slash inside the base name does no harm. Text without a
// slash is read whole.
uint32_t ParamDstResolution::ParseValue(const std::string& text) const {
    const size_t slash = text.rfind('/');
    return ParamDstUInt32Common::ParseValue(slash == std::string::npos ? text : text.substr(slash + 1));
}
void ParamDstResolution::CheckValue(const uint32_t& value) const {
    if (value < kResolutionMin) throw Exceptions::MustBeGreaterOrEq(this, std::to_string(kResolutionMin));
    if (value > kResolutionMax) throw Exceptions::MustBeLessOrEq(this, std::to_string(kResolutionMax));
}
ChoiceList ParamDstResolution::GetChoices() const {
    const uint32_t m = find_whole_multiple(GetBase());
    std::vector<uint32_t> counts;
    // A power of two is doubled up to the limit: 4 gives 4, 8, 16 and so on to 65536. The test for
    // 0 matters because doubling 0 would never end the loop.
    if (is_power_of_two(m) && m != 0) {
        for (uint64_t v = m; v <= kResolutionMax; v *= 2) counts.push_back(uint32_t(v));
    } else {
        for (uint64_t factor : {1, 2, 5, 10, 100}) {
            // Other multiples use fixed factors: 5 gives 5, 10, 25, 50 and 500. The product is
            // formed in 64 bits so that a large multiple cannot wrap and pass the limit test.
            const uint64_t v = uint64_t(m) * factor;
            if (v > kResolutionMax) break;
            counts.push_back(uint32_t(v));
        }
    }
    return MakeChoices(counts, true);
}
std::string ParamDstResolution::GetNote() const { return "t = " + std::to_string(Value()) + " " + catalogue_texts().Revs.Get(); }
// Replaces whatever count was set before. The cap keeps the result within the upper limit of
// CheckValue.
void ParamDstResolution::FollowBase() { SetValue(std::min(find_whole_multiple(GetBase()), kResolutionMax)); }

ParamDstResolutionAps::ParamDstResolutionAps(uint32_t* bound, std::shared_ptr<ParamDstTemplate<float>> baseParam,
                                             std::shared_ptr<ParamDstTemplate<double>> frequencyParam)
    : ParamDstResolution(bound), baseParam_(std::move(baseParam)), frequencyParam_(std::move(frequencyParam)) {
    if (!baseParam_) return;
    // Only the base order resets the count. The frequency parameter has no hook, as it affects
    // just the name, which GetBaseName works out at each call.
    baseParam_->AddListener([this, alive = Token()](const float&, const float&) {
        if (!alive.expired()) FollowBase();
    });
}
float ParamDstResolutionAps::GetBase() const { return baseParam_ ? baseParam_->Value() : 1.0f; }
std::string ParamDstResolutionAps::GetBaseName() const {
    const bool fixed = frequencyParam_ && frequencyParam_->Value() != 0.0;
    return fixed ? catalogue_texts().ResolutionFrequency.Get() : catalogue_texts().ResolutionSpeed.Get();
}

ParamDstResolutionOrders::ParamDstResolutionOrders(uint32_t* bound, std::shared_ptr<ParamDstOrders> ordersParam)
    : ParamDstResolution(bound), ordersParam_(std::move(ordersParam)) {
    if (!ordersParam_) return;
    // Runs for a change of the highest order too, so going from 1-5 to 1-10 resets the count even
    // though the base stays 1.
    ordersParam_->AddListener([this, alive = Token()](const OrdersParam&, const OrdersParam&) {
        if (!alive.expired()) FollowBase();
    });
}
float ParamDstResolutionOrders::GetBase() const {
    return ordersParam_ && ordersParam_->Value().halfOrder ? 0.5f : 1.0f;
}
std::string ParamDstResolutionOrders::GetBaseName() const { return catalogue_texts().ResolutionSpeed.Get(); }

} // namespace k2200
