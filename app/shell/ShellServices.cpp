/*
 * Each accessor returns its own function-local static slot, built on the first call, so the code
 * that fills it and its readers share one object.
 */
#include "app/shell/ShellServices.h"

namespace shell {

utils::ServiceSlot<DataDiscServices>& DataDiscSlot() {
    static utils::ServiceSlot<DataDiscServices> slot;
    return slot;
}

utils::ServiceSlot<CalibrationCheck>& CalibrationCheckSlot() {
    static utils::ServiceSlot<CalibrationCheck> slot;
    return slot;
}

utils::ServiceSlot<ConditionScriptService>& ConditionScriptSlot() {
    static utils::ServiceSlot<ConditionScriptService> slot;
    return slot;
}

} // namespace shell
