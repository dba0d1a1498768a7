#include "engine/devices/Resetator.h"

utils::ServiceSlot<ResetatorFactory>& resetator_factory() {
    static utils::ServiceSlot<ResetatorFactory> slot;
    return slot;
}
