#pragma once
// Detects the sample at which a signal crosses a level in one direction. Fed
// one value at a time; a value record without allocation, copied freely.
//
// With auto re-arm the trigger fires on every crossing in its direction; with
// a hysteresis a firing disarms it until the signal has passed the re-arm
// level on the far side of the level. The comparison is inclusive on the new
// value and strict on the previous one, so a signal that comes to rest on the
// level fires once. The first value after Init or Rearm never fires.
namespace SignalAnalysis {

class LevelTrigger {
public:
    // Rising for a level >= 0, falling for a negative one; auto re-arm.
    void Init(double level);
    // The slope given; auto re-arm.
    void Init(double level, bool falling);
    // Rising for a level >= 0; re-armed only past level - hysteresis (rising)
    // or level + hysteresis (falling).
    void InitHysteresis(double level, double hysteresis);
    // Turns auto re-arm off with this hysteresis; armed state and previous
    // value stay.
    void SetHysteresis(double hysteresis);
    // Armed, with the level as the previous value.
    void Rearm();
    // True when the trigger fires on this value.
    bool Process(double x);

    bool IsRising() const { return rising_; }
    bool IsArmed() const { return armed_; }
    bool AutoRearm() const { return autoRearm_; }
    double Level() const { return level_; }
    double RearmLevel() const { return rearmLevel_; }

private:
    bool rising_ = true;
    bool autoRearm_ = true;
    bool armed_ = true;
    double level_ = 0.0;
    double rearmLevel_ = 0.0;
    double previous_ = 0.0;
};

} // namespace SignalAnalysis
