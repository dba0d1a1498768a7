/*
 * Creates the shared request record on first use and returns it by reference.
 */
#include "core/buffers/MeasCycleRequests.h"

namespace k2200 {

MeasCycleRequests& meas_cycle_requests() {
    static MeasCycleRequests requests;
    return requests;
}

} // namespace k2200
