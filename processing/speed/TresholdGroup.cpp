/*
 * Works out a machine's running state from its members' readings and stores it until it goes
 * stale. GetState walks the members in address order and stops at the first one that decides; only
 * members flagged as not running, or without a threshold, let the walk go on.
 */
#include "processing/speed/TresholdGroup.h"

#include <cfloat>

#include "core/records/MeasHeader.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

void TresholdGroup::Add(SpectrumBuffer* buffer) {
    if (alwaysRunning_ || !buffer) return;
    double threshold = 0.0;
    {
        SpectrumBufferLock guard(*buffer);
        threshold = buffer->Threshold();
    }
    if (threshold == 0.0) {
        // This is final: later calls of Add and Invalidate do nothing, so GetState keeps returning
        // the 0 stored here.
        alwaysRunning_ = true;
        members_.clear();
        upToDate_ = true;
        state_ = 0;
        return;
    }
    upToDate_ = false;
    members_.insert(buffer);
}

uint32_t TresholdGroup::GetState() {
    if (upToDate_) return state_;
    upToDate_ = keepResult_;
    state_ = k2200::MS_MACHINE_NOT_RUNNING;
    const auto& globals = ::InstrumentGlobals::Global();
    const bool ignoreIcp = globals.GetSaveIcpValues();
    const bool ignoreOverload = globals.GetSaveOverloadValues();
    for (SpectrumBuffer* member : members_) {
        SpectrumBufferLock guard(*member);
        // DBL_MAX marks a member without a threshold, which has no say in the state.
        if (member->Threshold() == DBL_MAX) continue;
        if (!member->HasData()) {
            state_ = k2200::MS_NOT_AVAILABLE;
            break;
        }
        const k2200::MeasHeader& header = member->CurrentHeader();
        if (header.avgCount == 0 || k2200::has_meas_error(ignoreIcp, ignoreOverload, true, header.status)) {
            state_ = k2200::MS_CONTROL_CELL_ERROR;
            break;
        }
        if ((header.status & k2200::MS_MACHINE_NOT_RUNNING) == 0) {
            state_ = 0;
            break;
        }
    }
    return state_;
}

} // namespace SignalAnalysis
