/*
 * Converts a spectrum once and hands out the same result until the source key or the conversion
 * differs. Data() points either at the source or at buffer_, so the source must outlive its use
 * with order 0.
 */
#include "processing/lines/LineCaches.h"

#include "processing/lines/Proc.h"

namespace k2200 {

void ResetSourceKey(SpectrumSourceKey& key) { key = SpectrumSourceKey(); }

namespace {

std::unique_ptr<Proc> make_spectrum_proc(const AmplitudeConversion& c) {
    AmplProcSettings s;
    s.kind = c.order;
    s.f0 = c.f0;
    s.df = c.df;
    return CreateAmplProc(s);
}

std::unique_ptr<Proc> make_spectrum_proc(const PhaseConversion& c) {
    PhaseProcSettings s;
    s.kind = c.order;
    s.positivePhase = c.againstRotation;
    return CreatePhaseProc(s);
}

} // namespace

template <class Conversion>
bool SpectrumCache<Conversion>::Update(const SpectrumSourceKey& source, const Conversion& conversion) {
    // The key holds the address, not the contents: values rewritten in place need a changed axis
    // field or ResetSourceKey. computed_ lets the very first call through.
    if (computed_ && source == key_ && conversion == conversion_) return false;
    key_ = source;
    conversion_ = conversion;
    computed_ = true;
    // Order 0 shows the source itself; others convert into the buffer.
    if (conversion.order == 0 || key_.count <= 0 || !key_.values) {
        data_ = key_.values;
        return true;
    }
    buffer_.resize(size_t(key_.count));
    data_ = buffer_.data();
    // Without a processor for this order the values are copied unconverted.
    if (const std::unique_ptr<Proc> proc = make_spectrum_proc(conversion))
        proc->Apply(key_.values, buffer_.data(), key_.count);
    else
        buffer_.assign(key_.values, key_.values + key_.count);
    return true;
}

// The member bodies live here, so each conversion kind needs its explicit instantiation to link.
template class SpectrumCache<AmplitudeConversion>;
template class SpectrumCache<PhaseConversion>;

} // namespace k2200
