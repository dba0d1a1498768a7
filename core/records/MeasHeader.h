#pragma once
// The fixed 131-byte header of every measured reading, its status bits, and
// the no-value convention of measured numbers. The header is stored raw and
// little-endian before the reading's blocks and data; it is serialised field
// by field, never as the memory of this class.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Time.h"

namespace k2200 {

class Stream;

// ---- Measurement status bits ------------------------------------------------

using MeasStatus = uint32_t;

// Channels 1 and 2 use the low bits, channels 3 and 4 bits 4/5 and 25/26.
inline constexpr MeasStatus MS_OVERLOAD_CH1 = 0x00000001;
inline constexpr MeasStatus MS_OVERLOAD_CH2 = 0x00000002;
inline constexpr MeasStatus MS_ICP_CH1 = 0x00000004;
inline constexpr MeasStatus MS_ICP_CH2 = 0x00000008;
inline constexpr MeasStatus MS_OVERLOAD_CH3 = 0x00000010;
inline constexpr MeasStatus MS_ICP_CH3 = 0x00000020;
inline constexpr MeasStatus MS_LOW_SPEED = 0x00000080;
inline constexpr MeasStatus MS_HIGH_SPEED = 0x00000100;
inline constexpr MeasStatus MS_UNSTABLE_AMPLITUDE = 0x00000200;
inline constexpr MeasStatus MS_UNSTABLE_PHASE = 0x00000400;
inline constexpr MeasStatus MS_UNSTABLE_SPEED = 0x00000800;
inline constexpr MeasStatus MS_LINE_FREQ_ERROR = 0x00001000;
inline constexpr MeasStatus MS_NOT_AVAILABLE = 0x00002000;        // controlling cell has no data
inline constexpr MeasStatus MS_UNSTABLE_LINE_FREQ = 0x00004000;
inline constexpr MeasStatus MS_STREAM_ERROR = 0x00008000;
inline constexpr MeasStatus MS_END_OF_RECORD = 0x00010000;
inline constexpr MeasStatus MS_MACHINE_NOT_RUNNING = 0x00020000;
inline constexpr MeasStatus MS_CONDITION_NOT_MET = 0x00040000;
inline constexpr MeasStatus MS_NO_TRIGGER = 0x00080000;
inline constexpr MeasStatus MS_RESERVED_CONDITION = 0x00100000;   // no text
inline constexpr MeasStatus MS_SPEED_CONDITION_NOT_MET = 0x00200000;
inline constexpr MeasStatus MS_CONTROL_CELL_ERROR = 0x00400000;
inline constexpr MeasStatus MS_OVERLOAD_CH4 = 0x02000000;
inline constexpr MeasStatus MS_ICP_CH4 = 0x04000000;

inline constexpr MeasStatus MS_ICP_BITS = 0x0400002C;
inline constexpr MeasStatus MS_OVERLOAD_BITS = 0x02000013;
inline constexpr MeasStatus MS_CONDITION_BITS = 0x007E0000;       // bits 17-22
inline constexpr MeasStatus MS_CHANNEL_BITS = 0x0600003F;
// Machine not running, condition not met, speed condition not met.
inline constexpr MeasStatus MS_RUN_CONDITION_BITS = 0x00260000;

// The ICP or overload bit of input channel 0-3; 0 for any other channel.
MeasStatus icp_bit(int channel);
MeasStatus overload_bit(int channel);


bool has_icp_error(MeasStatus status);
bool has_icp_error_on(int channel, MeasStatus status);
bool has_overload(MeasStatus status);
bool has_overload_on(int channel, MeasStatus status);
bool is_low_speed(MeasStatus status);
bool is_high_speed(MeasStatus status);
bool is_unstable_amplitude(MeasStatus status);
bool is_unstable_phase(MeasStatus status);
bool is_unstable_speed(MeasStatus status);
bool is_line_freq_error(MeasStatus status);
bool is_not_available(MeasStatus status);
bool is_unstable_line_freq(MeasStatus status);
bool is_stream_error(MeasStatus status);
bool is_end_of_record(MeasStatus status);
bool is_machine_not_running(MeasStatus status);
bool is_condition_not_met(MeasStatus status);
bool is_no_trigger(MeasStatus status);
bool is_reserved_condition(MeasStatus status);
bool is_speed_condition_not_met(MeasStatus status);
bool is_control_cell_error(MeasStatus status);

// Whether any bit remains after removing ICP, overload and condition bits as asked.
bool has_meas_error(bool ignoreIcp, bool ignoreOverload, bool ignoreConditions, MeasStatus status);
// As has_meas_error; the run conditions never count, the control cell error does.
bool has_meas_error_except(bool ignoreIcp, bool ignoreOverload, MeasStatus status);
MeasStatus meas_error_bits_masked(bool ignoreIcp, bool ignoreOverload, MeasStatus extraMask,
                                  MeasStatus status);
bool has_meas_error_masked(bool ignoreIcp, bool ignoreOverload, MeasStatus extraMask,
                           MeasStatus status);
MeasStatus meas_error_bits(bool ignoreIcp, bool ignoreOverload, bool ignoreConditions,
                           bool ignoreRunConditions, MeasStatus status);

// Moves the status of a reading from one input channel to another: the
// whole-reading bits of the source are added (to 0 when replacing), and for
// channels 0-3 the target channel's ICP and overload bits take the source
// channel's. The target's other channel bits stay.
void CopyStatusFromChannel(MeasStatus& target, MeasStatus source, int sourceChannel,
                           int targetChannel, bool replace);

// ---- No value ---------------------------------------------------------------

// A measured double without value holds DBL_MAX; FLT_MAX also counts as none.
double invalid_value();
void set_invalid_value(double& x);
bool is_invalid_value(double x);   // NaN: false
bool is_valid_value(double x);     // NaN: false
bool is_positive_value(double x);
double value_or_zero(double x);

// ---- Byte flags and averaging types -----------------------------------------

bool test_flags(uint8_t flags, uint8_t mask);
void set_flags(bool on, uint8_t& flags, uint8_t mask);

int to_basic_avg_type(int type);
int to_avg_kind(int type);
bool is_special_avg_type(int type);
bool is_avg_type_3(int type);

// ---- Condition of a controlling cell ----------------------------------------

struct CellCondition {
    // 0 always met, 1 at or below the threshold, 2 at or above it, 4 between
    // threshold and upper limit (both included); 3 and others never met.
    int32_t kind = 0;
    double threshold = 0.0;
    double upper = 0.0;

    bool IsMet(double value) const;
    // A binary input: kind 1 met for 0, kind 2 for non-zero, kind 4 when the
    // byte lies between the limits.
    bool IsMetBinary(uint8_t value) const;
};

// ---- The header -------------------------------------------------------------

class MeasHeader {
public:
    static constexpr uint32_t kSize = 131;
    static constexpr uint8_t kPhaseAgainstRotation = 0x01;  // in flags

    // All zero, and recordWord127 = 1.
    MeasHeader() = default;

    bool IsPhaseAgainstRotation() const { return test_flags(flags, kPhaseAgainstRotation); }
    void SetPhaseAgainstRotation(bool on) { set_flags(on, flags, kPhaseAgainstRotation); }
    // Speed, status, averaging count and elapsed seconds to 0.
    void ClearMeasValues();
    // Averages or time were counted into the reading: its values were measured.
    bool HoldsProgress() const { return avgCount != 0 || elapsedSeconds != 0; }
    // A reading stored for its status alone (an overload, a missing trigger):
    // status bits and nothing counted, so its values say nothing.
    bool IsStatusOnly() const { return status != 0 && !HoldsProgress(); }
    void SetIcpError(int channel, bool on);
    void SetOverload(int channel, bool on);

    // Takes over another header's reading description for a reading moved
    // from sourceChannel to targetChannel. The item id, the block flags and
    // fault-source results, the value count and data size and the record
    // fields 73, 108, 109 and 125 stay.
    void CopyFromChannel(const MeasHeader& source, int sourceChannel, int targetChannel,
                         bool replaceStatus);
    void CopyStatusFromChannel(const MeasHeader& source, int sourceChannel, int targetChannel,
                               bool replace) {
        k2200::CopyStatusFromChannel(status, source.status, sourceChannel, targetChannel, replace);
    }

    void ToBytes(uint8_t (&out)[kSize]) const;
    void FromBytes(const uint8_t (&in)[kSize]);
    // The 131 stored bytes; false with the stream's result code on failure, and
    // then the header is unchanged.
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);

    // Stored fields, in stored order (byte offset in the comment).
    uint32_t itemId = 0;                  //   0 project item of the reading
    plat::FileTime timeStamp = 0;         //   4 time of the reading
    plat::FileTime startTime = 0;         //  12 start of the reading
    uint32_t settingsWord = 0;            //  20
    uint8_t avgCountByte = 0;             //  24 averaging count capped at 255
    int32_t triggerOffset = 0;            //  25 in samples
    uint8_t hasCellParams = 0;            //  29 a data-cell parameter block follows
    uint8_t hasSensor1 = 0;               //  30 a sensor block of input 1 follows
    uint8_t hasSensor2 = 0;               //  31 a sensor block of input 2 follows
    uint32_t faultWord32 = 0;             //  32 fault-source results
    uint32_t faultWord36 = 0;             //  36
    uint8_t faultByte40 = 0;              //  40
    double speed = 0.0;                   //  41 0: no speed
    uint32_t speedUnit = 0;               //  49 unit id
    uint32_t valueCount = 0;              //  53
    uint32_t dataSize = 0;                //  57 data bytes after the header and blocks
    MeasStatus status = 0;                //  61
    float auxValue1 = 0.0f;               //  65 auxiliary value of input 1
    float auxValue2 = 0.0f;               //  69 auxiliary value of input 2
    double spectrumValue = 0.0;           //  73
    uint8_t startFlag = 0;                //  81
    uint32_t recordWord82 = 0;            //  82
    uint8_t waveFinished = 0;             //  86 1: a TOLM record of one run of values
    uint32_t avgCount = 0;                //  87 readings averaged so far
    float mcaValue = 0.0f;                //  91
    uint32_t hwWord = 0;                  //  95
    uint32_t elapsedSeconds = 0;          //  99 since startTime
    uint8_t flags = 0;                    // 103 bit 0: phase against rotation
    float convertedSetting = 0.0f;        // 104
    uint8_t recordByte108 = 0;            // 108
    std::array<uint8_t, 16> recordField109{};  // 109 first word -1: none
    uint16_t recordWord125 = 0;           // 125
    uint32_t recordWord127 = 1;           // 127
};

} // namespace k2200
