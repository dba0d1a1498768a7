#pragma once
// Which steps of a block a list of members (processors, readers of streams)
// must be called at: a member with a rate counter only where that counter is
// ready, one without at every step. The caller adds its members once per
// block in calling order, then visits only the steps at which one is due,
// jumping the chain between them:
//
//     do {
//         for (size_t i = 0; i < gate.Size(); ++i)
//             if (gate.IsDue(i)) call member i;
//     } while (chain.StepTo(gate.NextStep(chain.CurrentStep())));
//
// A member is called at exactly the steps where it would find its stream
// ready when called at every step, in the same order, so what it computes
// and stores does not change; most steps of a block then cost nothing (a
// 4096 Hz stream is ready at one input sample in 48 of a 196608 Hz root).
// A member that took the samples of several of its steps at once (a run)
// is skipped at them: the caller says so with Skip, and checks with
// IsDue(i, step).
// Clear keeps the room of earlier blocks: a block allocates nothing.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "processing/chain/StreamConnector.h"

namespace SignalAnalysis {

class StepGate {
public:
    void Clear() {
        members_.clear();
        distinct_.clear();
        everyStep_ = false;
        skipping_ = false;
    }
    // A member due where counter is ready; without a counter at every step.
    void Add(const RateCounter* counter) {
        members_.push_back({counter, 0});
        if (!counter)
            everyStep_ = true;
        else if (std::find(distinct_.begin(), distinct_.end(), counter) == distinct_.end())
            distinct_.push_back(counter);
    }
    size_t Size() const { return members_.size(); }
    bool IsDue(size_t i) const {
        const RateCounter* c = members_[i].counter;
        return !c || c->IsReady();
    }
    // IsDue, and not at a step whose sample member i took before (Skip).
    bool IsDue(size_t i, int32_t step) const { return step >= members_[i].next && IsDue(i); }
    // Member i, due at step, took `count` samples from there on (of its
    // counter's steps; steps without a counter): it is next due after them.
    // One sample, the one of this step, changes nothing.
    void Skip(size_t i, int32_t step, int32_t count) {
        if (count <= 1) return;
        Member& m = members_[i];
        const int64_t every = m.counter && m.counter->Every() > 0 ? m.counter->Every() : 1;
        m.next = static_cast<int32_t>(std::min<int64_t>(step + every * count, INT32_MAX));
        skipping_ = true;
    }
    // The first step after `step`, where the counters stand now, at which a
    // member is due (INT32_MAX without members).
    int32_t NextStep(int32_t step) const {
        if (skipping_) {
            // A skipped member's next step is one of its counter's ready steps.
            int32_t ahead = INT32_MAX;
            for (const Member& m : members_) {
                const int32_t due = m.counter ? step + m.counter->StepsToReady() : step + 1;
                ahead = std::min(ahead, std::max(due, m.next));
            }
            return ahead;
        }
        if (everyStep_) return step + 1;
        if (distinct_.empty()) return INT32_MAX;
        int32_t ahead = INT32_MAX;
        for (const RateCounter* c : distinct_) ahead = std::min(ahead, c->StepsToReady());
        return step + ahead;
    }

private:
    struct Member {
        const RateCounter* counter;
        int32_t next;  // not due before this step (Skip)
    };
    std::vector<Member> members_;
    std::vector<const RateCounter*> distinct_;  // members_' counters, each once
    bool everyStep_ = false;
    bool skipping_ = false;
};

} // namespace SignalAnalysis
