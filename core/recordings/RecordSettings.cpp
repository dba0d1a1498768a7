#include "core/recordings/RecordSettings.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "core/params/ParamEnums.h"
#include "core/params/ParamsConditions.h"
#include "core/params/ValueChecks.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

bool RecordSettings::Read(Stream& stream) {
    *this = RecordSettings();
    BlockReader r;
    // Read as stored; Check rejects a mode that names no trigger.
    int32_t mode = static_cast<int32_t>(triggerMode);
    const bool ok = r.Open(stream) && r.ReadF32(length) && r.ReadI32(mode) && r.ReadF32(triggerLevel) &&
                    r.ReadU8(triggerChannel) && r.ReadF32(pretrigger) && r.ReadI32(lengthUnit) &&
                    r.ReadI32(pretriggerUnit) && r.Close();
    triggerMode = static_cast<QR7_RecorderTrigger>(mode);
    return ok;
}

bool RecordSettings::ReadIn(BlockReader& enclosing) {
    *this = RecordSettings();
    return enclosing.ReadNested(*this);
}

bool RecordSettings::Write(Stream& stream) const {
    BlockWriter w;
    return w.Open(stream, kSerializedSize) && w.WriteF32(length) && w.WriteI32(static_cast<int32_t>(triggerMode)) &&
           w.WriteF32(triggerLevel) && w.WriteU8(triggerChannel) && w.WriteF32(pretrigger) &&
           w.WriteI32(lengthUnit) && w.WriteI32(pretriggerUnit) && w.Close();
}

bool RecordSettings::Check(ParamCheckContext& ctx, float pretriggerLimit) {
    const RecordSettings defaults;
    bool ok = check_not_negative(length, defaults.length, kCellParamRecordLength, ctx);
    int32_t mode = static_cast<int32_t>(triggerMode);
    ok &= check_index(mode, static_cast<int32_t>(defaults.triggerMode), 3, kCellParamRecordTrigger, ctx);
    triggerMode = static_cast<QR7_RecorderTrigger>(mode);
    ok &= check_not_negative(pretrigger, defaults.pretrigger, kCellParamPretrigger, ctx);
    ok &= check_not_above(pretrigger, defaults.pretrigger, kCellParamPretrigger, ctx,
                          std::make_shared<const LimitValueTempl<float>>(kLimitTagPretrigger, pretriggerLimit));
    if (triggerMode == QR7_RecorderTrigger::Amplitude) {
        ok &= check_not_zero(triggerLevel, defaults.triggerLevel, kCellParamTriggerLevel, ctx);
        ok &= check_below(triggerChannel, defaults.triggerChannel, kChannels, kCellParamTriggerChannel, ctx);
    }
    return ok;
}

int64_t RecordSettings::GetLengthTicks() const {
    const float ticks = length * 600'000'000.0f;
    if (std::isnan(ticks)) return 0;
    // 2^63 is exact in float; anything at or beyond it saturates.
    if (ticks >= 9223372036854775808.0f) return INT64_MAX;
    if (ticks <= -9223372036854775808.0f) return INT64_MIN;
    return static_cast<int64_t>(ticks);
}

} // namespace k2200
