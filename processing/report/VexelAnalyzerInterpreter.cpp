/*
 * Grades the machine's condition, its likely faults and its bearings against warning and danger
 * limits and joins the matching sentences into one text. GetReport writes the machine section
 * first and then a line for each point whose bearing is at least near its warning limit. Both
 * parts share the band limits in b_, which SetBands overwrites, so it must run with the right
 * limits before a value is graded. The input has to be in display form already, where 0 means no
 * value.
 */
#include "processing/report/VexelAnalyzerInterpreter.h"

#include <algorithm>
#include <vector>

#include "core/texts/AdvisorSection.h"
#include "core/records/MeasHeader.h"
#include "processing/report/VexelAnalyzerInput.h"

namespace SignalAnalysis {

namespace {

constexpr const char* kIndent = "   ";
constexpr uint32_t kLowSpeed = 1u << 7;

// The search resumes behind the inserted name, so a name that itself contains the key is not
// expanded again and the loop ends.
std::string ReplaceName(std::string text, const std::string& name) {
    static const std::string key = "{name}";
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + name.size()))
        text.replace(pos, key.size(), name);
    return text;
}

// In the display form a record without a value reads 0 and a measured zero
// 1.23e-4: only the first is no value.
bool HasValue(const VexelRecord& r) { return r.Value() != 0.0; }

// One line of the fault list: value orders the list, while judged picks the severity and operating
// texts.
struct Entry {
    double value = 0;
    std::string fault;
    double judged = 0;
    std::string advice;
};

}  // namespace

VexelAnalyzerInterpreter::VexelAnalyzerInterpreter(const VexelAnalyzerInput* input) : input_(input) {}

// Splits the range around the two limits into bands. With w = 4 and d = 10 they start at 3.2, 4,
// 6, 8, 10, 13 and 20; they rise in this order as long as 0 < w < d, which the top-down
// comparisons rely on.
void VexelAnalyzerInterpreter::SetBands(double w, double d) {
    b_.nearWarning = w - 0.2 * w;
    b_.warning = w;
    b_.aboveWarning = w + (d - w) / 3;
    b_.nearDanger = d - (d - w) / 3;
    b_.danger = d;
    b_.aboveDanger = d + 0.3 * d;
    b_.extreme = 2 * d;
}

// An id without an entry gives an empty name, and PointDirection likewise gives the undefined
// direction.
std::string VexelAnalyzerInterpreter::PointName(uint32_t id) const {
    auto it = input_->pointInfo.find(id);
    return it == input_->pointInfo.end() ? std::string() : it->second.name;
}

int32_t VexelAnalyzerInterpreter::PointDirection(uint32_t id) const {
    auto it = input_->pointInfo.find(id);
    return it == input_->pointInfo.end() ? kDirectionNotDefined : it->second.direction;
}

// Tests from the highest band down, so the first hit is the right one. With limits 4 and 10 a
// value of 8.5 is approaching danger. The last text takes everything lower, so callers pass values
// that have reached nearWarning.
std::string VexelAnalyzerInterpreter::SeverityText(double r) const {
    const auto& t = k2200::texts::Advisor;
    if (r >= b_.extreme) return t.severityExtremeDanger;
    if (r >= b_.aboveDanger) return t.severityAboveDanger;
    if (r >= b_.danger) return t.severitySlightlyAboveDanger;
    if (r >= b_.nearDanger) return t.severityAproachingDanger;
    if (r >= b_.aboveWarning) return t.severityAboveWarning;
    if (r >= b_.warning) return t.severitySlightlyAboveWarning;
    return t.severityAproachingWarning;
}

// The leading space lets callers append the result straight after a sentence; below the warning
// limit nothing is added.
std::string VexelAnalyzerInterpreter::OperatingAdvice(double v) const {
    if (v >= b_.danger) return " " + k2200::texts::Advisor.dangerAdvice;
    if (v >= b_.warning) return " " + k2200::texts::Advisor.warningAdvice;
    return {};
}

std::string VexelAnalyzerInterpreter::GetReport() {
    const auto& t = k2200::texts::Advisor;
    std::string out;
    if (!input_->machineName.empty()) out += t.MachineName + ": " + input_->machineName + "\n";
    MachineSection(out);
    if (!input_->points.empty()) {
        out += t.ConditionsOfBearings + ":\n";
        int count = 0;
        bool anyValue = false;
        for (const auto& [id, values] : input_->points) {
            // Noted apart from BearingLine, whose false result covers both a good bearing and one
            // without a value.
            anyValue = anyValue || HasValue(values.records[kVexelBearing]);
            if (BearingLine(id, out)) ++count;
        }
        // The all-clear needs a bearing that was judged: none without a value.
        if (count == 0) out += kIndent + (anyValue ? t.allBearingsInGoodCondition : t.bearingsMissingInfo) + "\n";
        if (count > 2) out += kIndent + t.ManyBearings + "\n";
    }
    return out;
}

void VexelAnalyzerInterpreter::MachineSection(std::string& out) {
    const auto& t = k2200::texts::Advisor;
    const auto& rec = input_->machineValues.records;
    out += t.MechanicalConditionOfMachine + ":\n";
    const VexelRecord& cr = rec[kVexelCondition];
    // These bands, from the limits of the condition record, also grade the faults further down.
    SetBands(cr.warning, cr.danger);
    // A condition without a value (the display form's 0) is not a good one.
    if (!HasValue(cr)) {
        out += kIndent + t.machineMissingInfo + "\n";
        return;
    }
    const double c = cr.live;
    out += kIndent;
    if (c >= b_.extreme) out += t.machineExtremeDanger;
    else if (c >= b_.aboveDanger) out += t.machineAboveDanger;
    else if (c >= b_.danger) out += t.machineSlightlyAboveDanger;
    else if (c >= b_.nearDanger) out += t.machineAproachingDanger;
    else if (c >= b_.aboveWarning) out += t.machineAboveWarning;
    else if (c >= b_.warning) out += t.machineSlightlyAboveWarning;
    else if (c >= b_.nearWarning) out += t.machineAproachingWarning;
    else out += t.machineInGoodCondition;
    out += OperatingAdvice(c) + "\n";

    const VexelRecord& ur = rec[kVexelUnbalance];
    const VexelRecord& mr = rec[kVexelMisalignment];
    const VexelRecord& lr = rec[kVexelLooseness];
    const double u = ur.Value(), m = mr.Value(), l = lr.Value(), o = rec[kVexelOther].Value();
    // Measured zeros read 0.000123 here, so four zeros mean that none of the causes has a value.
    // Status bit 7 of the unbalance record then selects the text about the speed.
    if (u == 0 && m == 0 && l == 0 && o == 0) {
        out += kIndent + ((ur.status & kLowSpeed) != 0 ? t.speedNotDefined : t.reasonMissingInfo) + "\n";
        return;
    }

    // Detected: at least nearWarning and within 25 % of the strongest.
    struct Candidate {
        double value;
        char kind;
    };
    std::vector<Candidate> cand{{u, 'U'}, {m, 'M'}, {l, 'L'}};
    // Strongest first, so front() is the reference for the test below and the loop can stop at the
    // first miss. The stable sort keeps ties in the order U, M, L.
    std::stable_sort(cand.begin(), cand.end(), [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    bool du = false, dm = false, dl = false;
    for (const auto& c2 : cand) {
        // With nearWarning 3.2 and values 6, 5 and 4.5, the second passes (5 x 1.25 = 6.25) and
        // the third does not (5.625 is below 6).
        if (c2.value < b_.nearWarning || c2.value * 1.25 < cand.front().value) break;
        (c2.kind == 'U' ? du : c2.kind == 'M' ? dm : dl) = true;
    }

    std::vector<Entry> entries;
    // Both points need a known direction before misalignment and looseness are named as separate
    // faults; otherwise the text joins them with "or" and says that the direction is missing.
    const bool directions = PointDirection(mr.pointId) != kDirectionNotDefined &&
                            PointDirection(lr.pointId) != kDirectionNotDefined;
    const std::string undefined = " (" + t.DirectionNotDefined + ")";
    const std::string uName = PointName(ur.pointId);
    const std::string mName = PointName(mr.pointId);
    // Runs from the full combination down to single faults, so at most one entry covers these
    // three. The name put into the advice is that of the point that supplied the worst value of
    // the fault concerned.
    if (du && dm && dl) {
        const double judged = (u >= m && u >= l) ? u : (m >= l ? m : l);
        if (directions)
            entries.push_back({std::max({u, m, l}), t.UnbalanceMisalignmentAndLooseness, judged,
                               ReplaceName(t.UnbalanceMisalignmentAndLoosenessAdvice, mName)});
        else
            entries.push_back({std::max({u, m, l}), t.UnbalanceAndMisalignmentOrLooseness + undefined, judged,
                               t.DirectionNotDefinedAdvice});
    } else if (dm && dl) {
        const double judged = m > l ? m : l;
        if (directions)
            entries.push_back({std::max(m, l), t.MisalignmentAndLooseness, judged,
                               ReplaceName(t.MisalignmentAndLoosenessAdvice, mName)});
        else
            entries.push_back({std::max(m, l), t.MisalignmentOrLooseness + undefined, judged, t.DirectionNotDefinedAdvice});
    } else if (du && dl) {
        entries.push_back({std::max(u, l), t.UnbalanceAndLooseness, u > l ? u : l,
                           ReplaceName(t.UnbalanceAndLoosenessAdvice, uName)});
    } else if (du && dm) {
        entries.push_back({std::max(u, m), t.UnbalanceAndMisalignment, u > m ? u : m,
                           ReplaceName(t.UnbalanceAndMisalignmentAdvice, mName)});
    } else if (du) {
        entries.push_back({u, t.Unbalance, u, ReplaceName(t.UnbalanceAdvice, uName)});
    } else if (dm) {
        entries.push_back({m, t.Misalignment, m, ReplaceName(t.MisalignmentAdvice, mName)});
    } else if (dl) {
        entries.push_back({l, t.Looseness, l, t.LoosenessAdvice});
    }
    // Tested against nearWarning alone, not against the strongest of the other three, so it can
    // stand beside their entry. The sort puts the larger value first.
    if (o >= b_.nearWarning) entries.push_back({o, t.OtherFault, o, t.OtherFaultAdvice});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });
    // Without an entry the heading is left out as well.
    if (entries.empty()) return;
    out += t.DetectedFaults + ":\n";
    for (const auto& e : entries)
        out += kIndent + e.fault + " - " + SeverityText(e.judged) + " " + e.advice + OperatingAdvice(e.judged) + "\n";
}

// Returns true when a line was written, which is what GetReport counts. The bands are set from
// this bearing's own limits, replacing those of the machine or of the bearing before.
bool VexelAnalyzerInterpreter::BearingLine(uint32_t id, std::string& out) {
    const auto& t = k2200::texts::Advisor;
    const VexelRecord& br = input_->points.at(id).records[kVexelBearing];
    SetBands(br.warning, br.danger);
    if (!br.valid || !k2200::is_valid_value(br.live)) return false;
    const double v = br.live;
    if (v < b_.nearWarning) return false;
    out += kIndent + PointName(br.pointId) + " - ";
    if (v >= b_.extreme) out += t.bearingExtremeDanger;
    else if (v >= b_.aboveDanger) out += t.bearingAboveDanger;
    else if (v >= b_.danger) out += t.bearingSlightlyAboveDanger;
    else if (v >= b_.nearDanger) out += t.bearingAproachingDanger;
    else if (v >= b_.aboveWarning) out += t.bearingAboveWarning;
    else if (v >= b_.warning) out += t.bearingSlightlyAboveWarning;
    else out += t.bearingAproachingWarning;
    out += OperatingAdvice(v) + "\n";
    return true;
}

}  // namespace SignalAnalysis
