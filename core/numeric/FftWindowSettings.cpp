/*
 * Fills an array with a spectral window's coefficients and carries the window's settings to and
 * from a stream block and a JSON object. Fill turns milliseconds into samples with ms_to_index and
 * leaves the shape to the window functions. Read resets the settings before it reads, while
 * FromJson changes only what the object holds.
 */
#include "core/numeric/FftWindowSettings.h"

#include <json/value.h>

#include "core/numeric/AnalysisHelpers.h"
#include "core/numeric/WindowShapes.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

double window_enbw(SpecWindows kind) {
    switch (kind) {
    case WinHanning: return 1.5;
    case WinFlatTop: return 3.7693699432470793;
    default: return 1.0;
    }
}

void SpecWindowSettings::Fill(double* values, int count, double dt, int origin) const {
    if (!values || count <= 0) return;
    switch (kind) {
    case WinRectangular:
        for (int i = 0; i < count; ++i) values[i] = 1.0;
        break;
    case WinTransient: {
        // The shift counts from origin, but the length is a duration and counts from 0: with dt
        // 0.001 and origin 100, a shift of 10 ms gives 110 and a length of 100 ms gives 100
        // samples.
        const int64_t start = ms_to_index(shift, dt, origin);
        window_gate(values, count, start, ms_to_index(length, dt, 0));
        break;
    }
    case WinExponential: {
        const int64_t start = ms_to_index(shift, dt, origin);
        // For 100 samples the factor is 0.05^(1/100), about 0.9705. A length under one sample
        // truncates to 0, which exp_avg_coefficient takes as 1, so the factor is 0.05.
        const double samples = static_cast<double>(ms_to_index(length, dt, 0));
        window_exponential(values, count, start, exp_avg_coefficient(samples));
        break;
    }
    case WinFlatTop: window_flat_top(values, count); break;
    default: window_hanning(values, count); break;
    }
}

bool SpecWindowSettings::operator==(const SpecWindowSettings& other) const {
    return kind == other.kind && shift == other.shift && length == other.length;
}

bool SpecWindowSettings::SameWindow(const SpecWindowSettings& other) const {
    if (kind != other.kind) return false;
    // Two hanning windows with shifts 0 and 5 are the same window here, though operator== tells
    // them apart.
    return !HasTimeParams() || (shift == other.shift && length == other.length);
}

bool SpecWindowSettings::Read(Stream& stream) {
    const SpecWindowSettings defaults;
    kind = defaults.kind;
    reserved = defaults.reserved;
    shift = defaults.shift;
    length = defaults.length;
    BlockReader r;
    int32_t storedKind = kind;
    if (!r.Open(stream) || !r.ReadI32(storedKind)) return false;
    kind = static_cast<SpecWindows>(storedKind);
    return r.ReadU32(reserved) && r.ReadF32(shift) && r.ReadF32(length) && r.Close();
}

bool SpecWindowSettings::Write(Stream& stream) const {
    BlockWriter w;
    return w.Open(stream, SerializedSize()) && w.WriteI32(kind) && w.WriteU32(reserved) &&
           w.WriteF32(shift) && w.WriteF32(length) && w.Close();
}

Json::Value SpecWindowSettings::ToJson() const {
    Json::Value value(Json::objectValue);
    value["type"] = Json::Int(kind);
    value["shift_ms"] = static_cast<double>(shift);
    value["length_ms"] = static_cast<double>(length);
    return value;
}

bool SpecWindowSettings::FromJson(const Json::Value& value) {
    if (!value.isObject()) return false;
    if (const Json::Value& v = value["type"]; v.isInt()) kind = static_cast<SpecWindows>(v.asInt());
    if (const Json::Value& v = value["shift_ms"]; v.isNumeric()) shift = v.asFloat();
    if (const Json::Value& v = value["length_ms"]; v.isNumeric()) length = v.asFloat();
    return true;
}

} // namespace k2200
