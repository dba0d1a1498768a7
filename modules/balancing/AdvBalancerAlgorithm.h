#pragma once
// The calculation worker of the advanced balancer: influence coefficients from
// the trial runs, the least-squares correction (divide-and-conquer SVD), its
// minimax refinement and the placement tolerances, on a private copy of the
// project and on a worker thread. The window is told through two callbacks that
// post its "started" and "finished" messages; neither carries data.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "modules/balancing/AdvBalancerProject.h"
#include "modules/balancing/AdvBalancerSearch.h"
#include "system/threads/WorkerThread.h"

namespace k2200 {

class AdvBalancerAlgorithm {
public:
    struct Callbacks {
        std::function<void()> started;   // posts the window's "started" message
        std::function<void()> finished;  // posts the window's "finished" message
    };

    explicit AdvBalancerAlgorithm(Callbacks callbacks = {}, DirectionSearch::TickSource ticks = {});
    ~AdvBalancerAlgorithm();
    AdvBalancerAlgorithm(const AdvBalancerAlgorithm&) = delete;
    AdvBalancerAlgorithm& operator=(const AdvBalancerAlgorithm&) = delete;

    // Stops a running calculation, checks the runs (flags land in project) and
    // starts computing run on a copy. False when readings are missing or the
    // checks found errors.
    bool Start(AdvBalancerProject& project, uint32_t run);
    bool IsRunning() const { return running_.load(); }
    void StopAndWait();
    // A stop was asked of the running calculation (any thread).
    bool StopRequested() const { return !worker_.ShouldRun(); }

    // Read only while no calculation runs.
    const AdvBalancerProject& GetProject() const { return project_; }
    uint32_t GetCalcRun() const { return calcRun_; }
    const ComplexSystem& GetSystem() const { return system_; }
    // The diagnostic dump of A and b of the last calculation.
    const std::string& GetLog() const { return log_; }
    // What ended the last refinement and how many residuals it evaluated.
    SearchEnd LastRefinementEnd() const { return refinementEnd_; }
    uint64_t LastRefinementEvaluations() const { return refinementEvaluations_; }

    // Predicted vibration A x - b for weights (mass, angle) per plane: (|r|,
    // arg r) per point, the angle in [0, 360) as the stored residuals have it.
    AdvPolarList PredictResiduals(const AdvPolarList& weights) const;

private:
    void Body();
    void Calculate();
    void BuildSystem();
    void DumpSystem();
    bool ShouldRun() const { return worker_.ShouldRun(); }

    Callbacks callbacks_;
    DirectionSearch::TickSource ticks_;
    AdvBalancerProject project_;
    uint32_t points_ = 0;
    uint32_t planes_ = 0;
    uint32_t requestedRun_ = 0;
    uint32_t calcRun_ = 0;
    ComplexSystem system_;
    std::string log_;
    SearchEnd refinementEnd_ = SearchEnd::StepRule;
    uint64_t refinementEvaluations_ = 0;
    std::atomic<bool> running_{false};
    WorkerThread worker_;
};

// The least-squares solution of A x = b through Eigen's divide-and-conquer SVD
// with thin U and V. A system with a non-finite entry has no defined solution:
// x is then all NaN and false is returned.
bool solve_least_squares(const ComplexSystem& system, std::vector<Complex>& x);

} // namespace k2200
