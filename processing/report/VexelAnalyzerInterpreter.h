#pragma once
// Turns the condition values of one machine into a plain-language report:
// mechanical condition, detected faults with the recommended repairs, and the
// condition of each bearing. A pure function of its input; the sentences come
// from the text section "Advisor", so the report is in the active language.
#include <string>

namespace SignalAnalysis {

struct VexelAnalyzerInput;
struct VexelRecord;

class VexelAnalyzerInterpreter {
public:
    // The input must outlive the interpreter and must not change meanwhile.
    explicit VexelAnalyzerInterpreter(const VexelAnalyzerInput* input);

    std::string GetReport();

private:
    struct Bands {
        double nearWarning = 0, warning = 0, aboveWarning = 0, nearDanger = 0, danger = 0,
               aboveDanger = 0, extreme = 0;
    };
    void SetBands(double w, double d);
    void MachineSection(std::string& out);
    bool BearingLine(uint32_t id, std::string& out);
    std::string SeverityText(double r) const;
    std::string OperatingAdvice(double v) const;
    std::string PointName(uint32_t id) const;
    int32_t PointDirection(uint32_t id) const;

    const VexelAnalyzerInput* input_;
    Bands b_;
};

}  // namespace SignalAnalysis
