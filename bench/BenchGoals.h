#pragma once
// One line per counter with its goal, beside the table Google Benchmark
// prints, so that a run reads as figure against goal:
//
//     bench_chain: realtime 131.2 (goal >= 120): met
#include <cstdio>

namespace benchfix {

enum class Goal { AtLeast, AtMost };

inline void print_goal(const char* program, const char* counter, double value, Goal kind, double goal) {
    const bool met = kind == Goal::AtLeast ? value >= goal : value <= goal;
    std::printf("%s: %s %.4g (goal %s %g): %s\n", program, counter, value, kind == Goal::AtLeast ? ">=" : "<=", goal,
                met ? "met" : "not met");
    std::fflush(stdout);
}

} // namespace benchfix
