#pragma once
// The running speed entered for the current machine and measuring place: a
// rotational speed (a frequency unit) or, on machines with rolls or belts, a
// linear surface speed (a velocity unit) that the place's diameter turns into
// a rotational one. The holder binds it to its machine and open place before
// every use; a change of machine forgets the speed, a change of place only the
// rotational speed kept for a place without diameter.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/units/ValueWithUnit.h"

class Analyzer;

namespace k2200 {
class DataBuffer;
class ProjectAnalyser;
class k2200_item;
} // namespace k2200

class SpeedEntry {
public:
    SpeedEntry();

    // Binds project, machine (kind 1, or null) and place (kind 2, or null);
    // what stays the same keeps its entry.
    void Bind(Analyzer* owner, k2200::ProjectAnalyser* project, const k2200::k2200_item* machine,
              const k2200::k2200_item* place);

    // Takes a linear or rotational speed as the bound place allows; any other
    // unit, and any conversion that fails, changes nothing.
    void SetSpeed(const k2200::ValueWithUnit& value, uint8_t tag);
    void SetSpeedValue(const k2200::ValueWithUnit& value, uint8_t tag);
    void SetRotationalValue(const k2200::ValueWithUnit& value, uint8_t tag);
    // A positive active value becomes 0 in the unit of the speed expected next.
    void CancelSpeed();
    // The speed in hertz and whether it is the place's stored speed.
    std::pair<double, bool> GetSpeedHz() const;

    // The rotational speed when set, else the speed.
    const k2200::ValueWithUnit& GetActive() const;
    uint8_t GetActiveTag() const;
    bool HasSpeed() const;
    k2200::ValueWithUnit GetDiameter() const;
    bool PlaceHasDiameter() const;
    bool HasPlace() const { return place_ != nullptr; }
    bool IsLinear() const { return linear_; }
    bool CanEnterLinear() const;
    bool NeedsSpeed() const { return speedMode_ != 0 || linear_; }
    bool NeedsSpeedMode2() const { return speedMode_ == 2 || linear_; }
    // The in-set buffers of the owner's open set.
    std::vector<k2200::DataBuffer*> GetBuffers() const;

    const k2200::ValueWithUnit& Speed() const { return speed_; }
    const k2200::ValueWithUnit& Rotational() const { return rotational_; }
    uint8_t SpeedTag() const { return speedTag_; }
    uint8_t RotationalTag() const { return rotationalTag_; }

private:
    Analyzer* owner_ = nullptr;
    k2200::ProjectAnalyser* project_ = nullptr;
    const k2200::k2200_item* machine_ = nullptr;
    const k2200::k2200_item* place_ = nullptr;
    // Ids tell a rebuilt item list's items apart from the bound ones.
    uint32_t machineId_ = 0;
    uint32_t placeId_ = 0;
    k2200::ValueWithUnit speed_;
    uint8_t speedTag_ = 0;
    k2200::ValueWithUnit rotational_;
    uint8_t rotationalTag_ = 0;
    uint8_t speedMode_ = 0;
    bool linear_ = false;
};
