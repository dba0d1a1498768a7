/*
 * Converts fixed-size records of old projects into present items and measurement headers.
 * item_from_old_record resets the item, reads the head that all kinds share, and passes the body
 * to the place or measurement converter according to the kind word. Codes whose numbering differs
 * go through small mapping functions, and values outside their tables fall back to a fixed code.
 * On a false return the item is already partly overwritten, so the caller must not use it as a
 * result.
 */
#include "core/projects/OldProjectRecords.h"

#include <cstring>

#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/OldSensorFormats.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// A view of the record's body with little-endian reads at body positions.
struct Body {
    // Not owned and without a length: the record must outlive the view, and positions are not
    // checked against its end. They count from the start of the body, not of the record. Fields
    // are packed without padding, so many positions, such as 7, 11 and 27, are not multiples of
    // four; hence the reads through load_le instead of a struct overlay.
    const uint8_t* p;
    uint32_t u32(uint32_t at) const { return plat::load_le<uint32_t>(p + at); }
    int32_t i32(uint32_t at) const { return plat::load_le<int32_t>(p + at); }
    float f32(uint32_t at) const { return plat::load_le<float>(p + at); }
    double f64(uint32_t at) const { return plat::load_le<double>(p + at); }
    uint8_t u8(uint32_t at) const { return p[at]; }
};

void window_from_old(int32_t kind, SpecWindowSettings& window) {
    window = SpecWindowSettings();
    // Kinds 1, 2 and 3 keep their number, anything else becomes 0. Kinds 2 and 3 also get shift
    // and length 0, while 0 and 1 keep the defaults of SpecWindowSettings. So 2 gives kind 2 with
    // zero times, and 7 gives kind 0 with the default times.
    if (kind == 1 || kind == 2 || kind == 3) {
        window.kind = static_cast<SpecWindows>(kind);
        if (kind != 1) window.shift = window.length = 0.0f;
    } else {
        window.kind = static_cast<SpecWindows>(0);
    }
}

Unit unit_from_old(const Body& b) {
    Unit unit(b.u32(7), b.u32(11));
    std::memset(unit.userText, 0, sizeof unit.userText);
    // One byte less than the field is copied, so the last zero from the memset remains as
    // terminator even when the old text fills its space.
    std::memcpy(unit.userText, b.p + 159, Unit::kUserTextSize - 1);
    unit.codePage = 0;
    return unit;
}

// The result may be null as far as the callers are concerned; the set lambda below tests it before
// use.
template <class M>
M* member(DataCellTypeParam& params) {
    return params.Member<M>();
}

bool measurement_from_old(const Body& b, k2200_item& item) {
    DataCell& cell = item.Cell();
    cell = DataCell::Default();
    // Valid flag and status are written before the type is checked, so they are changed even when
    // the type is refused. Any nonzero status byte becomes 1.
    cell.valid = b.u8(0) != 0;
    cell.status = b.u8(1) != 0 ? 1 : 0;
    const int32_t type = b.i32(2);
    DataCellTypeParam& params = cell.typeParam;
    params = DataCellTypeParam::Default();
    // Only known codes get past this point, so no unknown number is cast to DataType. 5 and 8 are
    // refused, as is everything below 1 or above 16.
    switch (type) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 9: case 10:
    case 11: case 12: case 13: case 14: case 15: case 16:
        break;
    default:
        return false;
    }
    // The type is set before the second switch asks for the parameter struct that belongs to it.
    params.SetType(static_cast<DataType>(type), 0, true);
    params.subtype = static_cast<QR7_Subtype>(subtype_from_old(b.i32(155)));
    // Average count and unit sit at the same positions for every type and are read once. Types 7
    // and 14 take no average count and type 11 takes no unit.
    const uint32_t avg = b.u8(6);
    const Unit unit = unit_from_old(b);
    bool ok = true;
    // Fills a parameter struct if there is one. A null pointer clears ok instead, and the whole
    // conversion then returns false.
    auto set = [&](auto* m, auto&& fill) {
        if (!m) {
            ok = false;
            return;
        }
        fill(*m);
    };
    // From position 15 on the layout depends on the type, up to the shared subtype at 155 and user
    // text at 159. The channel, for example, is at 27, 35 or 43, so positions cannot be carried
    // over from one case to another.
    switch (type) {
    case 1:
        set(member<WidebandParams>(params), [&](WidebandParams& m) {
            m.detect = static_cast<DetectTypes>(detection_from_old(b.i32(15)));
            m.fmin = b.f32(27);
            m.fmax = b.f32(31);
            m.channel = b.u8(35);
            m.samples = b.i32(36);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 2:
        set(member<TimeParams>(params), [&](TimeParams& m) {
            m.fmin = b.f32(27);
            m.fmax = b.f32(31);
            m.channel = b.u8(35);
            m.samples = b.i32(36);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 3:
        set(member<OrbitParams>(params), [&](OrbitParams& m) {
            m.fmax = b.f32(31);
            m.channel = b.u8(35);
            // The second channel takes position 36, which moves the sample count to 37; other
            // types with one channel have it at 36.
            m.channel2 = b.u8(36);
            m.samples = b.i32(37);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 4:
        set(member<SpecParams>(params), [&](SpecParams& m) {
            m.fmin = b.f32(27);
            m.fmax = b.f32(31);
            m.channel = b.u8(35);
            m.lines = b.i32(36);
            // Positions 40 to 47, between the line count and the overlap, are not read.
            m.overlap = b.u8(48);
            window_from_old(b.i32(49), m.window);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 6:
        set(member<SpeedParams>(params), [&](SpeedParams& m) {
            m.channel = b.u8(35);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 7:
        set(member<TolmTimeParams>(params), [&](TolmTimeParams& m) {
            m.fmin = b.f32(27);
            // Position 31 holds tolmfs here, where the wideband, time and spectrum types have
            // fmax.
            m.tolmfs = b.f32(31);
            m.channel = b.u8(35);
            m.samples = b.i32(36);
            m.unit = unit;
        });
        break;
    case 9:
        // The two order bytes (28, 41) keep the default orders.
        set(member<OrdersCellParams>(params), [&](OrdersCellParams& m) {
            m.channel = b.u8(27);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 10:
        set(member<ApsParams>(params), [&](ApsParams& m) {
            m.channel = b.u8(27);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 11:
        set(member<FrespParams>(params), [&](FrespParams& m) {
            m.channel = b.u8(27);
            m.channel2 = b.u8(28);
            m.fmax = b.f32(29);
            m.lines = b.i32(33);
            m.overlap = b.u8(37);
            m.result = static_cast<FrespResult>(b.i32(38));
            // Two window kinds follow each other, four bytes apart, and are converted
            // independently.
            window_from_old(b.i32(42), m.window);
            window_from_old(b.i32(46), m.window2);
            m.avgnum = avg;
        });
        break;
    case 12:
        set(member<DemodWidebandParams>(params), [&](DemodWidebandParams& m) {
            m.detect = static_cast<DetectTypes>(detection_from_old(b.i32(15)));
            m.demodfmin = b.f32(27);
            m.demodfmax = b.f32(31);
            m.channel = b.u8(35);
            m.samples = b.i32(36);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 13:
        set(member<DemodSpecParams>(params), [&](DemodSpecParams& m) {
            m.demodfmin = b.f32(27);
            m.demodfmax = b.f32(31);
            // The demodulation band comes first at 27 and 31, so the spectrum's own band and all
            // that follows lie further back than in type 4.
            m.fmin = b.f32(35);
            m.fmax = b.f32(39);
            m.channel = b.u8(43);
            m.lines = b.i32(44);
            window_from_old(b.i32(57), m.window);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 14:
        set(member<DemodTimeParams>(params), [&](DemodTimeParams& m) {
            m.demodfmin = b.f32(27);
            m.demodfmax = b.f32(31);
            m.channel = b.u8(35);
            m.samples = b.i32(36);
            m.unit = unit;
        });
        break;
    case 15:
        set(member<DcParams>(params), [&](DcParams& m) {
            m.channel = b.u8(27);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    case 16:
        set(member<CenterLineParams>(params), [&](CenterLineParams& m) {
            m.channel = b.u8(27);
            m.channel2 = b.u8(28);
            m.avgnum = avg;
            m.unit = unit;
        });
        break;
    }
    return ok;
}

void place_from_old(const Body& b, k2200_item& item) {
    MeasPlaceSettings& place = item.Place();
    place = MeasPlaceSettings();
    place.sensorCount = 4;
    place.channelCount = 4;
    place.tachoCount = 1;
    // Four sensor blocks of 21 bytes start at 0, 21, 42 and 63 and end at 84, where the tacho
    // threshold begins. One float for each sensor is stored apart from its block, at 142, 146, 150
    // and 154.
    for (uint32_t i = 0; i < 4; ++i) sensor_from_old(b.p + 21 * i, b.f32(142 + 4 * i), place.sensors[i]);
    tacho_from_old_threshold(b.f64(84), place.tacho);
    PlaceOptions& o = place.pointOptions;
    // The options are packed behind the 8-byte threshold. The single byte at 108 puts the later
    // ones on odd positions: 109, 113 and 117.
    o.placeOpt1 = b.u32(92);
    o.placeOpt2 = b.u32(96);
    o.placeOpt3 = b.u32(100);
    o.placeOpt4 = b.f32(104);
    o.placeOpt5 = b.u8(108);
    o.placeOpt6 = b.u32(109);
    o.placeOpt7 = b.f32(113);
    o.placeOpt8 = b.f32(117);
}

} // namespace

// 0 to 15 and 1000 pass unchanged, anything else becomes 0: 15 stays 15, while 16 and -1 give 0.
int32_t subtype_from_old(int32_t subtype) { return subtype == 1000 || (subtype >= 0 && subtype < 16) ? subtype : 0; }

// The old numbering has a gap at 4, the new one has none: 5 becomes 3 and 6 becomes 4. Codes 0, 1,
// 4 and unknown ones all give 0.
int32_t detection_from_old(int32_t code) {
    switch (code) {
    case 2: return 1;
    case 3: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return 0;
    }
}

// 2 becomes 1 and 3 becomes 2; every other code, 1 included, becomes 3.
int32_t balancer_code_from_old(int32_t code) { return code == 2 ? 1 : code == 3 ? 2 : 3; }

bool item_from_old_record(const uint8_t (&record)[kOldItemRecordSize], k2200_item& item) {
    item = k2200_item::Default();
    item.id = plat::load_le<uint32_t>(record);
    char name[k2200_item::kNameSize] = {};
    // The buffer starts zeroed and its last byte is not copied to, so the name ends within it even
    // if the old field has no terminator. That field begins at 4, and the parent id follows at 54.
    std::memcpy(name, record + 4, k2200_item::kNameSize - 1);
    item.SetName(std::string_view(name, strnlen(name, sizeof name)), 0);
    item.parentId = plat::load_le<uint32_t>(record + 54);
    const uint32_t kind = plat::load_le<uint32_t>(record + 58);
    item.auxId = plat::load_le<uint32_t>(record + 62);
    item.cellId = plat::load_le<uint32_t>(record + 66);
    item.auxValue = plat::load_le<uint32_t>(record + 70);
    // From here on positions count from the body's start, whereas the reads above count from the
    // record's.
    const Body body{record + kOldItemBodyOffset};
    switch (kind) {
    case kItemRoot:
    case kItemMachine:
        item.settings.kind = kind;
        return true;
    case kItemMeasPlace:
        // The kind is stored before the converter asks the item for its place or cell, and that
        // order should be kept.
        item.settings.kind = kind;
        place_from_old(body, item);
        return true;
    case kItemMeasurement:
        item.settings.kind = kind;
        return measurement_from_old(body, item);
    default:
        // An unknown kind is refused after the head has been read, so id, name and parent are
        // already set.
        return false;
    }
}

void meas_header_from_old(const uint8_t (&bytes)[kOldHeaderSize], MeasHeader& header) {
    // The header is reset first, so fields with no counterpart in the old bytes hold their
    // defaults. Positions 25 to 40 and 53 to 60 are not read.
    header = MeasHeader();
    header.itemId = plat::load_le<uint32_t>(bytes);
    header.timeStamp = plat::load_le<int64_t>(bytes + 4);
    header.startTime = plat::load_le<int64_t>(bytes + 12);
    header.settingsWord = plat::load_le<uint32_t>(bytes + 20);
    // One old byte feeds both count fields, so they agree after conversion and are at most 255.
    header.avgCountByte = bytes[24];
    header.avgCount = bytes[24];
    header.speed = plat::load_le<double>(bytes + 41);
    header.speedUnit = plat::load_le<uint32_t>(bytes + 49);
    header.status = plat::load_le<uint32_t>(bytes + 61);
}

} // namespace k2200
