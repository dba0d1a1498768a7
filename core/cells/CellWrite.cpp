// The cell parameter block: its length in advance, the legacy fields kept for
// readers of older layouts, and the writer.
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/MemberWriter.h"
#include "core/numeric/SamplingTables.h"

namespace k2200 {

namespace {

constexpr uint32_t kDensityBlockSize = 16;
constexpr uint32_t kMinMaxBlockSize = 8;

bool has_source_type(DataType t) { return t == DataType::Density || t == DataType::MinMax; }

// The types whose member is stored: every known effective type but those
// without member fields.
bool stores_member(DataType t) {
    return is_known_effective_type(t) && t != DataType::IrTemperature && t != DataType::Ultrasound;
}

// The number of halvings of resolution / 4 down to 1, at most 255; 0 for a
// resolution of 4 or less.
uint8_t legacy_resolution(uint32_t resolution) {
    if (resolution <= 4) return 0;
    uint32_t halvings = 0;
    for (uint32_t v = resolution / 4; v > 1 && halvings < 255; v /= 2) ++halvings;
    return static_cast<uint8_t>(halvings);
}

// The derived fields of the member, recomputed from their newer fields.
template <class M>
void refresh_legacy(M& m) {
    if constexpr (requires { m.avgnum_old = 0; m.avgnum; }) m.avgnum_old = m.avgnum <= 255 ? uint8_t(m.avgnum) : 255;
    if constexpr (requires { m.fmax_old; m.fs; m.fmax; }) {
        const bool standard = m.fs == 0.0f || m.fs == static_cast<float>(fs_for_fmax(m.fmax));
        m.fmax_old = standard ? m.fmax : 0.0f;
    }
    if constexpr (requires { m.resolution_old = 0; m.resolution; }) m.resolution_old = legacy_resolution(m.resolution);
    if constexpr (requires { m.fmaxhigh_old; m.fmax; }) m.fmaxhigh_old = m.fmax > 3200.0f ? 1 : 0;
    if constexpr (requires { m.obsolete; }) m.obsolete = 4;
    if constexpr (requires { m.vel_spec; m.acc_spec; }) {
        refresh_legacy(m.vel_spec);
        refresh_legacy(m.acc_spec);
    }
}

// A reader takes a count below 2 from the byte and leaves the byte at 1: the
// record after a write holds what reading it back gives.
template <class M>
void settle_after_write(M& m) {
    if constexpr (requires { m.avgnum_old = 0; m.avgnum; }) {
        if (m.avgnum < 2) m.avgnum_old = 1;
    }
    if constexpr (requires { m.vel_spec; m.acc_spec; }) {
        settle_after_write(m.vel_spec);
        settle_after_write(m.acc_spec);
    }
}

// Octave codes that older readers do not know are written as 0; the record
// keeps them.
template <class M>
void limit_octave_codes(M& m) {
    if constexpr (requires { m.octresolution; m.weighting; m.avgtype; m.avgnum_old; }) {
        limit_enum(m.octresolution, 4);
        if constexpr (requires { m.octrange; }) limit_enum(m.octrange, 9);
        limit_enum(m.weighting, 5);
        limit_enum(m.avgtype, 3);
    }
}

} // namespace

uint32_t DataCellTypeParam::GetSerializedSize() const {
    uint32_t length = 12;
    if (has_source_type(type)) length += 4;
    const DataType effective = GetEffectiveType();
    if (stores_member(effective) && params.index() == default_member(effective).index()) {
        CellMember copy = params;
        length += std::visit([effective](auto& m) { return cells_detail::member_block_size(m, effective); }, copy);
    }
    if (type == DataType::Density) length += kDensityBlockSize;
    if (type == DataType::MinMax) length += kMinMaxBlockSize;
    return length;
}

void DataCellTypeParam::RefreshLegacyFields() {
    std::visit([](auto& m) { refresh_legacy(m); }, params);
}

void DataCellTypeParam::SettleLegacyFields() {
    std::visit(
        [](auto& m) {
            refresh_legacy(m);
            settle_after_write(m);
        },
        params);
}

bool DataCellTypeParam::Write(Stream& stream) {
    BlockWriter outer;
    if (!outer.Open(stream, GetSerializedSize()) || !outer.WriteI32(static_cast<int32_t>(type)) ||
        !outer.WriteI32(static_cast<int32_t>(subtype)))
        return false;
    if (has_source_type(type) && !outer.WriteI32(static_cast<int32_t>(sourcetype))) return false;
    const DataType effective = GetEffectiveType();
    // A type without a layout, or a member that is not its type's: nothing
    // that a reader could take back.
    if (!is_known_effective_type(effective) ||
        (stores_member(effective) && params.index() != default_member(effective).index())) {
        stream.lastResult = RC_UNKNOWN_MEAS;
        return false;
    }
    if (stores_member(effective)) {
        RefreshLegacyFields();
        // The member is written as it is held (its nested records normalise
        // what they always store); only the octave codes go out from a copy.
        const bool ok = std::visit(
            [&stream, effective](auto& m) {
                if constexpr (requires { m.octresolution; }) {
                    auto stored = m;
                    limit_octave_codes(stored);
                    return cells_detail::write_member_block(stream, stored, effective);
                } else {
                    return cells_detail::write_member_block(stream, m, effective);
                }
            },
            params);
        std::visit([](auto& m) { settle_after_write(m); }, params);
        if (!ok) return false;
    }
    if (type == DataType::Density) {
        BlockWriter tail;
        if (!tail.Open(stream, kDensityBlockSize) || !tail.WriteU32(duration) ||
            !tail.WriteI32(static_cast<int32_t>(interval)) || !tail.WriteU32(bandsperinterval) || !tail.Close())
            return false;
    } else if (type == DataType::MinMax) {
        BlockWriter tail;
        if (!tail.Open(stream, kMinMaxBlockSize) || !tail.WriteU32(duration) || !tail.Close()) return false;
    }
    return outer.Close();
}

bool SpecParams::Write(Stream& stream) const {
    SpecParams copy = *this;
    refresh_legacy(copy);
    return cells_detail::write_member_block(stream, copy, DataType::Spec);
}

} // namespace k2200
