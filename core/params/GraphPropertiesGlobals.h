#pragma once
// What the graph code asks of the instrument's global settings without
// depending on the settings library: the phase range, the default detection
// type and the fixed units of force, acceleration, velocity and displacement.
// The instrument's globals implement it.
#include <cstdint>

#include "core/units/Unit.h"

namespace k2200 {

class GraphPropertiesGlobals {
public:
    virtual ~GraphPropertiesGlobals() = default;
    virtual bool IsPhaseRange360() const = 0;
    virtual int32_t GetDefaultDetectType() const = 0;
    virtual Unit GetForceUnit() const = 0;
    virtual Unit GetAccelerationUnit() const = 0;
    virtual Unit GetVelocityUnit() const = 0;
    virtual Unit GetDisplacementUnit() const = 0;
};

} // namespace k2200
