#pragma once
// Lines, samples, averages, overlap and the orders of order analysis, with the
// hooks that keep the number of orders, the order resolution and the sample
// count consistent with the settings they depend on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/cells/OrdersParam.h"
#include "core/params/ParamDstFloatTempl.h"
#include "core/params/ParamDstIntCommon.h"
#include "core/params/catalogue/HookOwner.h"
#include "core/params/catalogue/ParamDstSwitches.h"

namespace k2200 {

// Eight bytes as held: size word, half-order byte, highest order, two zero bytes.
template <>
struct ParamValueTraits<OrdersParam> {
    static constexpr uint32_t kSize = 8;
    static void Encode(const OrdersParam& o, uint8_t* out) {
        plat::store_le(out, o.size);
        out[4] = o.halfOrder ? 1 : 0;
        out[5] = o.maxOrder;
        out[6] = 0;
        out[7] = 0;
    }
    static OrdersParam Decode(const uint8_t* in) {
        OrdersParam o;
        o.size = plat::load_le<uint32_t>(in);
        o.halfOrder = in[4] != 0;
        o.maxOrder = in[5];
        return o;
    }
    static bool Equal(const OrdersParam& a, const OrdersParam& b) { return a == b; }
};

using DurationProvider = std::function<double()>;  // seconds

struct LinesMode {
    int32_t listKey = 0;  // 0: up to 25600 lines, 1: up to 3276800
    DurationProvider duration;  // of one record; may be empty
};

// Spectral lines, one of the list chosen by the key (else UnknownConstrain).
class ParamDstLines final : public ParamDstInt32Common {
public:
    ParamDstLines(int32_t* bound, const LinesMode& mode, std::shared_ptr<ParamDstTemplate<float>> freqParam)
        : ParamDstInt32Common(bound), mode_(mode), freqParam_(std::move(freqParam)) {}
    std::string GetCaption() const override;
    std::string GetHint() const override { return "L"; }
    int32_t GetDefault() const override { return 1600; }
    void CheckValue(const int32_t& value) const override;
    ChoiceList GetChoices() const override;
    // "t = <record time>", then ", df = <line spacing> <unit>" with a frequency parameter.
    std::string GetNote() const override;

private:
    LinesMode mode_;
    std::shared_ptr<ParamDstTemplate<float>> freqParam_;  // may be null
};

// Lines of an order spectrum.
class ParamDstLinesOrdSpec final : public ParamDstInt32Common {
public:
    using ParamDstInt32Common::ParamDstInt32Common;
    std::string GetCaption() const override;
    std::string GetHint() const override { return "L"; }
    int32_t GetDefault() const override { return 400; }
    void CheckValue(const int32_t& value) const override;
    ChoiceList GetChoices() const override;
};

struct SamplesMode {
    int32_t listKey = 0;  // 0: up to 65536 samples, 1: up to 8388608
    DurationProvider duration;  // of one record; may be empty
    uint8_t freeEntry = 0;      // any count within the list's range
};

// Time samples, or the number of triggers (revolutions) while the switch for
// sampling by revolutions is on. A change of the switch resets the count.
class ParamDstNumSamples final : public ParamDstInt32Common, protected HookOwner {
public:
    ParamDstNumSamples(int32_t* bound, const SamplesMode& mode, std::shared_ptr<ParamDstTemplate<bool>> byRevolutions);
    std::string GetCaption() const override;
    // "NS" for samples, "T" for the number of triggers.
    std::string GetHint() const override { return ByRevolutions() ? "T" : "NS"; }
    int32_t GetDefault() const override { return ByRevolutions() ? 4 : 4096; }
    void CheckValue(const int32_t& value) const override;
    ChoiceList GetChoices() const override;
    std::string GetNote() const override;
    bool ByRevolutions() const { return byRevolutions_ && byRevolutions_->Value(); }

private:
    SamplesMode mode_;
    std::shared_ptr<ParamDstTemplate<bool>> byRevolutions_;  // may be null
};

struct AveragesMode {
    DurationProvider duration;  // of all averages; may be empty
    uint32_t countOnly = 0;     // else 0 and 1 read "off"
};

// Averages; hidden while an available trigger control is on.
class ParamDstNumAvg final : public ParamDstUInt32Common {
public:
    ParamDstNumAvg(uint32_t* bound, const AveragesMode& mode, std::shared_ptr<ParamDstTrigControl> trigControl)
        : ParamDstUInt32Common(bound), mode_(mode), trigControl_(std::move(trigControl)) {}
    std::string GetCaption() const override;
    uint32_t GetDefault() const override { return 1; }
    bool IsVisible() const override;
    void CheckValue(const uint32_t& value) const override;
    std::string FormatValue(const uint32_t& value) const override;
    // A number, or the word "off" (one average).
    uint32_t ParseValue(const std::string& text) const override;
    // Stored as the number, whatever the language.
    std::string GetStoredText() const override { return std::to_string(Value()); }
    ChoiceList GetChoices() const override;
    std::string GetNote() const override;

private:
    AveragesMode mode_;
    std::shared_ptr<ParamDstTrigControl> trigControl_;  // may be null
};

// Overlap of successive records in percent; fixed at 0 % unless editable.
class ParamDstOverlap final : public ParamDstTemplate<uint8_t> {
public:
    ParamDstOverlap(uint8_t* bound, int32_t editable) : ParamDstTemplate<uint8_t>(bound), editable_(editable != 0) {}
    std::string GetCaption() const override;
    uint8_t GetDefault() const override { return 0; }
    bool IsEditable() const override { return editable_; }
    std::string FormatValue(const uint8_t& value) const override;
    // A number 0-255, optionally followed by "%".
    uint8_t ParseValue(const std::string& text) const override;
    void CheckValue(const uint8_t& value) const override;
    ChoiceList GetChoices() const override;

private:
    bool editable_;
};

// A single order; the note shows the nearest order the settings realise.
class ParamDstOrder final : public ParamDstUFloatTempl<float> {
public:
    using NearestProvider = std::function<double()>;
    ParamDstOrder(float* bound, const NumberFormat& format, NearestProvider nearest)
        : ParamDstUFloatTempl<float>(bound, format), nearest_(std::move(nearest)) {}
    std::string GetCaption() const override;
    std::string GetHint() const override { return "order"; }
    float GetDefault() const override { return 1.0f; }
    // Six significant digits, whatever the number format.
    std::string FormatValue(const float& value) const override;
    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;
    std::string GetNote() const override;

private:
    NearestProvider nearest_;  // may be empty
};

// The number of orders of an order spectrum, kept at most a quarter of its lines.
class ParamDstNumOrders final : public ParamDstUFloatTempl<float>, protected HookOwner {
public:
    using RevsProvider = std::function<int()>;
    ParamDstNumOrders(float* bound, const NumberFormat& format, RevsProvider revs,
                      std::shared_ptr<ParamDstTemplate<int32_t>> linesParam);
    std::string GetCaption() const override;
    float GetDefault() const override { return 400.0f; }
    // Whole fives: 47 reads "45".
    std::string FormatValue(const float& value) const override;
    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;
    std::string GetNote() const override;

private:
    RevsProvider revs_;  // may be empty
    std::shared_ptr<ParamDstTemplate<int32_t>> linesParam_;  // may be null
};

// The range of orders; chosen from the list, never typed.
class ParamDstOrders final : public ParamDstTemplate<OrdersParam> {
public:
    using ParamDstTemplate<OrdersParam>::ParamDstTemplate;
    std::string GetCaption() const override;
    OrdersParam GetDefault() const override { return OrdersParam{}; }
    // "1/2, 1-5" or "1-10".
    std::string FormatValue(const OrdersParam& value) const override;
    OrdersParam ParseValue(const std::string&) const override { throw Exceptions::InvalidText(this); }
    // The stored text is one of the offered ranges' texts.
    void SetStoredText(const std::string& text) override;
    void CheckValue(const OrdersParam& value) const override;
    ChoiceList GetChoices() const override;
};

// Counts of the whole multiples of a base (an order) that give the order
// resolution: 4 to 100000.
class ParamDstResolution : public ParamDstUInt32Common, protected HookOwner {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    virtual float GetBase() const = 0;
    virtual std::string GetBaseName() const = 0;

    uint32_t GetDefault() const override { return 4; }
    std::string GetCaption() const override;
    // "speed / 8".
    std::string FormatValue(const uint32_t& value) const override;
    // The number, alone or after "/".
    uint32_t ParseValue(const std::string& text) const override;
    std::string GetStoredText() const override { return std::to_string(Value()); }
    void CheckValue(const uint32_t& value) const override;
    ChoiceList GetChoices() const override;
    std::string GetNote() const override;

protected:
    // The smallest whole multiple of the base, at most 100000.
    void FollowBase();
};

class ParamDstResolutionAps final : public ParamDstResolution {
public:
    ParamDstResolutionAps(uint32_t* bound, std::shared_ptr<ParamDstTemplate<float>> baseParam,
                          std::shared_ptr<ParamDstTemplate<double>> frequencyParam);
    // The order; 1 without one.
    float GetBase() const override;
    // "frequency" while a fixed frequency is the reference, else "speed".
    std::string GetBaseName() const override;

private:
    std::shared_ptr<ParamDstTemplate<float>> baseParam_;        // may be null
    std::shared_ptr<ParamDstTemplate<double>> frequencyParam_;  // may be null
};

class ParamDstResolutionOrders final : public ParamDstResolution {
public:
    ParamDstResolutionOrders(uint32_t* bound, std::shared_ptr<ParamDstOrders> ordersParam);
    // 0.5 while the range starts with the half order, else 1.
    float GetBase() const override;
    std::string GetBaseName() const override;

private:
    std::shared_ptr<ParamDstOrders> ordersParam_;  // may be null
};

} // namespace k2200
