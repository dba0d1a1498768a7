/*
 * Supplies the instrument-wide graph defaults: the accessor for the single instance, the parameter
 * list bound to its members, and the two rules that turn a stored detection type into a usable
 * one.
 */
#include "settings/instrument/InstrumentGlobalGraphProperties.h"

#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstGraph.h"
#include "core/params/catalogue/ParamDstSwitches.h"

namespace {
// The detection types 1-3; a negative number from a damaged record is not one.
bool usable(int32_t type) { return type > 0 && type < 4; }
} // namespace

InstrumentGlobalGraphProperties& InstrumentGlobalGraphProperties::Global() {
    static InstrumentGlobalGraphProperties instance;
    return instance;
}

// Each parameter holds a raw pointer into this object, so a dialog that edits a copy must ask that
// copy for its list.
std::vector<std::shared_ptr<k2200::Param>> InstrumentGlobalGraphProperties::GetParams() {
    return {
        std::make_shared<k2200::ParamDstValueType>(&valueType, 0),
        std::make_shared<k2200::ParamDstAxeX>(&axeX),
        std::make_shared<k2200::ParamDstAxeY>(&axeY),
        std::make_shared<k2200::ParamDstUsePeaksList>(&usePeaksList),
        std::make_shared<k2200::ParamDstGraphLines>(&graphLines),
        std::make_shared<k2200::ParamDstHarmonicLines>(&harmonicLines),
        std::make_shared<k2200::ParamDstSidebandLines>(&sidebandLines),
        std::make_shared<k2200::ParamDstPeriodicLines>(&periodicLines),
    };
}

int32_t InstrumentGlobalGraphProperties::ResolveDetectType(int32_t type) const {
    if (usable(type)) return type;
    const auto own = static_cast<int32_t>(valueType);
    // With valueType 0, a request of 7 yields 3, while a request of 2 is returned unchanged.
    return usable(own) ? own : 3;
}

int32_t InstrumentGlobalGraphProperties::DetectionForNewCell() const {
    const auto own = static_cast<int32_t>(valueType);
    // Type 0 is accepted here, unlike in ResolveDetectType.
    return own >= 0 && own < 4 ? own : 3;
}
