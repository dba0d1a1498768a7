/*
 * Maps a measurement's class to the variables it needs, and a raw reading to the values and status
 * codes for them. MeasVariables and MeasUpdateWrites build their names from the same helpers and
 * table, and a write finds its variable by suffix and alternative flag, so both functions must
 * change together. Payload numbers are little-endian, and the status word decides whether they are
 * used. No state is kept between calls.
 */
#include "server/ua/MeasNodes.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/records/MeasHeader.h"
#include "platform/ByteOrder.h"
#include "server/ua/UaStatusCodes.h"

namespace k2200::service {
namespace {

// Compared with the whole status word, unlike kNoValueBits, which is a mask and matches when one
// of its bits is set.
constexpr uint32_t kNotAvailable = 0x2000;
// Low speed, high speed, condition not met, no trigger, bit 20.
constexpr uint32_t kNoValueBits = 0x80 | 0x100 | 0x40000 | 0x80000 | 0x100000;
// Index 0 is the half order, 1 to 10 the whole orders.
constexpr int kOrders = 11;
// Two doubles per order, 176 bytes in all.
constexpr size_t kOrdABytes = 16 * kOrders;
// The decoder reads bytes 0 to 69; the last nine are copied but not used.
constexpr size_t kKorimBytes = 79;

// The order is that of values[] in MeasUpdateWrites: two doubles, six single bytes, six doubles.
// Moving a name here attaches it to another number.
const char* const kKorimNames[] = {"bearingRms",     "machineRms",      "machinePercent", "bearingPercent",
                                   "unbalPercent",   "loosnPercent",    "misalPercent",   "otherPercent",
                                   "machineRmsAlert", "bearingRmsAlert", "unbalRms",       "misalRms",
                                   "loosnRms",       "otherRms"};

double le_double(const uint8_t* p) { return plat::load_le<double>(p); }

void add_both(std::vector<MeasWrite>& out, std::vector<MeasWrite> main, const std::vector<MeasWrite>& alt) {
    out.insert(out.end(), main.begin(), main.end());
    out.insert(out.end(), alt.begin(), alt.end());
}

} // namespace

std::string OrdANodeAmplSuffix(int n) { return n == 0 ? "-ampl_05" : "-ampl_" + std::to_string(n); }
std::string OrdANodePhaseSuffix(int n) { return n == 0 ? "-phase_05" : "-phase_" + std::to_string(n); }
// The main variable puts "value" before the suffix; the alternative one uses the suffix alone.
std::string OrdANodeAmplName(int n) { return "value" + OrdANodeAmplSuffix(n); }
std::string OrdANodePhaseName(int n) { return "value" + OrdANodePhaseSuffix(n); }

// hasLimit matters for Double only. The order here is not that of the writes: Double creates pct
// before lim but writes lim first, so pair them by name, not by position.
std::vector<MeasVariable> MeasVariables(MeasClass c, bool hasLimit, bool hasAlternative) {
    std::vector<MeasVariable> out;
    switch (c) {
    case MeasClass::Double:
        out.push_back({"value", false});
        if (hasLimit) {
            out.push_back({"pct", false});
            out.push_back({"lim", false});
        }
        if (hasAlternative) out.push_back({"", true});
        break;
    case MeasClass::APS:
        out.push_back({"value-ampl", false});
        out.push_back({"value-phase", false});
        if (hasAlternative) {
            out.push_back({"-ampl", true});
            out.push_back({"-phase", true});
        }
        break;
    case MeasClass::Korim:
        for (const char* name : kKorimNames) out.push_back({name, false});
        if (hasAlternative)
            for (const char* name : kKorimNames) out.push_back({std::string("-") + name, true});
        break;
    case MeasClass::OrdA:
        for (int n = 0; n < kOrders; ++n) {
            out.push_back({OrdANodeAmplName(n), false});
            out.push_back({OrdANodePhaseName(n), false});
            if (hasAlternative) {
                out.push_back({OrdANodeAmplSuffix(n), true});
                out.push_back({OrdANodePhaseSuffix(n), true});
            }
        }
        break;
    case MeasClass::Generic:
        break;
    }
    return out;
}

double SanitiseValue(double v) {
    // DBL_MAX needs its own test because it is finite; isfinite covers NaN and both infinities.
    if (v == DBL_MAX || !std::isfinite(v) || std::fpclassify(v) == FP_SUBNORMAL) return 0.0;
    return v;
}

std::vector<MeasWrite> MeasUpdateWrites(const MeasReading& r, bool oldBehaviour) {
    const uint32_t w = r.status;
    // A nonzero status starts as a sensor failure, and the cases below may replace it. An APS
    // reading of 16 bytes with status 0x20000, which is outside kNoValueBits, keeps its decoded
    // values and BadSensorFailure.
    uint32_t s = w != 0 ? UaStatus::BadSensorFailure : UaStatus::Good;
    const std::vector<uint8_t>& p = r.payload;
    std::vector<MeasWrite> out;
    switch (r.measClass) {
    case MeasClass::Double: {
        double v = 0.0;
        if (w == 0) {
            // The payload's size alone picks the type: 8 bytes a double, 4 a float, 1 an unsigned
            // byte. Other sizes give 0 with GoodNoData.
            if (p.size() == 8) v = le_double(p.data());
            else if (p.size() == 4) v = plat::load_le<float>(p.data());
            else if (p.size() == 1) v = p[0];
            else s = UaStatus::GoodNoData;
        } else if (r.dataType == 6) {
            // Tested before the not-available statuses, so data type 6 writes 0 with Good for
            // every nonzero status, under the old behaviour too.
            s = UaStatus::Good;
        } else if (w == kNotAvailable || w == 0x40000 || w == 0x20000 || w == 0x80000 || w == 0x100000) {
            // The statuses above are matched as whole words: 0x40000 gets here, but 0x40080 does
            // not and stays a sensor failure with value 0.
            if (oldBehaviour) return out;
            s = UaStatus::GoodNoData;
        }
        out.push_back({"value", false, v, s});
        if (r.limit != invalid_value()) {
            out.push_back({"lim", false, r.limit, s});
            // A value of 3 with limit 4 gives 75. A zero limit gives 0 instead of a division by
            // zero.
            out.push_back({"pct", false, r.limit == 0.0 ? 0.0 : v * 100.0 / r.limit, s});
        }
        if (r.hasAlternative) out.push_back({"", true, v, s});
        break;
    }
    case MeasClass::APS: {
        double a = 0.0, ph = 0.0;
        // Amplitude, then phase. Another size gives zeros and GoodNoData, even where the status
        // word had set a failure.
        if (p.size() == 16) {
            a = le_double(p.data());
            ph = le_double(p.data() + 8);
        } else {
            s = UaStatus::GoodNoData;
        }
        if (w & kNoValueBits) {
            a = ph = 0.0;
            s = UaStatus::GoodNoData;
        }
        std::vector<MeasWrite> alt;
        if (r.hasAlternative) alt = {{"-ampl", true, a, s}, {"-phase", true, ph, s}};
        add_both(out, {{"value-ampl", false, a, s}, {"value-phase", false, ph, s}}, alt);
        break;
    }
    case MeasClass::Korim: {
        // Zero-filled, so fields that a short payload does not reach read as 0; a longer one is
        // cut at 79 bytes. With 20 bytes, both leading doubles and four of the percent bytes are
        // real. The size does not alter the status.
        uint8_t record[kKorimBytes] = {};
        // An empty payload has no data pointer to copy from.
        if (!p.empty()) std::memcpy(record, p.data(), std::min(p.size(), kKorimBytes));
        double values[14];
        values[0] = le_double(record);
        values[1] = le_double(record + 8);
        for (int i = 0; i < 6; ++i) values[2 + i] = record[16 + i];
        // These doubles follow the six bytes directly, at offsets 22, 30 and so on to 62, so they
        // are not aligned to 8.
        for (int i = 0; i < 6; ++i) values[8 + i] = le_double(record + 22 + 8 * i);
        if (w & kNoValueBits) {
            for (double& v : values) v = 0.0;
            s = UaStatus::GoodNoData;
        }
        for (int i = 0; i < 14; ++i) out.push_back({kKorimNames[i], false, values[i], s});
        if (r.hasAlternative)
            for (int i = 0; i < 14; ++i) out.push_back({std::string("-") + kKorimNames[i], true, values[i], s});
        break;
    }
    case MeasClass::OrdA: {
        // Unlike APS and Korim, a wrong size writes nothing at all, not even a status.
        if (p.size() != kOrdABytes) return out;
        const bool none = (w & kNoValueBits) != 0;
        if (none) s = UaStatus::GoodNoData;
        for (int n = 0; n < kOrders; ++n) {
            // Order n starts at byte 16 * n: for n = 3 the amplitude is at 48 and the phase at 56,
            // written as "value-ampl_3" and "value-phase_3".
            double a = none ? 0.0 : le_double(p.data() + 16 * n);
            double ph = none ? 0.0 : le_double(p.data() + 16 * n + 8);
            // DBL_MAX is replaced for each number separately; its partner and the status stay as
            // they are.
            if (a == DBL_MAX) a = 0.0;
            if (ph == DBL_MAX) ph = 0.0;
            out.push_back({OrdANodeAmplName(n), false, a, s});
            out.push_back({OrdANodePhaseName(n), false, ph, s});
            if (r.hasAlternative) {
                out.push_back({OrdANodeAmplSuffix(n), true, a, s});
                out.push_back({OrdANodePhaseSuffix(n), true, ph, s});
            }
        }
        break;
    }
    case MeasClass::Generic:
        break;
    }
    return out;
}

} // namespace k2200::service
