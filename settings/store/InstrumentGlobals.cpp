/*
 * Keeps program-wide settings in one shared object and derives units, phase ranges and graph or
 * balancer settings from them. The getters work from the current fields at each call, so a changed
 * unitsType shows in the next answer. The version text and the dB reference table are shared state
 * outside that object, replaced by LoadProgramVersionText and ParseDbReferences.
 */
#include "settings/store/InstrumentGlobals.h"

#include "core/text/Format.h"
#include "core/text/TextFile.h"
#include "core/units/DbReference.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "system/config/IniValues.h"

InstrumentGlobals& InstrumentGlobals::Global() {
    static InstrumentGlobals instance;
    return instance;
}

// The brand is read once, at construction; a later brand change does not reach anglesCounting
// through here.
InstrumentGlobals::InstrumentGlobals() : anglesCounting(Instrument::Global().IsPartnerBrand()) {}

int32_t InstrumentGlobals::GetDefaultDetectType() const {
    return static_cast<int32_t>(InstrumentGlobalGraphProperties::Global().valueType);
}

k2200::GraphSettings InstrumentGlobals::DefaultGraphSettings(bool staticType) const {
    k2200::GraphSettings graph;
    // The detection type stays open: the cell's readers take the defaults'.
    InstrumentGlobalGraphProperties::Global().ApplyTo(graph, false, staticType);
    // Must follow ApplyTo, so that 0 stands whatever that call put there.
    graph.orderZ() = 0;
    return graph;
}

k2200::Unit InstrumentGlobals::GetVelocityUnit() const { return unitsType == 1 ? k2200::kIps : k2200::kMmPerS; }

k2200::Unit InstrumentGlobals::GetDisplacementUnit() const { return unitsType == 1 ? k2200::kMil : k2200::kUm; }

bool InstrumentGlobals::GetAnglesCounting() const {
    return anglesCounting && Instrument::Global().currentModule != kDeflectionShapeModule;
}

// Shifts by one turn at most, so the angle must already be close to the range. With phaseRange 1,
// -90 becomes 270; otherwise 270 becomes -90 and exactly 180 stays.
double InstrumentGlobals::NormalizePhase(double angle) const {
    if (phaseRange == 1) return angle < 0.0 ? angle + 360.0 : angle;
    return angle > 180.0 ? angle - 360.0 : angle;
}

k2200::Unit InstrumentGlobals::GetLinearSpeedUnit() const { return unitsType == 1 ? k2200::kFpm : k2200::kMPerMin; }

bool InstrumentGlobals::IsColorSchemeChanged(int32_t scheme, const std::string& name) const {
    if (scheme != colorScheme) return true;
    return scheme == 2 && name != colorSchemeName;
}

k2200::BalancerSettings InstrumentGlobals::GetBalancerSettings() const {
    k2200::BalancerSettings copy = balancer;
    // Id 0 counts as no units chosen. Only the copy is filled in, so the stored record keeps
    // following unitsType.
    if (copy.vibrationUnit.id == 0) copy.SetUnitSystem(unitsType == 1);
    copy.angleAgainstRotation = anglesCounting;
    return copy;
}

// no program calls this: the balancer's units dialog copies its whole record back
void InstrumentGlobals::SetBalancerUnits(const k2200::BalancerSettings& settings) {
    balancer.vibrationUnit = settings.vibrationUnit;
    balancer.speedUnit = settings.speedUnit;
    balancer.massUnit = settings.massUnit;
    balancer.rotorMassUnit = settings.rotorMassUnit;
    balancer.radiusUnit = settings.radiusUnit;
    balancer.unbalanceUnit = settings.unbalanceUnit;
}

void InstrumentGlobals::PrepareForProjectRun() {
    recPlaySpeed = 0;
    alwaysAllChannels = false;
    fastMultipleChannels = true;
}

namespace {

std::string& version_text() {
    static std::string text = "0.0.0.0";
    return text;
}

// The next piece of text between separators; a run of separators counts as one.
bool next_piece(const std::string& text, char separator, size_t& pos, std::string& piece) {
    while (pos < text.size() && text[pos] == separator) ++pos;
    if (pos >= text.size()) return false;
    const size_t end = text.find(separator, pos);
    piece = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // pos stays on the separator, which the next call skips; at the end it equals the text size
    // and the next call returns false.
    pos = end == std::string::npos ? text.size() : end;
    return true;
}

} // namespace

const std::string& ProgramVersionText() { return version_text(); }

// A zero patch is still written when tweak is not, to keep the positions: 3, 1, 0, 2 gives
// "03010002", while 3, 1, 0, 0 gives "0301".
std::string FormatProgramVersion(int major, int minor, int patch, int tweak) {
    std::string text = k2200::format("%02d%02d", major, minor);
    if (patch != 0 || tweak != 0) text += k2200::format("%02d", patch);
    if (tweak != 0) text += k2200::format("%02d", tweak);
    return text;
}

void LoadProgramVersionText() {
#if defined(K2200_VERSION_MAJOR)
    version_text() = FormatProgramVersion(K2200_VERSION_MAJOR, K2200_VERSION_MINOR, K2200_VERSION_PATCH,
                                          K2200_VERSION_TWEAK);
#else
    version_text().clear();
#endif
}

void ParseDbReferences(const std::string& text) {
    auto& table = k2200::db_reference_table();
    table.clear();
    size_t pos = 0;
    std::string entry;
    while (next_piece(text, ';', pos, entry)) {
        size_t inner = 0;
        std::string name, value;
        next_piece(entry, ':', inner, name);
        next_piece(entry, ':', inner, value);
        name = k2200::trim_white_space(name);
        value = k2200::trim_white_space(value);
        // An incomplete entry ends the whole parse: "a:1;b;c:3" leaves only a in the table, which
        // was cleared at the start.
        if (name.empty() || value.empty()) return;
        // A value that is not a number leaves 0, which the table ignores.
        double number = 0.0;
        Tools::ParseLeadingReal(value, number);
        table[name] = number;
    }
}
