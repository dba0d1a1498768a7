#pragma once
// The display settings of the graph that shows a data cell, stored wherever the
// cell is stored as the graph settings block after the cell parameter block.
//
// Block (little-endian; offsets from the length word):
//   0 length (212 + 4 n)   4 flag4        5 word5 (3)    9 word9       13 word13
//  17 word17              21 word21      25 scale25 (1.0, f64)         33 scale33 (1.0)
//  41 axeX                45 axeY        49 flag49      50 word50      54 value54 (100.0)
//  62 flag62              63 byte63 (as stored)          64 code64     68 code68
//  72 flag72              73 word73      77 valueType   81 usePeaksList
//  82 flag82              83 value83 (120.0)             91 flags91 (6 bytes)
//  97 word97             101 word101    105 graphLines 109 word109    113 word113
// 117 word117            121 code121 (0 or 1)          125 flags125 (11 bytes, 1 each)
// 136 unit block (36)    172 word172    176 word176    180 value180 (1.0)
// 188 value188 (1.0)     196 word196    200 word200 (2) 204 word204   208 n
// 212 n list values
// Flags read as 1 for any stored value above 1. Names after offsets are those
// of display settings the graphs give meaning to; the block fixes their order,
// widths and defaults.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/params/ParamEnums.h"
#include "core/units/Unit.h"

namespace k2200 {

class BlockReader;
class BlockWriter;
class GraphPropertiesGlobals;
class Stream;

struct GraphSettings {
    static constexpr uint32_t kFixedSize = 212;
    static constexpr uint32_t kRecordSize = 216;

    // Every stored field but flag49; doubles also equal when both are NaN.
    bool operator==(const GraphSettings& other) const;
    bool operator!=(const GraphSettings& other) const { return !(*this == other); }

    // Starts from the default record; fields behind the block's end keep their
    // defaults, a longer block's tail is skipped; data that ends inside the
    // block fails with 20. The list holds the values the block has.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t GetSerializedSize() const { return kFixedSize + 4 * static_cast<uint32_t>(list.size()); }

    // The stored value type, else the given default, else RMS.
    ValueTypes GetValueType(ValueTypes defaultType) const;
    bool IsCode64TwoOrThree() const { return code64 == 2 || code64 == 3; }
    bool IsCode68OneOrTwo() const { return code68 == 1 || code68 == 2; }
    bool IsCode121Valid() const;
    // A code other than 0 or 1 becomes 0: the spectral forms an order
    // spectrum can show (amplitude, power). Other spectra keep their density
    // forms 2-4, so nothing applies this on reading.
    void NormaliseCode121();
    // The five flags at offsets 91-95; the sixth stays.
    void ClearFlags91();

    // ---- the settings by the names the graphs and the properties dialog use ----
    // Value axis: which stored range gives its full range (0 maximum held, 1
    // current data, 2 user) and the user full-scale value (RMS terms).
    uint32_t& yScaleMode() { return word21; }
    uint32_t yScaleMode() const { return word21; }
    double& yScaleValue() { return scale25; }
    double yScaleValue() const { return scale25; }
    AxeMetrics& xAxisKind() { return axeX; }
    AxeMetrics xAxisKind() const { return axeX; }
    AxeMetrics& yAxisKind() { return axeY; }
    AxeMetrics yAxisKind() const { return axeY; }
    // Shown span of a logarithmic or decibel axis, in dB.
    double& rangeDb() { return value54; }
    double rangeDb() const { return value54; }
    // Undef takes the instrument's default detection type.
    ValueTypes& detectType() { return valueType; }
    ValueTypes detectType() const { return valueType; }
    // Spectral form: 0 amplitude, 1 power, 2 amplitude density, 3 power
    // density, 4 energy density.
    uint32_t& fftOutput() { return code121; }
    uint32_t fftOutput() const { return code121; }
    // The unit a spectrum is shown in; no unit means the measured unit.
    Unit& graphUnit() { return unit; }
    const Unit& graphUnit() const { return unit; }
    // The channel whose values the cursor reads.
    uint8_t& cursorChannel() { return byte63; }
    uint8_t cursorChannel() const { return byte63; }
    // Spectrum cursor: 0 single, 1 harmonic, 2 sideband, 3 delta band.
    uint32_t& spectrumCursorType() { return code64; }
    uint32_t spectrumCursorType() const { return code64; }
    // Time cursor: 0 single, 1 periodic, 2 delta.
    uint32_t& timeCursorType() { return code68; }
    uint32_t timeCursorType() const { return code68; }
    // Spectrum face: 0 amplitude, 1 time signal, 2 phase.
    uint32_t& spectrumView() { return word97; }
    uint32_t spectrumView() const { return word97; }
    // Bearing fault-frequency markers on spectra.
    bool& faultFrequencyMarkers() { return flag72; }
    bool faultFrequencyMarkers() const { return flag72; }
    // The table of sub-synchronous, synchronous and other energy: the sixth
    // flag after the five period lines.
    bool& synchTable() { return flags91[5]; }
    bool synchTable() const { return flags91[5]; }
    // The statistics table of stored overall values.
    bool& statisticsTable() { return flag82; }
    bool statisticsTable() const { return flag82; }
    bool& peaksList() { return usePeaksList; }
    bool peaksList() const { return usePeaksList; }
    // The value table of order and APS graphs.
    bool& ordersTable() { return flag62; }
    bool ordersTable() const { return flag62; }
    // The stored-history spectrum face: 0 amplitude, 1 waterfall, 2
    // spectrograph, 3 phase.
    uint32_t& storedSpectrumView() { return word17; }
    uint32_t storedSpectrumView() const { return word17; }
    // Z axis of the history faces: 0 time, 1 speed, 2 record order.
    uint32_t& zAxisKind() { return word50; }
    uint32_t zAxisKind() const { return word50; }
    // 0 the first record in front, 1 the last.
    uint32_t& orderZ() { return word73; }
    uint32_t orderZ() const { return word73; }
    // Time signal face: 1 circular, else linear.
    uint32_t& timeView() { return word113; }
    uint32_t timeView() const { return word113; }
    // Time axes in degrees of the revolution: 1.
    uint32_t& timeAxisUnit() { return word204; }
    uint32_t timeAxisUnit() const { return word204; }
    // Frequency-response face: 0 amplitude and phase, 1 real and imaginary,
    // 2 Nyquist, 3 amplitude, 4 phase, 5 coherence, 6 time signals, 7 input
    // and output spectra.
    uint32_t& freqRespView() { return word5; }
    uint32_t freqRespView() const { return word5; }
    // Frequency-response lines: 0 continuous, 1 discrete, 2 both.
    uint32_t& freqRespLines() { return word200; }
    uint32_t freqRespLines() const { return word200; }
    // Frequency-response form: 0 the sensors' units, 1-6 the force/motion
    // quotients (GetFrespAxisUnits).
    uint32_t& frfFormat() { return word196; }
    uint32_t frfFormat() const { return word196; }
    // APS and complex Smax face: 0 single, 1 aps_t, 2 ap_s, 3 ad_s, 4 polar,
    // 5 3-D trend.
    uint32_t& apsView() { return word13; }
    uint32_t apsView() const { return word13; }
    // Trend cells: 0 the last value, 1 the trend.
    uint32_t& display() { return word101; }
    uint32_t display() const { return word101; }
    // Phase shift face: 0 linear, 1 polar.
    uint32_t& phaseShiftView() { return word109; }
    uint32_t phaseShiftView() const { return word109; }
    // Filtered orbit face: 0 the orbit, 1 the order spectra.
    uint32_t& filteredOrbitView() { return word117; }
    uint32_t filteredOrbitView() const { return word117; }
    // Filtered orbit: which orders are drawn; 0 the half order, n order n.
    static constexpr int kOrderFlags = 11;
    bool& orderFlag(int i) { return flags125[static_cast<size_t>(i)]; }
    bool orderFlag(int i) const { return flags125[static_cast<size_t>(i)]; }
    // Density x axis ends: mode as yScaleMode, and the user values.
    uint32_t& xMinMode() { return word172; }
    uint32_t xMinMode() const { return word172; }
    uint32_t& xMaxMode() { return word176; }
    uint32_t xMaxMode() const { return word176; }
    double& xMinValue() { return value180; }
    double xMinValue() const { return value180; }
    double& xMaxValue() { return value188; }
    double xMaxValue() const { return value188; }
    // Positions of the frequency-response value table rows, as indices.
    std::vector<uint32_t>& tablePositions() { return list; }
    const std::vector<uint32_t>& tablePositions() const { return list; }
    // Orbit face: 0 the orbit, 1 the probe channels A and B, 2 the signals
    // X and Y.
    uint32_t& orbitView() { return word9; }
    uint32_t orbitView() const { return word9; }
    // Period lines on time signals: 0 speed, 1 FTF, 2 BSF2, 3 BPFO, 4 BPFI.
    static constexpr int kPeriodOptions = 5;
    bool& periodOption(int i) { return flags91[static_cast<size_t>(i)]; }
    bool periodOption(int i) const { return flags91[static_cast<size_t>(i)]; }

    uint32_t size = kRecordSize;  // not stored
    bool flag4 = true;
    uint32_t word5 = 3;
    uint32_t word9 = 0;
    uint32_t word13 = 0;
    uint32_t word17 = 0;
    uint32_t word21 = 0;
    double scale25 = 1.0;
    double scale33 = 1.0;
    AxeMetrics axeX = AxeMetrics::Lin;
    AxeMetrics axeY = AxeMetrics::Lin;
    bool flag49 = false;
    uint32_t word50 = 0;
    double value54 = 100.0;
    bool flag62 = false;
    uint8_t byte63 = 0;
    uint32_t code64 = 0;
    uint32_t code68 = 0;
    bool flag72 = false;
    uint32_t word73 = 0;
    ValueTypes valueType = ValueTypes::Undef;  // Undef: the caller's default applies
    bool usePeaksList = false;
    bool flag82 = false;
    double value83 = 120.0;
    std::array<bool, 6> flags91{};
    uint32_t word97 = 0;
    uint32_t word101 = 0;
    GraphLines graphLines = GraphLines::Continuous;
    uint32_t word109 = 0;
    uint32_t word113 = 0;
    uint32_t word117 = 0;
    uint32_t code121 = 0;
    std::array<bool, 11> flags125{true, true, true, true, true, true, true, true, true, true, true};
    Unit unit;
    uint32_t word172 = 0;
    uint32_t word176 = 0;
    double value180 = 1.0;
    double value188 = 1.0;
    uint32_t word196 = 0;
    uint32_t word200 = 2;
    uint32_t word204 = 0;
    std::vector<uint32_t> list;
};

// A code of offset 121 is valid when it is 0 or 1.
bool is_code121_valid(uint32_t code);

// ---- shared block helpers -------------------------------------------------------

// n flag bytes, each read as 1 when above 1; flags behind the block's end keep
// their values.
bool read_flags(BlockReader& block, bool* flags, uint32_t n);
// A list: its count when inside the block (else 0), then values while inside
// the block. The count is checked against the bytes left before anything is
// sized by it (20).
bool read_u32_list(BlockReader& block, std::vector<uint32_t>& values);
bool write_u32_list(BlockWriter& block, const std::vector<uint32_t>& values);

// ---- frequency-response axis units --------------------------------------------

// The two units of a frequency-response result from the globals' fixed units
// (force, acceleration, velocity, displacement): code 1 accelerance
// (force, acceleration), 2 mobility (force, velocity), 3 compliance (force,
// displacement), 4 dynamic mass (acceleration, force), 5 mechanical impedance
// (velocity, force), 6 dynamic stiffness (displacement, force); any other
// code, or no globals, the first and second units given.
std::pair<Unit, Unit> GetFrespAxisUnits(uint32_t code, const Unit& first, const Unit& second,
                                        const GraphPropertiesGlobals* globals);

} // namespace k2200
