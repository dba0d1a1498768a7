/*
 * Keeps one entered speed per machine plus a rotational override for a place without diameter, and
 * turns whichever is active into hertz. Bind must run first, because linear_ and the bound place
 * decide which units SetSpeed accepts and where it stores them. GetActive prefers the override,
 * and GetSpeedHz falls back to the place's stored speed when no positive value is active.
 */
#include "app/analyser/SpeedEntry.h"
#include "app/analyser/Analyzer.h"

#include <stdexcept>

#include "core/buffers/DataBuffer.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"

namespace {

// A value is positive when it has a unit and its value is above 0.
bool positive(const k2200::ValueWithUnit& v) { return v.IsAbove(0.0); }

} // namespace

SpeedEntry::SpeedEntry() = default;

void SpeedEntry::Bind(Analyzer* owner, k2200::ProjectAnalyser* project, const k2200::k2200_item* machine,
                      const k2200::k2200_item* place) {
    owner_ = owner;
    // Clearing pointers and ids makes any non-null machine or place of the new project count as
    // changed below, even at a reused address with the same id.
    if (project != project_) {
        project_ = project;
        machine_ = nullptr;
        machineId_ = 0;
        place_ = nullptr;
        placeId_ = 0;
    }
    if (machine != machine_ || (machine && machine->id != machineId_)) {
        machine_ = machine;
        machineId_ = machine ? machine->id : 0;
        speed_.Reset();
        speedMode_ = machine ? machine->settings.machine.machineValue : 0;
        linear_ = machine && project_ && project_->HasPlaceWithValue(machine->id);
    }
    if (place != place_ || (place && place->id != placeId_)) {
        place_ = place;
        placeId_ = place ? place->id : 0;
        rotational_.Reset();
        // With a machine bound, linear_ was settled above from all its places, so this place alone
        // must not change it.
        if (!machine_) linear_ = PlaceHasDiameter();
    }
}

k2200::ValueWithUnit SpeedEntry::GetDiameter() const {
    return place_ ? place_->Place().quantity : k2200::ValueWithUnit();
}

bool SpeedEntry::PlaceHasDiameter() const { return place_ && positive(place_->Place().quantity); }

bool SpeedEntry::CanEnterLinear() const { return linear_ && (!place_ || PlaceHasDiameter()); }

void SpeedEntry::SetSpeedValue(const k2200::ValueWithUnit& value, uint8_t tag) {
    speed_ = value;
    speedTag_ = tag;
    // A leftover rotational value would hide the new speed, since GetActive looks at it first.
    rotational_.Reset();
}

void SpeedEntry::SetRotationalValue(const k2200::ValueWithUnit& value, uint8_t tag) {
    rotational_ = value;
    rotationalTag_ = tag;
}

void SpeedEntry::SetSpeed(const k2200::ValueWithUnit& value, uint8_t tag) {
    try {
        if (value.IsVelocity()) {
            if (CanEnterLinear()) SetSpeedValue(value, tag);
        } else if (value.IsFrequency()) {
            // On a linear machine, 2 Hz at a 0.5 m diameter is stored as about 3.14 m/s; a place
            // without diameter keeps the 2 Hz as its override.
            if (!linear_) {
                SetSpeedValue(value, tag);
            } else if (!place_ || PlaceHasDiameter()) {
                // Without a bound place there is no diameter to convert with.
                if (PlaceHasDiameter()) SetSpeedValue(value.ConvertWithDiameter(k2200::kMPerS, GetDiameter()), tag);
            } else {
                SetRotationalValue(value, tag);
            }
        }
    } catch (const std::exception&) {
        // A conversion that fails leaves the entry as it was.
    }
}

const k2200::ValueWithUnit& SpeedEntry::GetActive() const { return rotational_.IsSet() ? rotational_ : speed_; }

uint8_t SpeedEntry::GetActiveTag() const { return rotational_.IsSet() ? rotationalTag_ : speedTag_; }

bool SpeedEntry::HasSpeed() const { return positive(GetActive()); }

void SpeedEntry::CancelSpeed() {
    // An entry that is unset or already 0 keeps its unit.
    if (!HasSpeed()) return;
    if (rotational_.IsSet())
        rotational_.Set(0.0, PlaceHasDiameter() ? k2200::kMPerS : k2200::kHz);
    else
        speed_.Set(0.0, linear_ ? k2200::kMPerS : k2200::kHz);
}

std::pair<double, bool> SpeedEntry::GetSpeedHz() const {
    const k2200::ValueWithUnit& active = GetActive();
    if (positive(active)) {
        try {
            if (active.IsVelocity()) return {active.ConvertWithDiameter(k2200::kHz, GetDiameter()).Value(), false};
            return {active.ConvertTo(k2200::kHz).Value(), false};
        } catch (const std::exception&) {
            // A failed conversion yields 0 and does not fall back to the stored speed.
            return {0.0, false};
        }
    }
    // The stored speed counts only if at least one open buffer is of the Korim kind; true marks it
    // as not entered.
    if (place_ && place_->Place().value1 > 0.0) {
        for (const k2200::DataBuffer* b : GetBuffers())
            if (b->CellParams().IsKorim()) return {place_->Place().value1, true};
    }
    return {0.0, false};
}

std::vector<k2200::DataBuffer*> SpeedEntry::GetBuffers() const {
    return owner_ ? owner_->GetBuffers() : std::vector<k2200::DataBuffer*>();
}
