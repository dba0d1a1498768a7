#pragma once
// Sources of the machine's rotational speed in Hz for the data processors: a
// value (fixed, absent, or pushed in by the online server), or a signal with
// one speed and one pulse marker per sample of the last block. Readers and
// feeders run on different threads: every published member is read and
// written under the source's own lock, held only while copying.
//
// Also the expected speed intervals of the spectrum speed source: fixed
// bounds, or the band just below another source's speed times a factor.
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace SignalAnalysis {

class SpectrumProcessorView;

class SpeedSource {
public:
    virtual ~SpeedSource() = default;
    // Exactly count speeds and count flags (flags all 0 unless withFlags);
    // valid when the source has a speed.
    virtual void GetSpeeds(bool withFlags, double* speeds, uint8_t* flags, unsigned count, bool& valid) = 0;
    virtual double GetSpeed(unsigned index) = 0;
    virtual bool HasSpeed() = 0;
    // A speed came since the asker last looked; seen is the asker's own
    // count of the speeds it has seen, brought up to date (sources that know
    // when their value is fresh count their speeds; the others never say so).
    virtual bool HasNewValue(uint64_t& seen) {
        (void)seen;
        return false;
    }
    virtual bool IsSpectrumSource() const { return false; }
    // The spectrum processor that feeds the source (processors that read the
    // speed run after it); null for the other kinds.
    virtual SpectrumProcessorView* GetSourceProcessor() const { return nullptr; }

protected:
    std::mutex lock_;
};

// The speeds a value may be given from outside (typed, or sent to the online
// unit): finite, from 0 to 50000 Hz.
inline constexpr double kMaxEnteredSpeedHz = 50000;
inline bool is_entered_speed(double hz) { return hz >= 0 && hz <= kMaxEnteredSpeedHz; }

// A value in Hz. A value below the minimum (0, and for a DC source the
// lowest tacho speed) is published as 0.
class ValueSpeedSource : public SpeedSource {
public:
    // No value.
    ValueSpeedSource() = default;
    // A present value (0 for a negative one).
    explicit ValueSpeedSource(double value);

    // The online server's speed command: present from now on.
    void SetValue(double value);

    void GetSpeeds(bool withFlags, double* speeds, uint8_t* flags, unsigned count, bool& valid) override;
    double GetSpeed(unsigned index) override;
    bool HasSpeed() override;

protected:
    // Under the lock.
    void Publish(double value) {
        hasValue_ = true;
        value_ = value < minimum_ ? 0.0 : value;
    }

    double value_ = 0.0;
    double minimum_ = 0.0;
    bool hasValue_ = false;
};

// One speed and one pulse marker per sample of the last block.
class SignalSpeedSource : public SpeedSource {
public:
    // Beyond the stored block the last speed (and flag) is repeated; nothing
    // stored gives zeros and valid false.
    void GetSpeeds(bool withFlags, double* speeds, uint8_t* flags, unsigned count, bool& valid) override;
    // 0 beyond the stored block.
    double GetSpeed(unsigned index) override;
    bool HasSpeed() override;

protected:
    std::vector<double> speeds_;
    std::vector<uint8_t> flags_;
};

class SpeedInterval {
public:
    virtual ~SpeedInterval() = default;
    virtual std::pair<double, double> GetInterval() = 0;
    // The estimate when no peak is found.
    virtual double GetSpeed() = 0;
};

class SpeedIntervalValues : public SpeedInterval {
public:
    SpeedIntervalValues(double low, double high) : low_(low), high_(high) {}
    std::pair<double, double> GetInterval() override { return {low_, high_}; }
    double GetSpeed() override { return 0.0; }

private:
    double low_;
    double high_;
};

// b = the source's speed x factor: the interval {b - b t / 100, b} with t the
// setting "speed detection tolerance [%]" ({0, 0} without a speed), the
// estimate 0.5 % below b.
class SpeedIntervalSpeedSource : public SpeedInterval {
public:
    SpeedIntervalSpeedSource(std::shared_ptr<SpeedSource> source, double factor)
        : source_(std::move(source)), factor_(factor) {}
    std::pair<double, double> GetInterval() override;
    double GetSpeed() override;

private:
    double Base();

    std::shared_ptr<SpeedSource> source_;
    double factor_;
};

} // namespace SignalAnalysis
