/*
 * Produces a balancing report by copying an RTF template and replacing its $&key&& placeholders
 * with values of a project. Create checks the name, finds and reads the template, runs the copy
 * with Lookup as the source of replacements, and writes the file last. Lookup picks a branch by
 * the key's leading name, takes up to two numbers after it and returns escaped text, ready-made
 * RTF for a picture, or no value, which leaves the placeholder standing. SetProject must come
 * first, since it sets the project, the last complete run and the heading state that Lookup relies
 * on.
 */
#include "modules/balancing/BalReport.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "core/balancer/BalancerPolarData.h"
#include "core/balancer/BalancerSplit.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "core/text/UnitCaption.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerProtocolSection.h"
#include "core/texts/BalancerRotorDlgSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MenuBalancerSection.h"
#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"
#include "modules/balancing/BalancerPolar.h"
#include "platform/Encoding.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "platform/gui/EmfWriter.h"
#include "settings/paths/AppPaths.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/text/BalancerTexts.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/DateTexts.h"
#include "ui/text/EnumTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

namespace {

namespace fs = std::filesystem;
using texts::Balancer;
using texts::BalancerBasicDlg;
using texts::BalancerProtocol;
using texts::BalancerRotorDlg;

// The longest run of text held back as a possible placeholder; once it is reached, the held text
// is copied out as it stands.
constexpr size_t kKeyLimit = 256;
// Goes with the 2 percent that Create adds per progress call: 50 calls make 100 percent.
constexpr int kProgressSteps = 50;

// Both tests are needed: a no-value mark such as DBL_MAX is a finite number and would pass the
// first one.
bool reportable(double x) { return std::isfinite(x) && !is_invalid_value(x); }

// value from one unit into another; the no-value mark when they do not convert.
double in_unit(double value, const Unit& from, const Unit& to) {
    double out = DBL_MAX;
    if (!reportable(value) || !try_recalc_value(value, &from, &to, out)) return DBL_MAX;
    return out;
}

std::string number(double x) { return ui::GraphValueToTextTrimmed(x, false); }
std::string unit_text(const Unit& unit) { return format_unit(&unit); }

// count tells how many of a and b were really read; the others stay 0, so callers test count
// before they trust a number.
struct KeyNumbers {
    int count = 0;
    int a = 0, b = 0;
};

// The numbers after the key name, as "%s%d%d" reads them.
KeyNumbers read_numbers(const std::string& key) {
    KeyNumbers n;
    // The name can't be longer than the key, so this buffer holds whatever %s stores plus its
    // terminator.
    std::vector<char> name(key.size() + 1);
    // %s reads up to white space, so the numbers must stand apart from the name. "RUN 2 1" gives
    // count 2 with a = 2 and b = 1, while "RUN2 1" gives count 1 with a = 1. An empty key makes
    // sscanf return a negative value, which the max turns into 0.
    n.count = std::max(0, std::sscanf(key.c_str(), "%s%d%d", name.data(), &n.a, &n.b) - 1);
    return n;
}

// The keys in the order they are tried: the first that the key text begins
// with decides, so longer names come before their prefixes.
const char* const kKeys[] = {
    "CAPTION",          "REMOVE_TRIAL_VAL",  "REMOVE_TRIAL",        "BLADES_VAL",          "BLADES",
    "NOTES",            "NAME_VAL",          "DATE_VAL",            "PLANES_VAL",          "SPEED_VAL",
    "TRIAL_MASS_VAL",   "ROTOR_MASS_VAL",    "ROTOR_MASS",          "CORRECTION_RADIUS_VAL", "CORRECTION_RADIUS",
    "OPERATING_SPEED_VAL", "OPERATING_SPEED", "QUALITY_GRADE_VAL",  "QUALITY_GRADE",       "MASS",
    "RUN",              "EFFECT",            "NAME",                "DATE",                "PLANES",
    "SPEED",            "UNBALANCE",         "TRIAL_MASS",          "TRIAL_RUN",           "CORRECTION_MASS",
    "QUALITY_VAL_TOTAL", "QUALITY_VAL",      "QUALITY",             "TEST_RUN",            "TRIM_MASS",
    "TRIM_RUN",         "BALANCED_BY",       "REPORT_BY",           "PLANE",               "POINT",
    "VECTOR_CAPTION",   "VECTOR",            "DF1_VAL",             "DF2_VAL",             "DF1",
    "DF2",
};

// A number of the template plus one, without overflow.
long long next(int n) { return static_cast<long long>(n) + 1; }

// Compares beginnings only, so "RUN 2 1" matches RUN. A key that fits no entry yields an empty
// name, for which Lookup takes no branch and returns empty text, so the placeholder vanishes from
// the report.
std::string match_key(const std::string& key) {
    for (const char* name : kKeys)
        if (key.compare(0, std::strlen(name), name) == 0) return name;
    return std::string();
}

std::string local_date_time(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, hence the two offsets.
    return ui::DateTimeToText(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string hex_bytes(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes. Byte 0x1f becomes
    // "1f".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

// ---- template copying ----

void FillBalReportTemplate(std::string_view templ, const BalReportLookup& lookup, std::string& out,
                           const std::function<void()>& progress) {
    // The lower bound of 1 avoids a remainder by zero for templates shorter than 50 characters.
    // 5000 characters give a step of 100 and thus 50 calls; 99 characters give a step of 1 and 99
    // calls.
    const size_t step = std::max<size_t>(1, templ.size() / kProgressSteps);
    std::string key;
    bool inKey = false;
    for (size_t i = 0; i < templ.size(); ++i) {
        const char c = templ[i];
        if (inKey && key.size() >= kKeyLimit) {
            out += key;
            key.clear();
            inKey = false;
        }
        // A dollar sign always opens a new candidate, and what was held so far goes out as text.
        // In "$$&NAME&&" the first sign is therefore copied and the second one starts the
        // placeholder.
        if (c == '$') {
            out += key;
            key.assign(1, c);
            inKey = true;
        } else if (!inKey) {
            out += c;
        } else {
            key += c;
            // The second character decides whether this is a placeholder at all, so a price like
            // "$5" is copied through at once.
            if (key.size() == 2 && key != "$&") {
                out += key;
                key.clear();
                inKey = false;
            } else if (key.size() > 4 && key.compare(key.size() - 2, 2, "&&") == 0) {
                // The length test above asks for at least one character between the markers:
                // "$&X&&" has 5 characters and hands "X" to the lookup, while "$&&&" stays open.
                const std::optional<std::string> text = lookup(key.substr(2, key.size() - 4));
                // A lookup without a value puts the whole placeholder back, markers included, so
                // it stays visible in the report; an empty string removes it.
                out += text ? *text : key;
                key.clear();
                inKey = false;
            }
        }
        if (progress && (i + 1) % step == 0) progress();
    }
    // A placeholder the template leaves open is ordinary text.
    out += key;
}

std::string RtfUnicodeEscape(std::string_view utf8) {
    std::string out;
    for (char16_t unit : plat::utf8_to_utf16(utf8)) out += "\\u" + std::to_string(unsigned(unit)) + "?";
    return out;
}

std::string TextModeRead(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Drops a carriage return only when a line feed follows directly; a lone one is kept.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
    return out;
}

// Expects bare line feeds. A CR LF pair in the input would come out as CR CR LF, which is why
// Create passes the template through TextModeRead first.
std::string TextModeWrite(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// ---- report ----

BalReport::BalReport() = default;
BalReport::~BalReport() = default;

// Stores the pointer without owning it, so the project must stay alive while keys are looked up.
// The last complete run is taken once here; runs completed later count only after another call.
// Without a project it is -1 and Lookup returns empty text.
void BalReport::SetProject(const ProjectBalancer* project) {
    project_ = project;
    qualitySeen_ = false;
    lastRun_ = project ? project->LastCompleteRun() : -1;
}

// Returns false at the first step that fails. The report is built completely in memory before the
// target is written, so a missing template or a failed lookup leaves an existing report as it was.
bool BalReport::Create(const std::string& folder, const ProjectBalancer& project) {
    SetProject(&project);
    // The name becomes one entry of the report folder, never a path.
    if (!is_safe_name(project.GetName())) return false;
    std::error_code ec;
    if (!fs::is_directory(folder, ec) && make_dirs(folder) != RC_OK) return false;
    const std::string target = path_join(folder, project.GetName()) + ".rtf";

    // Folders set on the object replace the two defaults altogether. The order matters, as the
    // first folder that has the template wins: the data folder comes before the program folder.
    std::vector<std::string> folders = templateFolders_;
    if (folders.empty())
        folders = {path_join(AppPaths::DataDir(), "QR7template"), path_join(AppPaths::ProgramDir(), "QR7template")};
    const char* name = TemplateName(project.PlaneCount());
    std::string templatePath;
    for (const std::string& f : folders)
        if (fs::is_regular_file(path_join(f, name), ec)) {
            templatePath = path_join(f, name);
            break;
        }
    if (templatePath.empty()) return false;
    std::ifstream in(templatePath, std::ios::binary);
    if (!in) return false;
    std::ostringstream raw;
    raw << in.rdbuf();
    if (in.bad()) return false;
    const std::string templ = TextModeRead(raw.str());

    std::optional<NotifyWndScope> window;
    std::function<void(int)> report = progress_;
    // The notification window is made only when no progress callback was set. The lambda refers to
    // the local window, so the callback must not be used after this function returns.
    if (!report) {
        window.emplace(texts::MenuBalancer.BalancingReport, false, true, 0, 100);
        report = [&window](int percent) { window->SetPercent(percent); };
    }
    int percent = 0;
    std::string text;
    try {
        // Each progress call adds 2 percent, held at 100 because short templates cause more than
        // 50 calls.
        FillBalReportTemplate(
            templ, [this](const std::string& key) { return Lookup(key); }, text,
            [&] { report(percent = std::min(100, percent + 2)); });
    } catch (...) {
        return false;
    }
    return write_file_safe(target, TextModeWrite(text)) == RC_OK;
}

// Gives empty text when neither figure can be shown. If just one is usable, both are still
// printed, the other as whatever text its invalid value formats to. The verdict needs a usable
// grade and a positive permitted grade; equality counts as in tolerance, so 2.5 against 2.5 passes
// and 2.6 does not.
std::string BalReport::QualityText(bool valid, double unbalance, double grade) const {
    const BalancerSettings& s = project_->GetSettings();
    const bool unbalanceValid = valid && reportable(unbalance);
    const bool gradeValid = valid && reportable(grade);
    if (!unbalanceValid && !gradeValid) return std::string();
    std::string out = format("%s %s, %s", number(unbalance).c_str(), unit_text(s.unbalanceUnit).c_str(),
                             ui::NumberToText(grade, 3, true, false, false, false).c_str());
    if (gradeValid && reportable(s.qualityGrade) && s.qualityGrade > 0)
        out += " \u21d2 " + (grade <= s.qualityGrade ? BalancerProtocol.in_tolerance : BalancerProtocol.outof_tolerance);
    return out;
}

std::string BalReport::RunText(int r, int p) const {
    if (r > lastRun_) return BalancerProtocol.NotUsed;
    const BalancerSettings& s = project_->GetSettings();
    // The values start as the no-value mark because the result of GetReading is not looked at.
    double a = DBL_MAX, ph = DBL_MAX, speed = DBL_MAX;
    project_->GetReading(r, p, a, ph, speed);
    const int32_t detection = static_cast<int32_t>(s.detection);
    return format("%s %s %s, %s%s", number(a).c_str(), unit_text(s.vibrationUnit).c_str(),
                  ui::DetectKindToText(&detection).c_str(), ui::PhaseToText(ph).c_str(),
                  ui::DegreeRotationMarkToText(s.angleAgainstRotation).c_str());
}

// Takes a point index counted from 0 and returns a complete RTF picture group, or empty text when
// the index is outside the polar data. The bitmap has four inches at the set resolution: 96 dots
// per inch give 384 pixels a side.
std::string BalReport::Picture(int point) const {
    BalancerPolarData data;
    project_->FillPolarData(data);
    if (point < 0 || point >= static_cast<int>(data.PlaneCount())) return std::string();
    const int side = 4 * dpi_;
    plat::Bitmap bitmap(side, side);
    {
        // The inner block ends the drawing context before the bitmap is encoded.
        plat::Dc dc(bitmap);
        BalancerPolarPainter painter(&data, project_);
        painter.Attach(&dc);
        painter.DrawOne(point, {0, 0, side, side});
        painter.Detach();
    }
    // Four inches in twips.
    return "{\\pict\\emfblip\\picwgoal5760\\pichgoal5760\n" + hex_bytes(plat::encode_emf_bitmap(bitmap)) + "\n}";
}

// The two kinds of missing result differ: no value keeps the placeholder in the report, while
// empty text removes it. Calls are not independent, because the QUALITY branch changes
// qualitySeen_, so keys must be looked up in the order the template shows them.
std::optional<std::string> BalReport::Lookup(const std::string& key) {
    if (!project_) return std::string();
    const ProjectBalancer& pr = *project_;
    const BalancerSettings& s = pr.GetSettings();
    const int planes = static_cast<int>(pr.PlaneCount());
    const std::string name = match_key(key);
    const KeyNumbers n = read_numbers(key);
    const std::string suffix = ui::DegreeRotationMarkToText(s.angleAgainstRotation);
    const std::string massUnit = unit_text(s.massUnit);
    std::string text;

    auto remove_word = [&](int p) {
        // The project stores whether the trial weight is kept, while the report asks whether it is
        // removed, hence the negation. A plane without a trial weight shows a dash.
        const bool removed = !pr.IsKeepTrialMass(p);
        return pr.HasTrialMass(p) ? ui::YesNoToText(&removed) : std::string("-");
    };
    auto weight = [&](double mass, double angle) {
        return format("%s %s, %s%s", number(mass).c_str(), massUnit.c_str(), ui::PhaseToText(angle).c_str(),
                      suffix.c_str());
    };
    auto component = [&](double mass, unsigned position) {
        return format("%s %s, %s %u%s", number(mass).c_str(), massUnit.c_str(), Balancer.Component.c_str(), position,
                      ui::RotationMarkToText(s.angleAgainstRotation).c_str());
    };
    auto dynamic_factor = [&](int t, int p) -> std::optional<std::string> {
        double a, ph;
        // a and ph have no initial value; the short-circuit makes sure they are read only after
        // GetInfluence succeeded.
        if (!pr.GetInfluence(t, p, a, ph) || !reportable(a)) return std::nullopt;
        return format("%s, %s%s", number(a).c_str(), ui::PhaseToText(ph).c_str(), suffix.c_str());
    };
    auto measured_or_entered = [&](int t) {
        // Plane t is paired with run t + 1, run 0 being the one EFFECT compares against. The limit
        // test comes first so that a huge number from the template can't overflow the addition.
        const bool measured = t < std::numeric_limits<int>::max() && pr.IsRunComplete(t + 1) && pr.HasTrialMass(t);
        return measured ? BalancerProtocol.measured : BalancerProtocol.entered;
    };

    if (name == "CAPTION") {
        text = texts::MenuBalancer.BalancingReport;
    } else if (name == "REMOVE_TRIAL_VAL") {
        text = planes == 1 ? remove_word(0)
                           : format("%s (%s 1), %s (%s 2)", remove_word(0).c_str(), Balancer.Plane.c_str(),
                                    remove_word(1).c_str(), Balancer.Plane.c_str());
    } else if (name == "REMOVE_TRIAL") {
        text = BalancerBasicDlg.RemoveTrial;
    } else if (name == "BLADES_VAL") {
        if (!pr.AnyFixedPositions()) {
            text = BalancerBasicDlg.ComponentsNone;
        } else {
            for (int p = 0; p < planes; ++p) {
                if (p) text += ", ";
                // The count is capped before it is narrowed to 8 bits; otherwise 256 positions
                // would turn into 0.
                const uint8_t count = static_cast<uint8_t>(std::min(255u, pr.GetPositionCount(p)));
                text += ui::BalComponentsNoPlaneToText(&count);
                if (planes > 1) text += format(" (%s %d)", Balancer.Plane.c_str(), p + 1);
            }
        }
    } else if (name == "BLADES") {
        text = BalancerBasicDlg.Components;
    } else if (name == "NOTES") {
        text = BalancerProtocol.Notes;
    } else if (name == "NAME_VAL") {
        text = pr.GetName();
    } else if (name == "DATE_VAL") {
        std::error_code ec;
        const auto stamp = fs::last_write_time(pr.GetPath(), ec);
        // The date is that of the project file's last change; the current time stands in when the
        // file can't be queried.
        std::time_t t = std::time(nullptr);
        if (!ec)
            t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(stamp));
        text = local_date_time(t);
    } else if (name == "PLANES_VAL") {
        text = format("%d", planes);
    } else if (name == "SPEED_VAL") {
        text = format("%s %s",
                      ui::NumberToText(in_unit(s.nominalSpeed, kHz, s.speedUnit), 3, true, false, false, false).c_str(),
                      unit_text(s.speedUnit).c_str());
    } else if (name == "TRIAL_MASS_VAL") {
        if (n.count < 1) return std::nullopt;
        double mass = DBL_MAX, angle = DBL_MAX;
        // Before the first complete run the text stays empty, so the placeholder disappears
        // instead of showing a weight.
        if (lastRun_ >= 0) {
            pr.GetTrialMass(n.a, mass, angle);
            text = weight(mass, angle);
        }
    } else if (name == "ROTOR_MASS_VAL") {
        text = format("%s %s", number(in_unit(s.rotorMass, kKg, s.rotorMassUnit)).c_str(),
                      unit_text(s.rotorMassUnit).c_str());
    } else if (name == "ROTOR_MASS") {
        text = BalancerRotorDlg.Mass;
    } else if (name == "CORRECTION_RADIUS_VAL") {
        // The radii are kept in mm, as the unbalance computations take them.
        const double radius = n.count < 1 || n.a == 1 || s.radius2 == 0.0 ? s.radius1 : s.radius2;
        // Radius 2 is used only for a number other than 1 and when it isn't 0.
        // "CORRECTION_RADIUS_VAL 2" with radius2 at 0 therefore shows radius1.
        text = format("%s %s", number(in_unit(radius, kMm, s.radiusUnit)).c_str(), unit_text(s.radiusUnit).c_str());
    } else if (name == "CORRECTION_RADIUS") {
        text = n.count < 1 ? BalancerRotorDlg.Radius
                           : format("%s (%s %d)", BalancerRotorDlg.Radius.c_str(), Balancer.Plane.c_str(), n.a);
    } else if (name == "OPERATING_SPEED_VAL") {
        text = reportable(s.fixedSpeed) && s.fixedSpeed > 0
                   ? format("%s %s",
                            ui::NumberToText(in_unit(s.fixedSpeed, kHz, s.speedUnit), 3, true, false, false, false)
                                .c_str(),
                            unit_text(s.speedUnit).c_str())
                   : std::string("-");
    } else if (name == "OPERATING_SPEED") {
        text = BalancerRotorDlg.OperatingSpeed;
    } else if (name == "QUALITY_GRADE_VAL") {
        const double grade = s.qualityGrade;
        // lastRun_ is -1 when no run is complete, so it is raised to 0 to ask for a run that can
        // exist.
        text = format("%s, %s %s", ui::BalanceGradeToText(&grade).c_str(),
                      number(pr.GetPermissibleUnbalanceIn(std::max(lastRun_, 0), 0)).c_str(),
                      unit_text(s.unbalanceUnit).c_str());
    } else if (name == "QUALITY_GRADE") {
        text = BalancerRotorDlg.QualityGrade + ", " + Balancer.PermUnbalance;
    } else if (name == "MASS") {
        if (n.count < 2) return std::nullopt;
        BalancerSplit split;
        // The split's mode decides which of its fields are printed: two weights at angles, two
        // weights at numbered positions, or one undivided weight.
        pr.SplitCorrection(n.a, n.b, split);
        if (split.mode == kSplitTwoAngles)
            text = "(" + weight(split.mass1, split.angle1) + "), (" + weight(split.mass2, split.angle2) + ")";
        else if (split.mode == kSplitPositions)
            text = "(" + component(split.mass1, split.positionA) + "), (" + component(split.mass2, split.positionB) +
                   ")";
        else
            text = weight(split.amount, split.angle);
    } else if (name == "RUN") {
        if (n.count < 2) return std::nullopt;
        text = RunText(n.a, n.b);
    } else if (name == "EFFECT") {
        if (n.count < 2) return std::nullopt;
        if (n.a > lastRun_) {
            text = BalancerProtocol.NotUsed;
        } else {
            // The effect stays at the no-value mark unless this is a correction run and both
            // readings are usable with a reference above 0, which also rules out a division by
            // zero. From 10 down to 2 gives 80 percent; from 10 up to 15 gives -50.
            double effect = DBL_MAX, a = DBL_MAX, a0 = DBL_MAX, ph, sp;
            if (pr.IsCorrectionRun(n.a) && pr.GetReading(n.a, n.b, a, ph, sp) &&
                pr.GetReading(0, n.b, a0, ph, sp) && reportable(a) && reportable(a0) && a0 > 0)
                effect = 100.0 - 100.0 * a / a0;
            text = format("%s / %s%%", RunText(n.a, n.b).c_str(), ui::Fixed2ToText(effect).c_str());
        }
    } else if (name == "NAME") {
        text = BalancerProtocol.Name;
    } else if (name == "DATE") {
        text = BalancerProtocol.DateTime;
    } else if (name == "PLANES") {
        text = BalancerBasicDlg.Planes;
    } else if (name == "SPEED") {
        text = BalancerRotorDlg.BalancingSpeed;
    } else if (name == "UNBALANCE") {
        text = Balancer.InitialRunx;
    } else if (name == "TRIAL_MASS") {
        text = n.count < 1 ? BalancerProtocol.Trial
                           : FormatChecked(BalancerProtocol.Trial2, "Trial weight in plane %d", n.a);
    } else if (name == "TRIAL_RUN") {
        text = n.count < 1 ? Balancer.TrialRunx : format("%s %d", Balancer.TrialRunx.c_str(), n.a);
    } else if (name == "CORRECTION_MASS") {
        text = Balancer.CorrectionWeightx + " 1";
    } else if (name == "QUALITY_VAL_TOTAL") {
        if (n.count < 1) return std::nullopt;
        double unbalance = DBL_MAX, grade = DBL_MAX;
        const bool valid = pr.GetTotalResidualUnbalance(n.a, unbalance, grade);
        text = QualityText(valid, unbalance, grade);
    } else if (name == "QUALITY_VAL") {
        if (n.count < 2) return std::nullopt;
        double unbalance = DBL_MAX, grade = DBL_MAX;
        const bool valid = pr.GetResidualUnbalance(n.a, n.b, unbalance, grade);
        text = QualityText(valid, unbalance, grade);
    } else if (name == "QUALITY") {
        // The first QUALITY key of a report gets the initial-unbalance heading and later ones the
        // residual heading. SetProject resets this for the next report.
        text = qualitySeen_ ? Balancer.ResUnbalanceAndQuality : Balancer.InitUnbalanceAndQuality;
        qualitySeen_ = true;
    } else if (name == "TEST_RUN") {
        text = Balancer.CorrectionRunx + " 1, " + Balancer.Effect;
    } else if (name == "TRIM_MASS") {
        if (n.count < 1) return std::nullopt;
        // The template's number is one less than the number shown: "TRIM_MASS 1" is labelled 2,
        // following the fixed 1 of CORRECTION_MASS.
        text = format("%s %lld", Balancer.CorrectionWeightx.c_str(), next(n.a));
    } else if (name == "TRIM_RUN") {
        if (n.count < 1) return std::nullopt;
        text = format("%s %lld, %s", Balancer.CorrectionRunx.c_str(), next(n.a), Balancer.Effect.c_str());
    } else if (name == "BALANCED_BY") {
        text = BalancerProtocol.BalancingBy;
    } else if (name == "REPORT_BY") {
        text = BalancerProtocol.ProtocolBy;
    } else if (name == "PLANE") {
        if (n.count < 1) return std::nullopt;
        text = format("%s %d", Balancer.Plane.c_str(), n.a);
    } else if (name == "POINT") {
        if (n.count < 1) return std::nullopt;
        // Template points count from 1 and letters from index 0, so "POINT 1" asks for index 0;
        // anything below 1 is passed on as -1.
        text = Balancer.Point + " " + ui::PointLetterToText(n.a >= 1 ? n.a - 1 : -1);
    } else if (name == "VECTOR_CAPTION") {
        text = texts::MenuBalancer.BalancingVectors;
    } else if (name == "VECTOR") {
        // The picture is RTF itself, not text to escape.
        return n.count < 1 || n.a < 1 ? std::string() : Picture(n.a - 1);
    } else if (name == "DF1_VAL") {
        text = dynamic_factor(0, 0).value_or("-");
    } else if (name == "DF2_VAL") {
        // With fewer than two numbers the text stays empty and the placeholder vanishes, unlike
        // MASS or RUN, which leave theirs standing.
        if (n.count >= 2) text = dynamic_factor(n.a, n.b).value_or("-");
    } else if (name == "DF1") {
        text = dynamic_factor(0, 0) ? format("%s (%s)", Balancer.DF.c_str(), measured_or_entered(0).c_str())
                                    : Balancer.DF;
    } else if (name == "DF2") {
        // Indexes count from 0 in the key and from 1 in the label: "DF2 0 1" ends its label in 12.
        // The measured or entered note is added only when the factor exists.
        if (n.count >= 2)
            text = dynamic_factor(n.a, n.b)
                       ? format("%s%lld%lld (%s)", Balancer.DF.c_str(), next(n.a), next(n.b),
                                measured_or_entered(n.a).c_str())
                       : format("%s%lld%lld", Balancer.DF.c_str(), next(n.a), next(n.b));
    }
    return RtfUnicodeEscape(text);
}

} // namespace k2200
