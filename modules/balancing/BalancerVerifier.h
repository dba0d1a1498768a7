#pragma once
// Development aid: checks the advanced balancer's results against an external
// multi-plane balancing program. For each generated case the window types the
// case's values into the program's input boxes through the verifier, and once
// its own calculation has finished asks the verifier to compare: the program's
// correction weights and residual vibrations are read back from its output
// boxes, the deviations are kept as statistics and the worst cases, and a
// plain-text report is rewritten after every case.
//
// The external program is reached only through ExternalBalancer. None
// installed (null) leaves the verifier inert: Compare then only resets.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "modules/balancing/AdvBalancerProject.h"

namespace k2200 {

// The boxes of the external program as one layout of (points, planes) shows
// them: input boxes typed into in order, two output boxes (mass, angle) per
// plane and one residual box per point, read as texts.
class ExternalBalancer {
public:
    virtual ~ExternalBalancer() = default;
    virtual size_t InputBoxCount() const = 0;
    virtual size_t OutputBoxCount() const = 0;
    virtual size_t ResidualBoxCount() const = 0;
    // text in the ANSI code page (1252).
    virtual void TypeInput(size_t box, const std::string& text) = 0;
    virtual std::string ReadOutput(size_t box) const = 0;
    virtual std::string ReadResidual(size_t box) const = 0;
};

struct BalancerVerifierCase {
    std::vector<std::string> inputs;  // as typed (code page 1252)
    std::vector<double> externalOutputs;  // mass, angle per plane
    std::vector<double> ownOutputs;       // mass, angle per plane
    std::vector<AdvBalancerPolar> externalResiduals;  // (amplitude, 0) per point
    std::vector<AdvBalancerPolar> ownResiduals;
    std::vector<double> errorPercent1;  // per plane, against the plane's external weight
    std::vector<double> errorPercent2;  // per plane, against the largest external weight
    double maxError1 = 0.0;
    double maxError2 = 0.0;
    double residualError = 0.0;  // per cent: own largest residual against the external one
};

struct BalancerVerifierCounters {
    int tested = 0;
    int error1Above1 = 0, error1Above5 = 0, error1Above10 = 0;
    int error2Above1 = 0, error2Above5 = 0, error2Above10 = 0;
    int residualAbove0 = 0, residualAbove5 = 0, residualAbove10 = 0, residualAbove25 = 0;
    int residualAtMost0 = 0, residualAtMostMinus5 = 0, residualAtMostMinus10 = 0, residualAtMostMinus25 = 0;
};

class BalancerVerifier {
public:
    static constexpr size_t kWorstCasesKept = 100;
    static constexpr const char* kReportPrefix = "verify";

    // external: the program's boxes, null when it is not there. reportFolder:
    // created when missing; empty writes no report.
    BalancerVerifier(int pointCount, int planeCount, std::shared_ptr<ExternalBalancer> external,
                     std::string reportFolder);

    bool IsActive() const { return inputBoxes_ > 0 || outputBoxes_ > 0; }

    // text in UTF-8; typed into the next input box while there is one.
    void EnterInput(const std::string& text);
    void ResetCase();
    // Own corrections per plane (mass, angle in degrees) and own residuals per
    // point of solution 1. Compares when there are own corrections and two
    // output boxes for each; otherwise only resets.
    void Compare(const std::vector<AdvBalancerPolar>& ownCorrections,
                 const std::vector<AdvBalancerPolar>& ownResiduals);

    const BalancerVerifierCounters& Counters() const { return counters_; }
    const std::vector<BalancerVerifierCase>& WorstCases() const { return worst_; }
    const BalancerVerifierCase& Current() const { return current_; }
    size_t NextBox() const { return nextBox_; }
    // The report file of this layout: prefix "_<points>x<planes>.txt".
    std::string ReportPath() const;
    // The report as written after the last case.
    std::string ReportText() const;

    // The number in a box's text: a decimal comma is a point; no number is 0.
    static double ParseBoxText(std::string text);

private:
    void Count(const BalancerVerifierCase& c);
    void KeepIfWorst(const BalancerVerifierCase& c);
    void WriteReport() const;

    int pointCount_;
    int planeCount_;
    std::shared_ptr<ExternalBalancer> external_;
    std::string reportFolder_;
    size_t inputBoxes_ = 0;
    size_t outputBoxes_ = 0;
    size_t residualBoxes_ = 0;
    size_t nextBox_ = 0;
    std::vector<BalancerVerifierCase> worst_;
    BalancerVerifierCase current_;
    BalancerVerifierCounters counters_;
};

} // namespace k2200
