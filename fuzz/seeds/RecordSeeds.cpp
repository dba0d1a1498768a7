// Seeds of the stored records, written by their own writers.
#include <vector>

#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/records/ScriptEntry.h"
#include "core/records/SpeedCheckSettings.h"
#include "core/records/ThermalImage.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "core/units/Unit.h"
#include "core/units/ValueWithUnit.h"
#include "fuzz/seeds/Seeds.h"

using fuzz::written;

// The seeds object comes from the macro. The record seeds mostly pair an untouched record with one
// whose fields are moved away from their defaults, so that a field read from the wrong place shows
// up.
K2200_SEEDS(sensor_block) {
    seeds.Add("default", written(k2200::Sensor()));
    k2200::Sensor s;
    s.name = "Accelerometer DE";
    s.sensitivity = 10.2f;
    s.angle = 90.0f;
    s.unit = k2200::kHz;
    s.dcChannel = 1;
    s.sensorNumber = 4711;
    s.sourceType = 2;
    s.sourceSerial = 123456;
    s.sourceChannel = 3;
    seeds.Add("wireless_source", written(s));
}

K2200_SEEDS(channel_block) {
    seeds.Add("default", written(k2200::ChannelSettings()));
    k2200::ChannelSettings c;
    c.name = "Ch 2 Motor";
    c.sensitivity = 25.0f;
    c.offset = -3.5f;
    c.angle = 45.0f;
    c.unit = k2200::kG;
    c.channelNumber = 2;
    seeds.Add("named", written(c));
}

K2200_SEEDS(tacho_block) {
    seeds.Add("default", written(k2200::TachoSettings()));
    k2200::TachoSettings t;
    t.threshold = 2.5f;
    // The older field takes a whole number, so it holds 2 while the newer one carries the exact
    // 2.5. The two differ on purpose in this seed, named for its fractional pulses.
    t.oldPulsesPerRevolution = 2;
    t.pulsesPerRevolution = 2.5;
    t.lowestSpeed = 0.1;
    t.edge = 1;
    seeds.Add("fractional_pulses", written(t));
}

K2200_SEEDS(speed_check_settings) {
    seeds.Add("default", written(k2200::SpeedCheckSettings()));
    k2200::SpeedCheckSettings s;
    s.on = 1;
    s.channel = 5;
    s.expectedSpeed = 24.75;
    s.tolerancePercent = 10;
    s.resolution = 0.125;
    seeds.Add("on_channel_5", written(s));
    std::vector<uint8_t> shortBlock = written(s);
    // The block is cut to 14 bytes and its first byte is set to the same number, so that the
    // stated size and the data agree. Changing one without the other would make a different kind
    // of seed.
    shortBlock.resize(14);
    shortBlock[0] = 14;
    seeds.Add("speed_only", shortBlock);
}

K2200_SEEDS(unit_block) {
    seeds.Add("g", written(k2200::kG));
    seeds.Add("rpm", written(k2200::kRPM));
    seeds.Add("user", written(k2200::kUserUnit));
}

K2200_SEEDS(value_with_unit_block) {
    seeds.Add("default", written(k2200::ValueWithUnit()));
    seeds.Add("speed", written(k2200::ValueWithUnit(1480.0, k2200::kRPM)));
}

K2200_SEEDS(meas_header) {
    k2200::MeasHeader h;
    seeds.Add("default", written(h));
    h.itemId = 17;
    h.timeStamp = 133'000'000'000'000'000;
    // The start lies 1'000'000'000 time units before the time stamp.
    h.startTime = 132'999'999'000'000'000;
    h.speed = 24.5;
    h.valueCount = 800;
    // 800 values of 8 bytes each make 6400, so the size agrees with valueCount; change the two
    // together.
    h.dataSize = 6400;
    h.hasCellParams = 1;
    h.hasSensor1 = 1;
    seeds.Add("fft_lines", written(h));
}

K2200_SEEDS(item_record) {
    k2200::k2200_item root;
    root.SetName("Plant", 1252);
    seeds.Add("root", written(root));
    k2200::k2200_item machine;
    machine.id = 2;
    machine.parentId = 1;
    machine.settings.kind = k2200::kItemMachine;
    machine.settings.machine.machineValue = 3;
    machine.SetName("Pump 1", 1252);
    // The flag is set together with the entries and values below, so the item announces the extra
    // part it carries.
    machine.hasExtra = 1;
    machine.extra.entries.push_back(k2200::ItemExtraEntry(5, 1, 0, 1, 0, 1));
    machine.extra.entries.push_back(k2200::ItemExtraEntry(6, 0, 1, 0, 1, 0));
    machine.extra.values.valueA = 1.5;
    seeds.Add("machine_with_extra", written(machine));
    k2200::k2200_item meas;
    meas.id = 3;
    meas.parentId = 2;
    k2200::make_default_measurement_item(meas);
    // Set after the default maker has filled the item, so these are the ids that reach the record.
    meas.id = 3;
    meas.parentId = 2;
    meas.SetName("Velocity", 1252);
    meas.settings.cell.hasOptions = 1;
    meas.settings.cell.options.absLimits = {1.0, 2.0};
    seeds.Add("measurement", written(meas));
    k2200::k2200_item place;
    k2200::make_default_measplace_item(place);
    place.id = 4;
    place.settings.measPlace.SetRecordCount(2);
    place.SetAutoName(1252);
    seeds.Add("measuring_place", written(place));

    // An APS measurement as an older program stored it: no resolution, and an
    // old code whose power of two does not fit into 32 bits.
    k2200::k2200_item aps;
    k2200::make_default_measurement_item(aps);
    aps.id = 5;
    aps.parentId = 2;
    // The type is chosen first because Member then returns a pointer to that type's parameters,
    // and the next line dereferences it directly.
    aps.settings.cell.typeParam.SetType(k2200::DataType::Aps, 0, true);
    // 0x80000000 is 2^31 and has code 29, so code 30 means 2^32, which needs 33 bits. The writer
    // can therefore not be given that value, and the bytes are changed afterwards instead.
    aps.settings.cell.typeParam.Member<k2200::ApsParams>()->resolution = 0x80000000u;  // code 29
    std::vector<uint8_t> bytes = written(aps);
    // The member's resolution word lies 13 bytes after its code.
    for (size_t i = 13; i + 4 <= bytes.size(); ++i)
        if (bytes[i - 13] == 29 && bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 0 && bytes[i + 3] == 0x80) {
            // The match was code 29 with the bytes 00 00 00 80, the little-endian form of
            // 0x80000000, 13 places later. Code 30 replaces the first, and clearing the top byte
            // turns the resolution into 0. Only the first match is changed, and without a match no
            // seed is added.
            bytes[i - 13] = 30;
            bytes[i + 3] = 0;
            seeds.Add("aps_resolution_code_30", bytes);
            break;
        }
}

K2200_SEEDS(script_entry) {
    seeds.Add("default", written(k2200::ScriptEntry()));
    k2200::ScriptEntry e;
    // An entry joins a complete item with a named value; this seed fills some fields of both.
    e.item.id = 9;
    e.item.SetName("Bearing NDE", 1252);
    e.value.name = "Lager Fühler";
    e.value.first = 4.5;
    e.value.word = 2;
    e.value.second = 0.25;
    seeds.Add("named", written(e));
}

K2200_SEEDS(thermal_image) {
    seeds.Add("empty", written(k2200::ThermalImage()));

    k2200::ThermalImage frame;
    frame.settings.factor = 0.9f;
    frame.settings.unit = k2200::kDegF;
    frame.settings.flag = 1;
    frame.frame.time = 133'000'000'000'000'000;
    // The count has to agree with the number of values pushed below. They rise from 20.0 in steps
    // of 0.5 to 20.0 + 0.5 * 15 = 27.5.
    frame.frame.count = 16;
    for (uint32_t i = 0; i < 16; ++i) frame.frame.values.push_back(20.0f + 0.5f * float(i));
    seeds.Add("frame_4x4", written(frame));
}
