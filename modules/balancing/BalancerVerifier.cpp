#include "modules/balancing/BalancerVerifier.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/numeric/PolarForm.h"
#include "core/text/NumberText.h"
#include "platform/Encoding.h"

namespace k2200 {

namespace {

constexpr int kFieldWidth = 8;

double largest_amplitude(const std::vector<AdvBalancerPolar>& list) {
    double largest = 0.0;
    for (const AdvBalancerPolar& p : list) largest = std::max(largest, p.magnitude);
    return largest;
}

std::string right_aligned(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string field(double value) { return right_aligned(fixed_text(value, 2), kFieldWidth) + ", "; }

} // namespace

BalancerVerifier::BalancerVerifier(int pointCount, int planeCount, std::shared_ptr<ExternalBalancer> external,
                                   std::string reportFolder)
    : pointCount_(pointCount), planeCount_(planeCount), external_(std::move(external)),
      reportFolder_(std::move(reportFolder)) {
    if (!external_) return;
    inputBoxes_ = external_->InputBoxCount();
    outputBoxes_ = std::min(external_->OutputBoxCount(), static_cast<size_t>(std::max(planeCount, 0)) * 2);
    residualBoxes_ = std::min(external_->ResidualBoxCount(), static_cast<size_t>(std::max(pointCount, 0)));
}

double BalancerVerifier::ParseBoxText(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    try {
        return text_to_double(text);
    } catch (...) {
        return 0.0;
    }
}

void BalancerVerifier::EnterInput(const std::string& text) {
    if (nextBox_ >= inputBoxes_) return;
    const std::string typed = plat::utf8_to_codepage(text, plat::kAnsiCodePage).value_or(std::string());
    current_.inputs.push_back(typed);
    external_->TypeInput(nextBox_++, typed);
}

void BalancerVerifier::ResetCase() {
    nextBox_ = 0;
    current_ = BalancerVerifierCase();
}

void BalancerVerifier::Compare(const std::vector<AdvBalancerPolar>& ownCorrections,
                               const std::vector<AdvBalancerPolar>& ownResiduals) {
    if (ownCorrections.empty() || outputBoxes_ != 2 * ownCorrections.size()) {
        ResetCase();
        return;
    }
    ++counters_.tested;
    nextBox_ = 0;
    BalancerVerifierCase& c = current_;
    std::vector<std::complex<double>> external;
    double maxExternal = 0.0;
    for (size_t k = 0; k < ownCorrections.size(); ++k) {
        const double mass = ParseBoxText(external_->ReadOutput(nextBox_++));
        const double angle = ParseBoxText(external_->ReadOutput(nextBox_++));
        c.externalOutputs.push_back(mass);
        c.externalOutputs.push_back(angle);
        external.push_back(complex_from_polar_deg(mass, angle));
        maxExternal = std::max(maxExternal, complex_magnitude(external.back()));
    }
    for (size_t k = 0; k < ownCorrections.size(); ++k) {
        const AdvBalancerPolar& own = ownCorrections[k];
        const double difference = complex_magnitude(complex_from_polar_deg(own.magnitude, own.angle) - external[k]);
        const double error1 = difference / complex_magnitude(external[k]) * 100.0;
        const double error2 = difference / maxExternal * 100.0;
        c.ownOutputs.push_back(own.magnitude);
        c.ownOutputs.push_back(own.angle);
        c.errorPercent1.push_back(error1);
        c.errorPercent2.push_back(error2);
        c.maxError1 = k == 0 ? error1 : std::max(c.maxError1, error1);
        c.maxError2 = k == 0 ? error2 : std::max(c.maxError2, error2);
    }
    c.ownResiduals = ownResiduals;
    for (size_t i = 0; i < residualBoxes_; ++i)
        c.externalResiduals.emplace_back(ParseBoxText(external_->ReadResidual(i)), 0.0);
    const double externalLargest = largest_amplitude(c.externalResiduals);
    c.residualError = (largest_amplitude(c.ownResiduals) - externalLargest) / externalLargest * 100.0;
    Count(c);
    KeepIfWorst(c);
    WriteReport();
    ResetCase();
}

void BalancerVerifier::Count(const BalancerVerifierCase& c) {
    BalancerVerifierCounters& n = counters_;
    n.error1Above1 += c.maxError1 > 1.0;
    n.error1Above5 += c.maxError1 > 5.0;
    n.error1Above10 += c.maxError1 > 10.0;
    n.error2Above1 += c.maxError2 > 1.0;
    n.error2Above5 += c.maxError2 > 5.0;
    n.error2Above10 += c.maxError2 > 10.0;
    n.residualAbove0 += c.residualError > 0.0;
    n.residualAbove5 += c.residualError > 5.0;
    n.residualAbove10 += c.residualError > 10.0;
    n.residualAbove25 += c.residualError > 25.0;
    n.residualAtMost0 += c.residualError <= 0.0;
    n.residualAtMostMinus5 += c.residualError <= -5.0;
    n.residualAtMostMinus10 += c.residualError <= -10.0;
    n.residualAtMostMinus25 += c.residualError <= -25.0;
}

void BalancerVerifier::KeepIfWorst(const BalancerVerifierCase& c) {
    const auto at = std::find_if(worst_.begin(), worst_.end(),
                                 [&](const BalancerVerifierCase& kept) { return !(kept.residualError > c.residualError); });
    if (at != worst_.end()) {
        worst_.insert(at, c);
        if (worst_.size() > kWorstCasesKept) worst_.resize(kWorstCasesKept);
    } else if (worst_.size() < kWorstCasesKept) {
        worst_.push_back(c);
    }
}

std::string BalancerVerifier::ReportPath() const {
    return path_join(reportFolder_,
                     std::string(kReportPrefix) + "_" + std::to_string(pointCount_) + "x" + std::to_string(planeCount_) +
                         ".txt");
}

std::string BalancerVerifier::ReportText() const {
    const BalancerVerifierCounters& n = counters_;
    auto counter = [](int value) { return right_aligned(std::to_string(value), 4); };
    const std::string tested = "tested: " + std::to_string(n.tested);
    std::string text;
    text += tested + ", residual error >0%: " + counter(n.residualAbove0) + ", residual error >+5%: " +
            counter(n.residualAbove5) + ", residual error >+10%: " + counter(n.residualAbove10) +
            ", residual error >+25%: " + counter(n.residualAbove25) + "\n";
    text += tested + ", residual error <0%: " + counter(n.residualAtMost0) + ", residual error <-5%: " +
            counter(n.residualAtMostMinus5) + ", residual error <-10%: " + counter(n.residualAtMostMinus10) +
            ", residual error <-25%: " + counter(n.residualAtMostMinus25) + "\n";
    text += tested + ", error1 >1%: " + counter(n.error1Above1) + ", error1 >5%: " + counter(n.error1Above5) +
            ", error1 >10%: " + counter(n.error1Above10) + "\n";
    text += tested + ", error2 >1%: " + counter(n.error2Above1) + ", error2 >5%: " + counter(n.error2Above5) +
            ", error2 >10%: " + counter(n.error2Above10) + "\n";
    auto values = [](const std::vector<double>& list) {
        std::string line;
        for (double v : list) line += field(v);
        return line;
    };
    auto amplitudes = [](const std::vector<AdvBalancerPolar>& list) {
        std::string line;
        for (const AdvBalancerPolar& p : list) line += field(p.magnitude);
        return line;
    };
    for (const BalancerVerifierCase& c : worst_) {
        text += "\nresidual error [%]: " + fixed_text(c.residualError, 2) + "\n";
        text += "input: ";
        for (const std::string& input : c.inputs) text += right_aligned(input, kFieldWidth) + ", ";
        text += "\noutputBrolt:  " + values(c.ownOutputs) + amplitudes(c.ownResiduals) + "\n";
        text += "outputExternal: " + values(c.externalOutputs) + amplitudes(c.externalResiduals) + "\n";
        text += "errorPercent1: " + values(c.errorPercent1) + "\n";
        text += "errorPercent2: " + values(c.errorPercent2) + "\n";
    }
    return text;
}

void BalancerVerifier::WriteReport() const {
    if (reportFolder_.empty() || !ensure_dir(reportFolder_)) return;
    // A development aid: a report that cannot be written is skipped.
    write_file_safe(ReportPath(), ReportText());
}

} // namespace k2200
