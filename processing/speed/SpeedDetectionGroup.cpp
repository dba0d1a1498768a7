/*
 * Finds one speed for a machine by comparing peak energies across its member spectra. GetSpeed
 * returns the stored result until Add or Invalidate marks it stale, then Detect walks the members
 * in address order. The strongest peak wins, and a nominal speed only fills in while nothing
 * better is known.
 */
#include "processing/speed/SpeedDetectionGroup.h"

#include <memory>

#include "core/records/MeasHeader.h"
#include "processing/peaks/PeakSearch.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

void SpeedDetectionGroup::Add(SpectrumBuffer* buffer) {
    upToDate_ = false;
    if (buffer) members_.insert(buffer);
}

double SpeedDetectionGroup::GetSpeed() {
    if (!upToDate_) Detect();
    return speed_;
}

void SpeedDetectionGroup::Detect() {
    // Stays false when results are not kept, so the next GetSpeed detects again.
    upToDate_ = keepResult_;
    speed_ = 0.0;
    double bestEnergy = 0.0;
    const auto& globals = InstrumentGlobals::Global();
    const double tolerance = globals.speedDetectionToleranceHz;
    const bool ignoreIcp = globals.GetSaveIcpValues();
    const bool ignoreOverload = globals.GetSaveOverloadValues();
    for (SpectrumBuffer* member : members_) {
        SpectrumBufferLock lock(*member);
        const k2200::MeasHeader& header = member->CurrentHeader();
        const double nominal = header.speed;
        // The negated test also skips a nominal speed that is not a number.
        if (!(nominal > 0.0)) continue;
        const bool usable = member->HasData() && header.avgCount != 0 &&
                            !k2200::has_meas_error(ignoreIcp, ignoreOverload, true, header.status);
        if (!usable) {
            // bestEnergy stays 0 here, so a later member's peak with energy above 0 still replaces
            // this nominal speed.
            if (speed_ == 0.0) speed_ = nominal;
            continue;
        }
        PeakSearch search(member->SpectrumValues(), member->LineCount(),
                          std::make_shared<AbscissaForPeakByParams>(0.0, member->LineSpacing()),
                          member->WindowKind());
        SpectralBand band(0.0, 0.0);
        // With a nominal speed of 25 Hz and a tolerance of 1 Hz the band runs from 24 to 26 Hz.
        search.FindBestBand(band, 3, 0.0, nominal - tolerance, nominal + tolerance);
        if (band.IsPeak()) {
            const double energy = band.Energy();
            if (energy > bestEnergy) {
                bestEnergy = energy;
                speed_ = search.PeakFrequency(band) / member->SpeedFactor();
            }
        } else if (speed_ == 0.0) {
            speed_ = nominal;
        }
    }
}

} // namespace SignalAnalysis
