#pragma once
// What the job dialog tests share: steps run once a condition holds.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/Window.h"
#include "tests/support/WaitBound.h"

namespace jobtest {

// Runs a step once a condition holds, polled on a timer while modal loops
// wait; a condition that never comes fails the test at the suite's bound and
// runs the step anyway, so no loop is left waiting for ever.
class Poller : public plat::Window {
public:
    void When(std::function<bool()> condition, std::function<void()> step) {
        steps_.push_back({std::move(condition), std::move(step), std::chrono::steady_clock::now()});
        if (steps_.size() == 1) Arm();
    }

protected:
    void OnTimer(std::uintptr_t) override {
        if (steps_.empty()) return KillTimer(1);
        Step& s = steps_.front();
        const bool late = std::chrono::steady_clock::now() - s.since > testsupport::WaitBound();
        if (!s.condition() && !late) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        if (late) ADD_FAILURE() << "a condition of the script never came";
        auto step = std::move(s.step);
        steps_.erase(steps_.begin());
        if (!steps_.empty()) steps_.front().since = std::chrono::steady_clock::now();
        step();
    }

private:
    void Arm() { SetTimer(1, 20); }
    struct Step {
        std::function<bool()> condition;
        std::function<void()> step;
        std::chrono::steady_clock::time_point since;
    };
    std::vector<Step> steps_;
};

} // namespace jobtest
