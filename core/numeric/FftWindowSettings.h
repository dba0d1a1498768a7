#pragma once
// The spectral window of a measurement channel: its kind and, for the transient
// and exponential windows, a shift and a length in milliseconds. Stored as a
// 20-byte block in the data-cell parameter records and as a JSON object in the
// measurement presets.
#include <cstdint>

#include "core/streams/Stream.h"

namespace Json {
class Value;
}

namespace k2200 {

// Stored as a 32-bit number; a value outside the list is kept as read.
enum SpecWindows : int32_t {
    WinHanning = 0,
    WinRectangular = 1,
    WinTransient = 2,
    WinExponential = 3,
    WinFlatTop = 4,
};

// The equivalent noise bandwidth factor of a window kind: 1.5 for hanning,
// 3.7693699432470793 for flat top, 1.0 for every other kind.
double window_enbw(SpecWindows kind);

struct SpecWindowSettings {
    static constexpr uint32_t kStoredSize = 20;

    // The record's size in memory; the block length is written from
    // SerializedSize and never read into it.
    uint32_t recordSize = kStoredSize;
    SpecWindows kind = WinHanning;
    uint32_t reserved = 0;  // stored and read back, not used otherwise
    float shift = 0.0f;     // ms, kinds 2 and 3 only
    float length = 100.0f;  // ms, kinds 2 and 3 only

    // Kinds, shifts and lengths equal (exact float comparison).
    bool operator==(const SpecWindowSettings& other) const;
    // Kinds equal, and for the kinds with time parameters shift and length too.
    bool SameWindow(const SpecWindowSettings& other) const;
    // True for the kinds that use shift and length.
    bool HasTimeParams() const { return kind == WinTransient || kind == WinExponential; }
    // The shift or the length for the kinds that use them, else null.
    float* ShiftParam() { return HasTimeParams() ? &shift : nullptr; }
    const float* ShiftParam() const { return HasTimeParams() ? &shift : nullptr; }
    float* LengthParam() { return HasTimeParams() ? &length : nullptr; }
    const float* LengthParam() const { return HasTimeParams() ? &length : nullptr; }
    double Enbw() const { return window_enbw(kind); }

    // Writes count coefficients of this window for a signal sampled every dt
    // seconds; origin is the sample index from which the shift counts (the
    // pre-trigger offset). Shift and length become samples as ms_to_index
    // counts them. A kind outside 1 ... 4 is hanning; rectangular is all 1.
    void Fill(double* values, int count, double dt, int origin) const;

    // The block: length 20, kind, reserved word, shift, length (floats).
    // Reading starts from the defaults; fields behind the block's end keep
    // them, fields of newer writers after the length are skipped. Failures
    // leave the stream's result code (20 for a field cut short).
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    static constexpr uint32_t SerializedSize() { return kStoredSize; }

    // "type", "shift_ms", "length_ms" in that order.
    Json::Value ToJson() const;
    // A missing member, or one of the wrong type, leaves its field unchanged;
    // a value that is not an object changes nothing and gives false.
    bool FromJson(const Json::Value& value);
};

} // namespace k2200
