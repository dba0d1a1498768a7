/*
 * Holds a record back until its trigger and turns percentages into sample counts. Init fixes the
 * delay and the free-run choice, Update then takes one flag per sample, and Reset returns to
 * waiting without changing either setting.
 */
#include "processing/triggers/TriggerGate.h"

#include <climits>
#include <cmath>

#include "core/scales/Transform.h"

namespace SignalAnalysis {

bool TriggerGate::Init(bool freeRun, int percent, unsigned length) {
    // INT_MIN is left out because negating it overflows an int.
    delay_ = percent < 0 && percent != INT_MIN ? PretrigSamples(-percent, length) : 0;
    freeRun_ = open_ = freeRun;
    counter_ = 0;
    delayed_ = delay_ != 0;
    counting_ = false;
    return true;
}

bool TriggerGate::Update(const uint8_t& flag) {
    if (counting_) {
        ++counter_;
        // The trigger sample itself is not counted: with a delay of 3 the gate opens on the fourth
        // Update after it.
        if (counter_ > delay_) open_ = true;
    } else if (flag == 1) {
        if (!delayed_) {
            open_ = true;
        } else {
            counter_ = 0;
            counting_ = true;
        }
    }
    return open_;
}

void TriggerGate::Latch(const bool& blockTriggered) {
    if (blockTriggered) open_ = true;
}

bool TriggerGate::Reset() {
    open_ = freeRun_;
    counter_ = 0;
    counting_ = false;
    return freeRun_;
}

unsigned PretrigSamples(int percent, unsigned length) {
    if (percent <= 0 || length == 0) return 0;
    const unsigned samples = static_cast<unsigned>(percent) * length / 100u;
    // Holds the share below the whole record: 100 % of 1000 samples gives 999.
    return samples < length - 1 ? samples : length - 1;
}

int PretrigOffset(int percent, unsigned length) {
    if (percent > 0) return static_cast<int>(PretrigSamples(percent, length));
    if (percent < 0 && percent != INT_MIN) return -static_cast<int>(PretrigSamples(-percent, length));
    return 0;
}

int RoundClamped(double x) { return k2200::round_clamped(x); }

} // namespace SignalAnalysis
