#pragma once
// The count-down of a running set: the reading that lasts longest (at least
// the two minimum durations of the settings) is the reference; the modules'
// data-processing threads update the elapsed seconds after each block and the
// screen's timer reads them for its window. Only the elapsed seconds cross
// threads (under the lock); the reference is chosen during the set-up, before
// any device thread exists.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace SignalAnalysis {

class DataProcessor;

// What the count-down reads of a reading (a processor and its buffer).
class CountDownReading {
public:
    virtual ~CountDownReading() = default;
    // Duration of the whole reading, of the first reading and of each
    // further one, in seconds.
    virtual double TotalSeconds() const = 0;
    virtual double FirstSeconds() const = 0;
    virtual double PerReadingSeconds() const = 0;
    virtual int32_t CompletedReadings() const = 0;
    // Time in the current reading, in seconds.
    virtual double ElapsedSeconds() const = 0;
    virtual void EnableCountDown() = 0;
};

class MeasCountDown {
public:
    // The one record the engine, the modules and the screens share.
    static MeasCountDown& Global();

    void SetMinimums(double graphSeconds, double globalSeconds);
    void Reset();
    // The reading becomes the reference when it lasts longer than the present
    // one and at least both minimums; the count-down keeps the pointer.
    void Consider(CountDownReading* reading);
    bool Start();
    void Update();
    void ClearStarted() { started_ = false; }

    int32_t Elapsed() const;
    double Total() const { return total_; }
    bool IsValid() const { return valid_; }
    bool IsStarted() const { return started_; }
    const CountDownReading* Reference() const { return reference_; }

private:
    mutable std::mutex lock_;
    CountDownReading* reference_ = nullptr;
    int32_t elapsed_ = 0;
    double total_ = 0.0;
    // Written by the data-processing threads and the module's transfer set-up.
    std::atomic<bool> started_{false};
    double first_ = 0.0;
    double perReading_ = 0.0;
    double offset_ = 0.0;
    bool valid_ = false;
    double minGraph_ = 4.0;
    double minGlobal_ = 4.0;
};

// The text and bar position of the count-down window; the screen draws them
// (a progress bar of the widget layer).
class MeasCountDownView {
public:
    MeasCountDownView(const MeasCountDown& countDown, int32_t barWidth) : countDown_(countDown), width_(barWidth) {}
    void Init();
    // True when the shown seconds changed (the window redraws).
    bool OnTimer();
    const std::string& Text() const { return text_; }
    int32_t BarPosition() const { return position_; }
    int32_t TotalSeconds() const { return total_; }

private:
    void Show();

    const MeasCountDown& countDown_;
    int32_t width_;
    int32_t total_ = 1;
    int32_t shown_ = 0;
    int32_t position_ = 0;
    std::string text_;
};

} // namespace SignalAnalysis
