/*
 * Converts a measuring point's values to and from block and JSON form, prints them as text, and
 * turns absolute numbers into percent with semaphore states. The nested blocks share one stream
 * with the outer one, so writer and reader must keep the same order. Evaluate expects absolute
 * values, MergeMax expects both records in the same form, and ForOutput comes last because it
 * gives up the no-value marks. Neither Evaluate nor ForOutput may run twice on the same data.
 */
#include "core/records/VexelPointValues.h"

#include <cmath>
#include <iomanip>
#include <ostream>

#include "core/json/Json.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/time/DateTime.h"

namespace k2200 {

namespace {

bool same(double a, double b) { return equal_or_both_nan(a, b); }

// An absent key leaves out as it was, so both FromJson methods overlay the JSON on the current
// content. The non-const references bind only to the field's exact type, which selects the
// overload without any conversion.
void get_member(const Json::Value& in, const char* key, bool& out) {
    if (const Json::Value* v = json_find(in, key)) json_get_bool(*v, out);
}
void get_member(const Json::Value& in, const char* key, int32_t& out) {
    if (const Json::Value* v = json_find(in, key)) json_get_int(*v, out);
}
void get_member(const Json::Value& in, const char* key, double& out) {
    if (const Json::Value* v = json_find(in, key)) json_get_double(*v, out);
}
void get_member(const Json::Value& in, const char* key, plat::FileTime& out) {
    if (const Json::Value* v = json_find(in, key)) json_get_filetime(*v, out);
}

Json::Value double_value(double d) {
    Json::Value v;
    json_set_double(v, d);
    return v;
}
Json::Value int_value(int32_t i) {
    Json::Value v;
    json_set_int(v, i);
    return v;
}
Json::Value bool_value(bool b) {
    Json::Value v;
    json_set_bool(v, b);
    return v;
}
Json::Value time_value(plat::FileTime t) {
    Json::Value v;
    json_set_filetime(v, t);
    return v;
}

}  // namespace

// ---- LongTermAverage ---------------------------------------------------------

bool LongTermAverage::Write(Stream& stream) const {
    BlockWriter w;
    // Stored layout: size word 4, completed 1, two times 16, cnt 4, three doubles 24 and two more
    // integers 8, which makes the 57 bytes of kBlockSize. A new or moved field needs the same
    // change in Read and in the size.
    return w.Open(stream, kBlockSize) && w.WriteBool(completed) && w.WriteU64(begin) && w.WriteU64(end) &&
           w.WriteI32(cnt) && w.WriteF64(avg) && w.WriteF64(minimum) && w.WriteF64(maximum) &&
           w.WriteI32(num_samples) && w.WriteI32(semaphore_status) && w.Close();
}

bool LongTermAverage::Read(Stream& stream) {
    BlockReader r;
    // Start from the current times, so that a block ending before them does not overwrite them
    // with 0 further down.
    uint64_t b = begin, e = end;
    const bool ok = r.Open(stream) && r.ReadBool(completed) && r.ReadU64(b) && r.ReadU64(e) && r.ReadI32(cnt) &&
                    r.ReadF64(avg) && r.ReadF64(minimum) && r.ReadF64(maximum) && r.ReadI32(num_samples) &&
                    r.ReadI32(semaphore_status) && r.Close();
    begin = b;
    end = e;
    return ok;
}

void LongTermAverage::ToJson(Json::Value& out) const {
    out["completed"] = bool_value(completed);
    out["begin"] = time_value(begin);
    out["end"] = time_value(end);
    out["cnt"] = int_value(cnt);
    out["avg"] = double_value(avg);
    out["minimum"] = double_value(minimum);
    out["maximum"] = double_value(maximum);
    out["num_samples"] = int_value(num_samples);
    out["semaphore_status"] = int_value(semaphore_status);
}

void LongTermAverage::FromJson(const Json::Value& in) {
    get_member(in, "completed", completed);
    get_member(in, "begin", begin);
    get_member(in, "end", end);
    get_member(in, "cnt", cnt);
    get_member(in, "avg", avg);
    get_member(in, "minimum", minimum);
    get_member(in, "maximum", maximum);
    get_member(in, "num_samples", num_samples);
    get_member(in, "semaphore_status", semaphore_status);
}

// The fixed notation and the one-decimal precision stay set on the stream, and
// VexelPointValues::Dump relies on that precision for its later lines; setw holds for the next
// item only.
void LongTermAverage::Dump(std::ostream& os) const {
    os << std::setw(0) << (completed ? "  completed" : "uncompleted") << ", " << as_datetime(begin) << ", "
       << as_datetime(end) << ", " << std::fixed << std::setprecision(1) << std::setw(4) << cnt << ", "
       << std::setw(10) << avg << ", " << std::setw(10) << minimum << ", " << std::setw(10) << maximum << ", "
       << std::setw(10) << num_samples;
}

bool LongTermAverage::operator==(const LongTermAverage& o) const {
    return completed == o.completed && begin == o.begin && end == o.end && cnt == o.cnt && same(avg, o.avg) &&
           same(minimum, o.minimum) && same(maximum, o.maximum) && num_samples == o.num_samples &&
           semaphore_status == o.semaphore_status;
}

// ---- the parts --------------------------------------------------------------

bool VexelLiveValue::operator==(const VexelLiveValue& o) const {
    return time == o.time && same(live, o.live) && same(minimum, o.minimum) && same(maximum, o.maximum) &&
           semaphore_status == o.semaphore_status && valid == o.valid;
}

bool VexelFastChange::operator==(const VexelFastChange& o) const {
    return same(live, o.live) && same(warning, o.warning) && same(danger, o.danger) &&
           semaphore_status == o.semaphore_status;
}

// ---- VexelPointValues -----------------------------------------------------------

void VexelPointValues::Reset() {
    // Saved first because the assignment below overwrites the whole object. The limits are kept in
    // the form they have now, which is percent after an Evaluate.
    const int32_t id = point_id;
    const VexelSeverity sev = severity;
    *this = VexelPointValues();
    point_id = id;
    severity = sev;
}

bool VexelPointValues::WriteBlock(Stream& stream) const {
    BlockWriter w;
    // The 354 bytes are the size word 4, used 1, four windows 228, live 45, fast change 32 and
    // point_id 4, which leaves 40 for the severity block.
    if (!w.Open(stream, kBlockSize) || !w.WriteBool(used)) return false;
    for (const LongTermAverage* a : {&avg1, &avg2, &avg3, &avg4})
        if (!a->Write(stream)) return false;
    BlockWriter lw;
    if (!lw.Open(stream, VexelLiveValue::kBlockSize) || !lw.WriteU64(live.time) || !lw.WriteU32(live.status) ||
        !lw.WriteF64(live.live) || !lw.WriteF64(live.minimum) || !lw.WriteF64(live.maximum) ||
        !lw.WriteI32(live.semaphore_status) || !lw.WriteBool(live.valid) || !lw.Close())
        return false;
    BlockWriter fw;
    if (!fw.Open(stream, VexelFastChange::kBlockSize) || !fw.WriteF64(fast_change.live) ||
        !fw.WriteF64(fast_change.warning) || !fw.WriteF64(fast_change.danger) ||
        !fw.WriteI32(fast_change.semaphore_status) || !fw.Close())
        return false;
    if (!w.WriteI32(point_id)) return false;
    if (!severity.Write(stream)) return false;
    return w.Close();
}

bool VexelPointValues::ReadBlock(Stream& stream) {
    *this = VexelPointValues();
    point_id = 0;
    // Without a stored severity block the limits stay all zero.
    severity.severitytype = SeverityType::Absolute;
    severity.warning = severity.danger = severity.ref100 = severity.multiplier = 0.0;
    BlockReader r;
    if (!r.Open(stream) || !r.ReadBool(used)) return false;
    for (LongTermAverage* a : {&avg1, &avg2, &avg3, &avg4}) {
        if (!r.HasMore()) break;
        *a = LongTermAverage();
        if (!a->Read(stream)) return false;
    }
    if (r.HasMore()) {
        live = VexelLiveValue();
        BlockReader lr;
        uint64_t t = 0;
        const bool ok = lr.Open(stream) && lr.ReadU64(t) && lr.ReadU32(live.status) && lr.ReadF64(live.live) &&
                        lr.ReadF64(live.minimum) && lr.ReadF64(live.maximum) && lr.ReadI32(live.semaphore_status) &&
                        lr.ReadBool(live.valid) && lr.Close();
        live.time = t;
        if (!ok) return false;
    }
    if (r.HasMore()) {
        fast_change = VexelFastChange();
        BlockReader fr;
        if (!(fr.Open(stream) && fr.ReadF64(fast_change.live) && fr.ReadF64(fast_change.warning) &&
              fr.ReadF64(fast_change.danger) && fr.ReadI32(fast_change.semaphore_status) && fr.Close()))
            return false;
    }
    if (!r.ReadI32(point_id)) return false;
    if (r.HasMore() && !severity.Read(stream)) return false;
    return r.Close();
}

// The live status word is not part of the JSON form, so an object filled from it keeps whatever
// status it had before; operator== leaves that word out as well.
void VexelPointValues::ToJson(Json::Value& out) const {
    out["used"] = bool_value(used);
    const char* names[] = {"avg1", "avg2", "avg3", "avg4"};
    const LongTermAverage* avgs[] = {&avg1, &avg2, &avg3, &avg4};
    for (int i = 0; i < 4; ++i) {
        Json::Value a(Json::objectValue);
        avgs[i]->ToJson(a);
        out[names[i]] = a;
    }
    Json::Value l(Json::objectValue);
    l["time"] = time_value(live.time);
    l["live"] = double_value(live.live);
    l["minimum"] = double_value(live.minimum);
    l["maximum"] = double_value(live.maximum);
    l["semaphore_status"] = int_value(live.semaphore_status);
    l["valid"] = bool_value(live.valid);
    out["live"] = l;
    Json::Value f(Json::objectValue);
    f["live"] = double_value(fast_change.live);
    f["warning"] = double_value(fast_change.warning);
    f["danger"] = double_value(fast_change.danger);
    f["semaphore_status"] = int_value(fast_change.semaphore_status);
    out["fast_change"] = f;
    out["point_id"] = int_value(point_id);
    Json::Value s(Json::objectValue);
    s["type"] = int_value(static_cast<int32_t>(severity.severitytype));
    s["warning"] = double_value(severity.warning);
    s["danger"] = double_value(severity.danger);
    s["ref100"] = double_value(severity.ref100);
    s["multiplier"] = double_value(severity.multiplier);
    out["severity"] = s;
}

// Everything but the severity is optional. False for a missing or refused severity comes after the
// other fields were taken over, so the object may already be changed; a non-object input is turned
// down before anything changes.
bool VexelPointValues::FromJson(const Json::Value& in) {
    if (!in.isObject()) return false;
    get_member(in, "used", used);
    const char* names[] = {"avg1", "avg2", "avg3", "avg4"};
    LongTermAverage* avgs[] = {&avg1, &avg2, &avg3, &avg4};
    for (int i = 0; i < 4; ++i)
        if (const Json::Value* a = json_find(in, names[i]); a && a->isObject()) avgs[i]->FromJson(*a);
    if (const Json::Value* l = json_find(in, "live"); l && l->isObject()) {
        get_member(*l, "time", live.time);
        get_member(*l, "live", live.live);
        get_member(*l, "minimum", live.minimum);
        get_member(*l, "maximum", live.maximum);
        get_member(*l, "semaphore_status", live.semaphore_status);
        get_member(*l, "valid", live.valid);
    }
    if (const Json::Value* f = json_find(in, "fast_change"); f && f->isObject()) {
        get_member(*f, "live", fast_change.live);
        get_member(*f, "warning", fast_change.warning);
        get_member(*f, "danger", fast_change.danger);
        get_member(*f, "semaphore_status", fast_change.semaphore_status);
    }
    get_member(in, "point_id", point_id);
    const Json::Value* s = json_find(in, "severity");
    return s && severity.FromJson(*s);
}

std::ostream& VexelPointValues::Dump(std::ostream& os) const {
    os << "used: " << (used ? 1 : 0) << "\n";
    const LongTermAverage* avgs[] = {&avg1, &avg2, &avg3, &avg4};
    for (int i = 0; i < 4; ++i) {
        os << "avg " << (i + 1) << ": ";
        avgs[i]->Dump(os);
        os << "\n";
    }
    os << "live: " << as_datetime(live.time) << ", " << std::fixed << std::setw(10) << live.live << ", "
       << std::setw(10) << live.minimum << ", " << std::setw(10) << live.maximum << "\n";
    os << "fast change: " << std::setw(10) << fast_change.live << ", " << std::setw(10) << fast_change.warning << ", "
       << std::setw(10) << fast_change.danger << "\n";
    return os;
}

bool VexelPointValues::operator==(const VexelPointValues& o) const {
    return used == o.used && avg1 == o.avg1 && avg2 == o.avg2 && avg3 == o.avg3 && avg4 == o.avg4 && live == o.live &&
           fast_change == o.fast_change && point_id == o.point_id && severity == o.severity;
}

// ---- evaluation ----

namespace {

constexpr double kMeasuredZero = 0.000123;
constexpr double kMaxFastChange = 1000.0;
// Live values with these status bits carry no value for the service.
constexpr uint32_t kNoOutputStatus = 0x1800000;

bool has_value(double x) { return !is_invalid_value(x); }

// A value on a limit already belongs to the higher state: with limits 50 and 80, 49.9 gives 1, 50
// gives 2 and 80 gives 3. State 0 stands for no value, not for a good one.
int32_t state_of(double value, double warning, double danger) {
    if (!has_value(value)) return 0;
    if (value < warning) return 1;
    if (value < danger) return 2;
    return 3;
}

}  // namespace

double VexelLiveValue::ValueOrZero() const { return valid && has_value(live) ? live : 0.0; }

bool VexelLiveValue::CarriesValue() const { return valid && has_value(live) && (status & kNoOutputStatus) == 0; }

// A second call on the same record would scale again, since ref100 stays absolute: with ref100 10
// a warning of 5 becomes 50, then 500. Fresh values therefore need fresh absolute limits too.
void VexelPointValues::Evaluate() {
    const double ref = severity.ref100;
    if (ref == 0.0 || !has_value(ref) || !std::isfinite(ref)) {
        // Percentages of nothing would be infinities or the no-value mark
        // scaled into a number: nothing is judged.
        for (LongTermAverage* w : {&avg1, &avg2, &avg3, &avg4}) w->semaphore_status = 0;
        live.semaphore_status = 0;
        fast_change.live = 0.0;
        fast_change.semaphore_status = 0;
        return;
    }
    auto percent = [ref](double& x) {
        // With ref100 8 a reading of 6 becomes 75. A missing value must stay as it is, since
        // DBL_MAX times 100 overflows to infinity and the mark would be lost.
        if (has_value(x)) x = x * 100.0 / ref;
    };
    // The limits come first because the states below compare them with values already in percent.
    percent(severity.warning);
    percent(severity.danger);
    for (LongTermAverage* w : {&avg1, &avg2, &avg3, &avg4}) {
        // num_samples also counts samples that were not averaged, so a window can pass this test
        // and still have no avg; percent then leaves the DBL_MAX alone and state_of gives 0.
        if (w->num_samples == 0) {
            w->semaphore_status = 0;
            continue;
        }
        percent(w->avg);
        percent(w->minimum);
        percent(w->maximum);
        w->semaphore_status = state_of(w->avg, severity.warning, severity.danger);
    }
    percent(live.live);
    percent(live.minimum);
    percent(live.maximum);
    live.semaphore_status = state_of(live.live, severity.warning, severity.danger);

    double ratio = 0.0;
    // The ratio needs avg1 above the warning limit, so a jump between small values raises nothing.
    // Both averages are in percent and the common factor cancels out: 60 over 20 gives 3.0, state
    // 2 with the default limits 2 and 4. A positive avg1 over an avg2 of 0.0 gives infinity, which
    // the cap brings down to 1000.
    if (avg2.num_samples != 0 && has_value(avg2.avg) && has_value(avg1.avg) && avg1.avg > 0.0 &&
        avg1.avg > severity.warning) {
        ratio = avg1.avg / avg2.avg;
        if (ratio > kMaxFastChange) ratio = kMaxFastChange;
    }
    fast_change.live = ratio;
    // The limits here are plain ratios and are not converted to percent. State 1 does not occur:
    // below the warning ratio the state is 0.
    if (!has_value(ratio) || ratio < fast_change.warning)
        fast_change.semaphore_status = 0;
    else if (ratio < fast_change.danger)
        fast_change.semaphore_status = 2;
    else
        fast_change.semaphore_status = 3;
}

// A second run would take the 0.0 written for a missing average as measured and turn it into
// 0.000123, so this belongs at the very end.
void VexelPointValues::ForOutput() {
    for (LongTermAverage* w : {&avg1, &avg2, &avg3, &avg4}) {
        if (!has_value(w->avg)) {
            w->avg = w->minimum = w->maximum = 0.0;
        } else if (w->avg == 0.0) {
            w->avg = kMeasuredZero;
        }
    }
    // A stopped or overloaded machine loses its number here even if one was read, while valid,
    // status and the semaphore state stay as they were.
    if (!live.CarriesValue()) {
        live.live = live.minimum = live.maximum = 0.0;
    } else if (live.live == 0.0) {
        live.live = kMeasuredZero;
    }
}

void VexelPointValues::MergeMax(const VexelPointValues& other) {
    const uint32_t status = live.status | other.live.status;
    const bool otherLarger = has_value(other.live.live) && (!has_value(live.live) || live.live < other.live.live);
    // A used point wins over an unused one whatever its value; between two used ones 70 replaces
    // 40, and equal values keep this one. The whole point changes hands, averages, id and limits
    // included, so its numbers still belong together. The status was joined beforehand because
    // this assignment overwrites it.
    if (other.used && (!used || otherLarger)) *this = other;
    live.status = status;
}

}  // namespace k2200
