/*
 * Decides for each value whether a signal has just crossed a level, from that value, the one
 * before it and an armed flag. The Init variants and SetHysteresis choose direction and re-arming,
 * and Process carries the state on.
 */
#include "processing/triggers/LevelTrigger.h"

namespace SignalAnalysis {

// The negated test makes a NaN level falling.
void LevelTrigger::Init(double level) { Init(level, !(level >= 0.0)); }

void LevelTrigger::Init(double level, bool falling) {
    rising_ = !falling;
    autoRearm_ = true;
    armed_ = true;
    level_ = level;
    rearmLevel_ = 0.0;
    // With the level itself as previous value the strict comparison in Process fails, so the first
    // value cannot fire.
    previous_ = level;
}

void LevelTrigger::InitHysteresis(double level, double hysteresis) {
    rising_ = level >= 0.0;
    autoRearm_ = false;
    armed_ = true;
    level_ = level;
    previous_ = level;
    rearmLevel_ = rising_ ? level - hysteresis : level + hysteresis;
}

void LevelTrigger::SetHysteresis(double hysteresis) {
    autoRearm_ = false;
    rearmLevel_ = rising_ ? level_ - hysteresis : level_ + hysteresis;
}

void LevelTrigger::Rearm() {
    previous_ = level_;
    armed_ = true;
}

bool LevelTrigger::Process(double x) {
    bool fires = false;
    if (armed_) {
        fires = rising_ ? (x >= level_ && previous_ < level_) : (x <= level_ && previous_ > level_);
        // With auto re-arm the trigger stays armed. Otherwise, for a level of 2 and a hysteresis
        // of 0.5, the values 1, 2.5, 1.7, 1.4, 2.1 fire at 2.5, stay disarmed at 1.7, re-arm at
        // 1.4 and fire at 2.1.
        if (fires) armed_ = autoRearm_;
    } else if (rising_ ? x < rearmLevel_ : x > rearmLevel_) {
        // The value that re-arms the trigger never fires it.
        armed_ = true;
    }
    // Updated while disarmed too, so that the first comparison after re-arming uses the real
    // preceding value.
    previous_ = x;
    return fires;
}

} // namespace SignalAnalysis
