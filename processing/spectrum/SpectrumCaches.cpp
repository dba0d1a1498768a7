/*
 * Keeps the converted form of a spectrum's amplitudes or phases and redoes it when the source key
 * or the conversion settings change. Both caches compare first, store the new key and then share
 * one conversion routine. With order 0 they hand out the source array itself, so that array must
 * stay alive while the result is read.
 */
#include "processing/spectrum/SpectrumCaches.h"

#include "processing/spectrum/Proc.h"

namespace k2200 {

void ResetSourceKey(SpectrumSourceKey& key) { key = SpectrumSourceKey(); }

namespace {

// Points data at the source (order 0) or converts into the buffer.
template <class Make>
void convert(const SpectrumSourceKey& key, int32_t order, std::vector<double>& buffer, const double*& data,
             Make make) {
    if (order == 0 || key.count <= 0 || !key.values) {
        data = key.values;
        return;
    }
    // Resized before the pointer is taken, since growing may move the storage.
    buffer.resize(size_t(key.count));
    data = buffer.data();
    const std::unique_ptr<Proc> proc = make();
    if (proc)
        proc->Apply(key.values, buffer.data(), key.count);
    else
        buffer.assign(key.values, key.values + key.count);
}

} // namespace

bool SpectrumAmplitudeCache::Update(const SpectrumSourceKey& source, const AmplitudeConversion& conversion) {
    // computed_ forces the first conversion even when key and settings equal the defaults.
    if (computed_ && source == key_ && conversion == conversion_) return false;
    key_ = source;
    conversion_ = conversion;
    computed_ = true;
    convert(key_, conversion.order, buffer_, data_, [&] {
        AmplProcSettings s;
        s.kind = conversion.order;
        s.f0 = conversion.f0;
        s.df = conversion.df;
        return CreateAmplProc(s);
    });
    return true;
}

bool SpectrumPhaseCache::Update(const SpectrumSourceKey& source, const PhaseConversion& conversion) {
    if (computed_ && source == key_ && conversion == conversion_) return false;
    key_ = source;
    conversion_ = conversion;
    computed_ = true;
    convert(key_, conversion.order, buffer_, data_, [&] {
        PhaseProcSettings s;
        s.kind = conversion.order;
        s.positivePhase = conversion.againstRotation;
        return CreatePhaseProc(s);
    });
    return true;
}

} // namespace k2200
