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
    return r.Open(stream) && r.ReadF32(length) && r.ReadI32(triggerMode) && r.ReadF32(triggerLevel) &&
           r.ReadU8(triggerChannel) && r.ReadF32(pretrigger) && r.ReadI32(lengthUnit) &&
           r.ReadI32(pretriggerUnit) && r.Close();
}

bool RecordSettings::ReadIn(BlockReader& enclosing) {
    *this = RecordSettings();
    return enclosing.ReadNested(*this);
}

bool RecordSettings::Write(Stream& stream) const {
    BlockWriter w;
    return w.Open(stream, kSerializedSize) && w.WriteF32(length) && w.WriteI32(triggerMode) &&
           w.WriteF32(triggerLevel) && w.WriteU8(triggerChannel) && w.WriteF32(pretrigger) &&
           w.WriteI32(lengthUnit) && w.WriteI32(pretriggerUnit) && w.Close();
}

bool RecordSettings::Check(ParamCheckContext& ctx, float pretriggerLimit) {
    const RecordSettings defaults;
    bool ok = check_not_negative(length, defaults.length, kCellParamRecordLength, ctx);
    ok &= check_index(triggerMode, defaults.triggerMode, 3, kCellParamRecordTrigger, ctx);
    ok &= check_not_negative(pretrigger, defaults.pretrigger, kCellParamPretrigger, ctx);
    ok &= check_not_above(pretrigger, defaults.pretrigger, kCellParamPretrigger, ctx,
                          std::make_shared<const LimitValueTempl<float>>(kLimitTagPretrigger, pretriggerLimit));
    if (triggerMode == static_cast<int32_t>(QR7_RecorderTrigger::Amplitude)) {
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
