#pragma once
// Receiver of the range requests an axis makes on a mouse drag or wheel zoom.
// An axis without one never moves by the mouse.

namespace k2200 {

class Axe;

class AxeFeedbackI {
public:
    virtual ~AxeFeedbackI() = default;
    // The axis asks to show min..max (display values).
    virtual void RequestRange(Axe& axe, double min, double max) = 0;
};

} // namespace k2200
