/*
 * Turns a balancing project into one report string and, as a separate step, stores finished text
 * in a file. The builder appends in a fixed order: header lines, trial-weight flags, then one
 * block per run with the readings first and the weights after them. Readings and weights go
 * through the same polar formatter with the same direction flag, so their angles read alike. The
 * writing step never looks at the project; it needs just a folder, a name and the text.
 */
#include "modules/balancing/AdvBalancerReport.h"

#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/text/Format.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerProtocolSection.h"
#include "core/texts/BalancerRotorDlgSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/CommonSection.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "modules/balancing/BalReport.h"
#include "ui/text/BalancerTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

namespace {

std::string report_line(const std::string& label, const std::string& value) { return label + ": " + value + "\n"; }

std::string without_blanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Magnitude with its unit, then the angle with the direction suffix.
std::string polar_text(double magnitude, const Unit& unit, double angle, bool againstRotation) {
    return format("%s %s, %s%s", ui::GraphValueToText(magnitude).c_str(), unit.ToText().c_str(),
                  ui::PhaseToText(angle).c_str(), ui::AngleSuffixToText(againstRotation).c_str());
}

} // namespace

std::string AdvBalancerReportText(const AdvBalancerProject& project, const std::string& name,
                                  const std::string& dateTime, int32_t defaultDetection) {
    const AdvBalancerSettings& s = project.GetSettings();
    const bool against = s.phaseSignFlag != 0;
    const uint32_t planes = project.PlaneCount(), points = project.PointCount();
    std::string out;
    out += report_line(texts::BalancerProtocol.Name, name);
    out += report_line(without_blanks(texts::BalancerProtocol.DateTime), dateTime);
    out += report_line(texts::BalancerBasicDlg.Planes, std::to_string(planes));
    out += report_line(texts::BalancerBasicDlg.Points, std::to_string(points));
    out += report_line(texts::BalancerRotorDlg.BalancingSpeed,
                       format("%s %s", ui::GraphValueToText(project.GetReferenceSpeed()).c_str(),
                              s.speedUnit.ToText().c_str()));
    out += "\n" + texts::BalancerBasicDlg.RemoveTrial + "\n";
    for (uint32_t k = 0; k < planes; ++k) {
        // A plane beyond the end of the flag list counts as removed, which also keeps the index in
        // range. With two planes and one stored flag of 0, plane 1 prints No and plane 2 prints
        // Yes.
        const bool removed = k >= s.removeTrial.size() || s.removeTrial[k] != 0;
        out += report_line(texts::Balancer.Plane + " " + std::to_string(k + 1),
                           removed ? texts::Common.Yes : texts::Common.No);
    }
    out += "\n";
    // With more points than planes each complete run is printed with two sets of weights, each
    // under its norm's name. 3 points and 2 planes give two sets; 2 points and 2 planes give one
    // set without a heading.
    const uint32_t solutions = points > planes ? 2 : 1;
    for (uint32_t r = 0; r < project.RunCount(); ++r) {
        out += ui::BalRunNameToText(r, planes) + "\n";
        for (uint32_t p = 0; p < points; ++p) {
            const AdvBalancerReading reading = project.GetReadingForDisplay(r, p, defaultDetection);
            out += report_line(texts::Balancer.Point + " " + ui::PointLetterToText(static_cast<int32_t>(p)),
                               polar_text(reading.amplitude, s.vibrationUnit, reading.phase, against));
        }
        // Weights are fetched after this check, so a run without a complete correction ends with
        // its readings.
        if (project.CorrectionComplete(r)) {
            out += "\n" + ui::CorrectionWeightNameToText(r, planes) + "\n";
            for (uint32_t so = 0; so < solutions; ++so) {
                if (solutions == 2) out += ui::NormNameToText(static_cast<int32_t>(so)) + "\n";
                for (uint32_t k = 0; k < planes; ++k) {
                    const AdvBalancerPolar c = project.GetCorrection(r, so, k);
                    out += report_line(texts::Balancer.Plane + " " + std::to_string(k + 1),
                                       polar_text(c.magnitude, s.massUnit, c.angle, against));
                }
            }
        }
        out += "\n";
    }
    return out;
}

bool WriteAdvBalancerReport(const std::string& folder, const std::string& name, const std::string& text) {
    // The name is checked before it is joined to the folder, so a refused name touches no file.
    if (!is_safe_name(name)) return false;
    return write_file_safe(path_join(folder, name + ".txt"), TextModeWrite(text)) == RC_OK;
}

} // namespace k2200
