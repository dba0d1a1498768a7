#pragma once
// Counting and identity parameters over 32-bit integers: hits, identities,
// channel counts, groups, cursor lines, band counts and durations.
#include <cstdint>
#include <string>

#include "core/params/ParamDstIntCommon.h"
#include "core/params/ParamEnums.h"
#include "core/params/ParamHelpers.h"

namespace k2200 {

class ParamDstHits final : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    std::string GetCaption() const override;
    std::string GetKey() const override { return "hits"; }
    uint32_t GetDefault() const override { return 4; }
    // 0 reads "1".
    std::string FormatValue(const uint32_t& value) const override;
    // Fewer than 1000.
    void CheckValue(const uint32_t& value) const override;
    ChoiceList GetChoices() const override;
};

// Identities: any number; offered 0 and a typed number.
class ParamDstIdentity : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    uint32_t GetDefault() const override { return 0; }
    void CheckValue(const uint32_t&) const override {}
    ChoiceList GetChoices() const override;
};

class ParamDstMachineId final : public ParamDstIdentity {
public:
    using ParamDstIdentity::ParamDstIdentity;
    std::string GetCaption() const override;
};

class ParamDstMachinePartId final : public ParamDstIdentity {
public:
    using ParamDstIdentity::ParamDstIdentity;
    std::string GetCaption() const override;
};

class ParamDstSourceId final : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    std::string GetCaption() const override;
    uint32_t GetDefault() const override { return 4294967295u; }
    void CheckValue(const uint32_t&) const override {}
    ChoiceList GetChoices() const override;
};

// 1 to the largest number of channels.
class ParamDstNumChannels final : public ParamDstUInt32Common {
public:
    ParamDstNumChannels(uint32_t* bound, uint32_t maxCount) : ParamDstUInt32Common(bound), maxCount_(maxCount) {}
    std::string GetCaption() const override;
    std::string GetKey() const override { return "number_of_channels"; }
    uint32_t GetDefault() const override { return 1; }
    void CheckValue(const uint32_t& value) const override;
    ChoiceList GetChoices() const override;

private:
    uint32_t maxCount_;
};

// 0 to the largest group; shown while there are groups or one is chosen.
class ParamDstGroup final : public ParamDstUInt32Common {
public:
    ParamDstGroup(uint32_t* bound, uint32_t maxGroup) : ParamDstUInt32Common(bound), maxGroup_(maxGroup) {}
    std::string GetCaption() const override;
    uint32_t GetDefault() const override { return 0; }
    bool IsVisible() const override { return maxGroup_ != 0 || Value() != 0; }
    // Groups are letters: "A" for 0 (index_to_letter).
    std::string FormatValue(const uint32_t& value) const override;
    // A decimal number when the text starts with a digit, else one letter.
    uint32_t ParseValue(const std::string& text) const override;
    void CheckValue(const uint32_t& value) const override;
    ChoiceList GetChoices() const override;

private:
    uint32_t maxGroup_;
};

// Cursor line counts of the graphs: 1 to 1000, typed.
class ParamDstCursorLines : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    uint32_t GetDefault() const override { return 8; }
    void CheckValue(const uint32_t& value) const override;
    ChoiceList GetChoices() const override;
};

class ParamDstHarmonicLines final : public ParamDstCursorLines {
public:
    using ParamDstCursorLines::ParamDstCursorLines;
    std::string GetCaption() const override;
    std::string GetKey() const override { return "harmonic lines"; }
};

class ParamDstSidebandLines final : public ParamDstCursorLines {
public:
    using ParamDstCursorLines::ParamDstCursorLines;
    std::string GetCaption() const override;
    std::string GetKey() const override { return "sideband lines"; }
};

class ParamDstPeriodicLines final : public ParamDstCursorLines {
public:
    using ParamDstCursorLines::ParamDstCursorLines;
    std::string GetCaption() const override;
    std::string GetKey() const override { return "periodic lines"; }
};

// Seconds of an equivalent level: 1 to 99999.
class ParamDstTime final : public ParamDstInt32Common {
public:
    using ParamDstInt32Common::ParamDstInt32Common;
    // "Time [seconds]".
    std::string GetCaption() const override;
    int32_t GetDefault() const override { return 1; }
    void CheckValue(const int32_t& value) const override;
    ChoiceList GetChoices() const override;
};

// Bands per octave (interval 2), per decade (10) or per interval.
class ParamDstBandsPerInterval final : public ParamDstUInt32Common {
public:
    // The interval is the cell's density interval, read at every caption.
    ParamDstBandsPerInterval(uint32_t* bound, const DensityInterval* interval)
        : ParamDstUInt32Common(bound), interval_(interval) {}
    std::string GetCaption() const override;
    uint32_t GetDefault() const override { return 5; }
    // 1 to 1000.
    void CheckValue(const uint32_t& value) const override;
    ChoiceList GetChoices() const override;

private:
    const DensityInterval* interval_;  // may be null
};

// Seconds, entered as hours, minutes and seconds: 10 to 3600000.
class ParamDstDurationSeconds final : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    int32_t GetEditKind() const override { return kEditDuration; }
    // "Duration [hh:mm]", or "Duration [hh:mm:ss]" when the value is no whole number of minutes.
    std::string GetCaption() const override;
    // seconds_to_hms and hms_to_seconds; a text that does not read throws InvalidText.
    std::string FormatValue(const uint32_t& value) const override;
    uint32_t ParseValue(const std::string& text) const override;
    uint32_t GetDefault() const override { return 3600; }
    void CheckValue(const uint32_t& value) const override;
    ChoiceList GetChoices() const override;
};

} // namespace k2200
