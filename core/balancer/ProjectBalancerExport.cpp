// The semicolon-separated text export of a balancing job.
#include <locale>
#include <ostream>
#include <sstream>

#include "core/balancer/BalancerMath.h"
#include "core/balancer/ProjectBalancer.h"

namespace k2200 {

using namespace balancer;

namespace {

constexpr char kSep = ';';
// Written as a raw byte, so it shows as a degree sign only where the text is read in that code
// page.
constexpr char kDegreeSign = '\xB0';  // one byte, code page 1252
// Indexed by the detection code. Entry 0 only keeps the codes aligned with the array, since UnitD
// prints names for codes 1 to 3.
const char* const kDetectionNames[] = {"-", "0P", "PP", "RMS"};

// Writes the fields of one job into the caller's stream. Numbers go through a
// stream of their own so that the caller's locale and flags play no part.
class ExportWriter {
public:
    // Both arguments are kept by reference, so the stream and the settings must outlive the
    // writer.
    ExportWriter(std::ostream& out, const BalancerSettings& settings) : out_(out), settings_(settings) {
        number_.imbue(std::locale::classic());
        // Four significant digits, not four decimals: 1234.56 becomes 1235, 0.0123456 becomes
        // 0.01235, and 12345.6 switches to 1.235e+04.
        number_.precision(4);
    }

    ExportWriter& Text(const char* text) {
        // Streaming a null char pointer is undefined, so a caption that was not supplied becomes
        // an empty field.
        out_ << (text ? text : "");
        return *this;
    }
    ExportWriter& Text(const std::string& text) {
        out_ << text;
        return *this;
    }
    ExportWriter& Int(long long value) {
        out_ << value;
        return *this;
    }
    ExportWriter& Sep() {
        out_ << kSep;
        return *this;
    }
    ExportWriter& End() {
        out_ << '\n';
        return *this;
    }
    ExportWriter& Num(double v) {
        if (!present(v)) {
            out_ << '-';
            return *this;
        }
        // Drops the previous number's text; the locale and precision set in the constructor stay
        // in force.
        number_.str(std::string());
        number_ << v;
        out_ << number_.str();
        return *this;
    }
    // For values where zero means not set: zero is turned into the absent marker and so comes out
    // as a dash.
    ExportWriter& NumZ(double v) { return v == 0.0 ? Num(DBL_MAX) : Num(v); }
    // Writes two columns, value and target unit. The unit is written even when the value is a
    // dash, which keeps the columns in place. An absent value skips the conversion, because
    // scaling DBL_MAX could make it look like a real number.
    ExportWriter& Conv(double v, const Unit& from, const Unit& to) {
        if (!present(v) || v == 0.0) {
            NumZ(v);
        } else {
            NumZ(convert_linear(v, from, to));
        }
        return Sep().UnitText(to);
    }
    ExportWriter& UnitText(const Unit& u) {
        if (u.IsNone()) {
            out_ << '-';
        } else {
            out_ << u.ToString();
        }
        return *this;
    }
    // The detection name follows only a real unit and a code from 1 to 3, so 3 appends " RMS".
    // Masses and influences pass 0 to get the bare unit.
    ExportWriter& UnitD(const Unit& u, int32_t d) {
        UnitText(u);
        if (!u.IsNone() && d >= 1 && d <= 3) out_ << ' ' << kDetectionNames[d];
        return *this;
    }
    ExportWriter& Dir() {
        out_ << (settings_.angleAgainstRotation ? "ar" : "wr");
        return *this;
    }
    // Fills four columns: amount, unit, angle, and the degree sign joined to the direction. Amount
    // 12.5 at angle 90 gives 12.5, the unit, 90, then the sign with "wr" or "ar".
    ExportWriter& Phasor(double a, double b, const Unit& u, int32_t d) {
        Num(a).Sep().UnitD(u, d).Sep().Num(b).Sep();
        out_ << kDegreeSign;
        return Dir();
    }
    // Keeps the four-column layout of Phasor, with a position number in place of the angle and no
    // degree sign before the direction.
    ExportWriter& SplitPos(double m, uint32_t position, const Unit& u) {
        Num(m).Sep().UnitD(u, 0).Sep().Int(position).Sep();
        return Dir();
    }

private:
    std::ostream& out_;
    const BalancerSettings& settings_;
    std::ostringstream number_;
};

} // namespace

// Writes the settings first, then the per-plane lists, the influences and finally the runs. Planes
// are numbered from 1 in the text but from 0 in the calls, hence the k - 1 and t - 1 throughout.
void ProjectBalancer::ExportText(std::ostream& out, const std::string& dateText,
                                 const BalancerExportCaptions& c) const {
    const BalancerSettings& s = settings_;
    const int planes = static_cast<int>(PlaneCount());
    ExportWriter w(out, s);
    auto planeCaption = [&](int k) -> ExportWriter& { return w.Text(c.plane).Text(" ").Int(k).Sep(); };

    w.Text(c.name).Sep().Text(GetName()).End();
    w.Text(c.dateTime).Sep().Text(dateText).End();
    w.Text(c.planes).Sep().Int(planes).End();
    w.Text(c.operatingSpeed).Sep().Conv(s.nominalSpeed, kHz, s.speedUnit).End();
    w.Text(c.balancingSpeed).Sep().Conv(s.fixedSpeed, kHz, s.speedUnit).End();
    w.Text(c.rotorMass).Sep().Conv(s.rotorMass, kKg, s.rotorMassUnit).End();
    w.Text(c.correctionRadius).End();
    for (int k = 1; k <= planes; ++k) planeCaption(k).Conv(RadiusOf(k - 1), kMm, s.radiusUnit).End();
    w.Text(c.qualityGrade).Sep().NumZ(s.qualityGrade).End();
    // DBL_MAX stands for no value and prints as a dash. Conversion happens only when the call
    // reports a result, so the marker itself is not scaled.
    double permissible = DBL_MAX;
    if (GetPermissibleUnbalance(0, 0, permissible)) permissible = convert_linear(permissible, kGm, s.unbalanceUnit);
    w.Text(c.permissibleUnbalance).Sep().NumZ(permissible).Sep().UnitText(s.unbalanceUnit).End();

    w.Text(c.removeTrialWeight).End();
    for (int k = 1; k <= planes; ++k) {
        planeCaption(k);
        // A dash means no trial mass, 1 that the trial weight is removed and 0 that it stays. With
        // equal weights the keep bit is not consulted and 0 is written.
        if (!TrialMassPresent(k - 1)) {
            w.Text("-");
        } else if (s.correctionMethod == kCorrectionEqualWeights) {
            w.Int(0);
        } else {
            w.Int(KeepBit(k - 1) ? 0 : 1);
        }
        w.End();
    }

    w.Text(c.components).End();
    for (int k = 1; k <= planes; ++k) {
        planeCaption(k);
        const unsigned n = GetPositionCount(k - 1);
        // Only counts above 2 are written as a number; 0, 1 and 2 give a dash.
        if (n > 2) {
            w.Int(n);
        } else {
            w.Text("-");
        }
        w.End();
    }

    // One line per pair, with both digits set directly behind the caption: two planes give 11, 12,
    // 21, 22.
    for (int t = 1; t <= planes; ++t)
        for (int k = 1; k <= planes; ++k) {
            double a = DBL_MAX, b = DBL_MAX;
            GetInfluence(t - 1, k - 1, a, b);
            w.Text(c.influence).Int(t).Int(k).Sep().Phasor(a, b, kNoUnit, 0).End();
        }

    const int last = LastCompleteRun();
    // Run 0 is the initial run, runs 1 to planes are trial runs and later ones are corrections.
    // With two planes, run 2 is trial run 2 and run 3 is correction run 1. A negative last run
    // writes nothing here.
    for (int n = 0; n <= last; ++n) {
        if (n == 0) {
            w.Text(c.initialRun).End();
        } else if (n <= planes) {
            double amount, angle;
            GetTrialMass(n - 1, amount, angle);
            w.Text(c.trialWeight).Text(" ").Int(n).Sep().Phasor(amount, angle, s.massUnit, 0).End();
            w.Text(c.trialRun).Text(" ").Int(n).End();
        } else {
            w.Text(c.correctionRun).Text(" ").Int(n - planes).End();
        }
        for (int k = 1; k <= planes; ++k) {
            // Measuring points are lettered by plane: k = 1 gives A, k = 3 gives C.
            w.Text(c.point).Text(" ").Text(std::string(1, static_cast<char>('A' + k - 1))).Sep();
            double a, ph, sp;
            if (GetReading(n, k - 1, a, ph, sp)) {
                w.Phasor(a, ph, s.vibrationUnit, s.EffectiveDetection());
            } else {
                w.Text("-");
            }
            w.End();
        }
        const BalancerRunEntry* first = GetEntry(n, 0);
        // A correction exists at the earliest after the last trial run, so with two planes runs 0
        // and 1 end here. Later runs go on only when the first plane's entry holds a mass; the
        // null test must come before that access.
        if (n < planes || !first || !present(first->massAmount)) continue;

        double unbalance, grade;
        GetTotalResidualUnbalance(n, unbalance, grade);
        w.Text(n == planes ? c.initialUnbalance : c.residualUnbalance)
            .Sep()
            .Num(unbalance)
            .Sep()
            .UnitText(s.unbalanceUnit)
            .Sep()
            .Num(grade);
        // The verdict column is left out when there is no grade or no limit to compare. A grade
        // equal to the limit counts as inside.
        if (present(grade) && s.qualityGrade > 0.0) w.Sep().Text(s.qualityGrade >= grade ? c.inside : c.outside);
        w.End();
        // Numbered one ahead of the run it follows: with two planes, run 2 yields correction
        // weight 1, whose effect is then read in correction run 1.
        w.Text(c.correctionWeight).Text(" ").Int(n - planes + 1).End();
        for (int k = 1; k <= planes; ++k) {
            planeCaption(k);
            BalancerSplit split;
            SplitCorrection(n, k - 1, split);
            // Both split forms write two groups of four columns, eight in all, while an unsplit
            // correction writes one group of four.
            if (split.mode == kSplitTwoAngles) {
                w.Phasor(split.mass1, split.angle1, s.massUnit, 0).Sep().Phasor(split.mass2, split.angle2, s.massUnit, 0);
            } else if (split.mode == kSplitPositions) {
                w.SplitPos(split.mass1, split.positionA, s.massUnit).Sep().SplitPos(split.mass2, split.positionB, s.massUnit);
            } else {
                w.Phasor(split.amount, split.angle, s.massUnit, 0);
            }
            w.End();
        }
    }
}

} // namespace k2200
