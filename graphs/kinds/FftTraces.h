#pragma once
// The stored spectra behind the waterfall and the spectrograph of a spectrum
// cell: read from the buffer's data file inside a time window, thinned to
// about the "cascade spectra" setting, converted to the display unit, and
// sorted for the Z axis (time, speed or record order), with the shown and
// the whole Z range and the Z navigation. User-interface thread, with the
// buffer's lock held by the graph.
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Time.h"

namespace k2200 {

class DataBuffer;

struct SpectrumTrace {
    int count = 0;        // the values the record holds
    double time = 0;      // seconds after the history start
    double speed = 0;     // Hz, 0 for none
    int recordIndex = 0;  // in the buffer's record index
    // count converted values, then no-value marks up to the length the
    // window needs (see PadTo): a shorter record is never read past its end.
    std::vector<double> values;
};

// What a set of traces was read for.
struct SpectrumTraceKey {
    int32_t kind = 0;  // the amplitude conversion (integrate, differentiate)
    double origin = 0; // frequency of line 0
    double scale = 0;  // line spacing
    plat::FileTime from = 0, to = 0;
    bool operator==(const SpectrumTraceKey&) const = default;
};

class SpectrumTraceSet {
public:
    // Z modes of the graph settings.
    static constexpr int kZTime = 0, kZSpeed = 1, kZRegular = 2;

    // Reads the records stamped in [key.from, key.to] unless the set holds
    // them for this key already: every step-th record and always the last,
    // the step chosen so that about cascade records are read (cascade below
    // 1 counts as 1). A record whose count the file does not back is left
    // out. traceMax is the largest valid value from skipLines on. False when
    // the set was read again.
    bool Build(DataBuffer& buffer, const SpectrumTraceKey& key, plat::FileTime historyStart, int cascade,
               int skipLines);
    // Sorts for the Z mode unless sorted for it already, and sets the Z
    // ranges: record order and speed from the traces (speed with a minimal
    // span), time from the history and the time window.
    void Sort(int mode, plat::FileTime historyStart, plat::FileTime historyEnd);
    void Clear();
    // The history range changed: the next Build reads again.
    void Invalidate() { built = false; }
    // Every trace holds at least needed values (no-value marks beyond its
    // count), so drawing [first, last] and the cursor reads nothing beyond.
    void PadTo(int needed);
    // The value of trace k at index, a no-value mark beyond its count.
    double ValueAt(std::size_t k, int index) const;

    // ---- the Z window (speed and record order) ----
    // Moves [zMin, zMax] inside the whole range keeping width where it can,
    // then cuts it to the whole range.
    void ClampZ(double width);
    // Both ends by a fifth of the window.
    void ShiftZ(bool forward);
    // Halves the window about z; when nothing could shrink the old one stays.
    void ZoomInZ(double z);
    void ZoomOutZ(double z);
    // A window chosen in Z units, in either order: moved inside the whole
    // range keeping its width, then cut to it.
    void SetZWindow(double a, double b);
    // The records read of a window: the index step for n records.
    static int Step(int records, int cascade);

    std::vector<SpectrumTrace> traces;
    std::vector<double> zValues;
    std::vector<double> cursorValues;
    double traceMax = -DBL_MAX;
    double zMin = 0, zMax = 0, zFullMin = 0, zFullMax = 0;
    int zMode = -1;
    bool built = false;
    bool sorted = false;
    SpectrumTraceKey key;
    // Grows whenever the traces are read again or put in another order, so
    // a drawing made from them knows when it is out of date.
    std::uint64_t version = 0;
};

} // namespace k2200
