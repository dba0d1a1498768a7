/*
 * Keeps a single process-wide slot, constructed on the first call.
 */
#include "settings/instrument/BearingDatabaseSource.h"

utils::ServiceSlot<BearingDatabaseSource>& bearing_database_source() {
    static utils::ServiceSlot<BearingDatabaseSource> slot;
    return slot;
}
