/*
 * Checks the Sensor type and its helpers: which values a sensor reports, when two sensors count as
 * equal or the same, and how one is shown as text or stored as JSON. The source type decides most
 * results. A device sensor derives its unit, sensitivity and range from its channel kind, while
 * other types report their stored fields. ApplySourceSettings links the two by copying derived
 * values into the fields. One test rebinds a text that is shared by the whole program and has to
 * put it back, because other tests read it.
 */
#include "core/sensors/Sensor.h"
#include "core/sensors/SensorDescription.h"
#include "core/sensors/SensorHelpers.h"
#include "core/texts/CoreTexts.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cfloat>
#include <string>

namespace {

using namespace k2200;

// Builds a sensor whose values come from device channel kind. Serial, name and number keep their
// defaults, so a test that needs them sets them afterwards.
Sensor device_sensor(uint32_t kind, float sourceSensitivity = 1.0f) {
    Sensor s;
    s.sourceType = Sensor::kSourceDevice;
    s.sourceChannel = kind;
    s.sourceSensitivity = sourceSensitivity;
    return s;
}

TEST(SensorHelpers, AnglesAxesAndPercent) {
    // FLT_MAX is the angle of a default sensor, so it has to fall outside the valid range, which
    // includes both -360 and 360.
    EXPECT_FALSE(is_valid_angle(FLT_MAX));
    EXPECT_TRUE(is_valid_angle(-360));
    EXPECT_TRUE(is_valid_angle(360));
    EXPECT_FALSE(is_valid_angle(360.001));
    EXPECT_TRUE(is_valid_angle(0));

    // The kind is passed as 64 bits so that -1, which GetSourceChannel returns for a sensor
    // without a source, and 0xFFFFFFFF both stay unknown and neither wraps onto a real axis.
    const struct { int64_t kind; const char* text; } axes[] = {
        {0, "Z"}, {1, "Y"}, {2, "X"}, {3, "???"}, {-1, "???"}, {0xFFFFFFFFll, "???"}};
    for (const auto& a : axes) EXPECT_STREQ(axis_text(a.kind), a.text) << a.kind;

    // The difference must exceed the limit to count: 10 % of 100 is 10, so 110 and 90 still agree
    // while 110.5 and 89.9 do not. With a reference of 0 the limit is 0 too, and even 1e-9
    // differs.
    const struct { double ref, value; bool differs; } pcts[] = {
        {100, 110, false}, {100, 90, false}, {100, 110.5, true}, {100, 89.9, true}, {0, 0, false}, {0, 1e-9, true}};
    for (const auto& p : pcts) EXPECT_EQ(differs_by_percent(p.ref, p.value, 10), p.differs) << p.value;
}

TEST(Sensor, Defaults) {
    const Sensor s;
    EXPECT_TRUE(s.icp);
    EXPECT_EQ(s.sensitivity, 100.0f);
    EXPECT_EQ(s.angle, FLT_MAX);
    EXPECT_EQ(s.unit, kG);
    EXPECT_EQ(s.dcChannel, 255);
    EXPECT_TRUE(s.IsPlain());
    EXPECT_TRUE(s.IsOwn());
    EXPECT_FALSE(s.IsFromSource());
    EXPECT_EQ(s.GetSourceChannel(), -1);
    EXPECT_EQ(s.GetSourceInfo(), std::make_pair(false, 0u));

    // The constructor arguments replace only ICP, sensitivity and unit; the DC channel stays at
    // 255, the same value as in a default sensor.
    const Sensor t(false, 5.0f, kMPerS2);
    EXPECT_FALSE(t.icp);
    EXPECT_EQ(t.sensitivity, 5.0f);
    EXPECT_EQ(t.unit, kMPerS2);
    EXPECT_EQ(t.dcChannel, 255);
}

TEST(Sensor, DerivedValuesByDeviceChannelKind) {
    // Evaluates to about 13584.3766, the millivolt limit from which the full scales and volts per
    // unit in the table are worked out.
    const double vmax = 13800.0 / 8388607.0 * 8257536.0;
    EXPECT_NEAR(Sensor::MaxBoardMillivolts(), 13584.3766, 1e-4);
    struct Case {
        uint32_t kind;
        float sourceSensitivity;
        double sensitivity;
        Unit unit;
        double voltsPerUnit, fullScale;
        const char* axis;
    };
    // Volts per unit times full scale gives vmax in each row. For kind 0 that is 13584.3766 / 489
    // = 27.78, and multiplied by 9.80665 it gives the sensitivity of 272.428 per g; kinds 1 and 2
    // do the same with 154. The source sensitivity then scales only the sensitivity, so 2.0
    // doubles 272.428 to 544.856 and leaves the range at 489. The expected sensitivities are
    // written as exact float values because they are compared with EXPECT_EQ.
    const Case cases[] = {
        {0, 1.0f, 272.4278564453125, kG, vmax / 489, 489, "Z"},
        {0, 2.0f, 544.855712890625, kG, vmax / 489, 489, "Z"},
        {1, 1.0f, 865.0469360351562, kG, vmax / 154, 154, "Y"},
        {2, 1.0f, 865.0469360351562, kG, vmax / 154, 154, "X"},
        {3, 2.0f, 1.0, kPa, 1, vmax, "???"},  // the source sensitivity is not applied
        {4, 1.0f, 1.0, kTesla, 1, vmax, "???"},
        {5, 1.0f, 1.0, kHz, 1, vmax, "???"},
        {6, 1.0f, 1.0, kNoUnit, 1, vmax, "???"},
    };
    for (const Case& c : cases) {
        Sensor s = device_sensor(c.kind, c.sourceSensitivity);
        // The stored fields get values that match no row, so a getter that read them in place of
        // the derived values would fail.
        s.sensitivity = 3.0f;
        s.unit = kMm;
        s.icp = true;
        s.angle = 10.0f;
        s.dcChannel = 1;
        EXPECT_EQ(s.GetSensitivity(), c.sensitivity) << c.kind;
        EXPECT_EQ(s.GetUnit(), c.unit) << c.kind;
        EXPECT_DOUBLE_EQ(s.GetVoltsPerUnit(), c.voltsPerUnit) << c.kind;
        EXPECT_DOUBLE_EQ(s.GetFullScale(), c.fullScale) << c.kind;
        EXPECT_EQ(s.GetAngle(), FLT_MAX) << c.kind;
        EXPECT_EQ(s.GetDcChannel(), 255) << c.kind;
        EXPECT_FALSE(s.IsIcpOn()) << c.kind;
        EXPECT_EQ(s.GetSourceChannel(), int64_t(c.kind));

        // Applying overwrites the stored fields with what the getters returned above, and the
        // sensitivity is narrowed to float on the way.
        s.ApplySourceSettings();
        EXPECT_FALSE(s.icp) << c.kind;
        EXPECT_EQ(s.sensitivity, static_cast<float>(c.sensitivity)) << c.kind;
        EXPECT_EQ(s.unit, c.unit) << c.kind;
        EXPECT_EQ(s.angle, FLT_MAX) << c.kind;
        EXPECT_EQ(s.dcChannel, 255) << c.kind;
        EXPECT_TRUE(s.sourceApplied) << c.kind;
    }
    // Rounded as shown to the user.
    EXPECT_NEAR(device_sensor(0).GetSensitivity(), 272.4279, 5e-5);
    EXPECT_NEAR(device_sensor(1).GetSensitivity(), 865.0469, 5e-5);
    EXPECT_NEAR(device_sensor(0, 2.0f).GetSensitivity(), 544.8557, 5e-5);
}

TEST(Sensor, OwnSensorUsesItsStoredValues) {
    Sensor s(true, 50.0f, kMmPerS);
    s.angle = 90.0f;
    s.dcChannel = 3;
    // With type 2 IsOwn still holds but IsPlain does not, so the two calls are not
    // interchangeable.
    s.sourceType = 2;  // neither own nor from the source, still not from the source
    EXPECT_EQ(s.GetSensitivity(), 50.0);
    EXPECT_EQ(s.GetUnit(), kMmPerS);
    EXPECT_EQ(s.GetAngle(), 90.0f);
    EXPECT_EQ(s.GetDcChannel(), 3);
    EXPECT_TRUE(s.IsIcpOn());
    EXPECT_EQ(s.GetVoltsPerUnit(), 1.0);
    EXPECT_TRUE(s.IsOwn());
    EXPECT_FALSE(s.IsPlain());

    const Sensor before = s;
    s.ApplySourceSettings();  // not from the source: nothing
    EXPECT_EQ(s, before);
    // Needs its own check, because the comparison above does not look at this flag.
    EXPECT_FALSE(s.sourceApplied);
}

TEST(Sensor, EqualityIgnoresReservedWordAndAppliedFlag) {
    Sensor a, b;
    b.reserved = 5;
    b.sourceApplied = true;
    EXPECT_TRUE(a == b);
    // Returns a default sensor with a single change, so each entry below differs from a in exactly
    // one field and a field dropped from the comparison shows up by its index.
    const auto changed = [](auto change) {
        Sensor s;
        change(s);
        return s;
    };
    const Sensor others[] = {
        changed([](Sensor& s) { s.icp = false; }),
        changed([](Sensor& s) { s.sensitivity = 101; }),
        changed([](Sensor& s) { s.angle = 0; }),
        changed([](Sensor& s) { s.unit = kMPerS2; }),
        changed([](Sensor& s) { s.dcChannel = 0; }),
        changed([](Sensor& s) { s.name = "x"; }),
        changed([](Sensor& s) { s.sensorNumber = 1; }),
        changed([](Sensor& s) { s.sourceType = 1; }),
        changed([](Sensor& s) { s.sourceSerial = 1; }),
        changed([](Sensor& s) { s.sourceChannel = 1; }),
        changed([](Sensor& s) { s.sourceSensitivity = 2; }),
    };
    for (size_t i = 0; i < std::size(others); ++i) {
        EXPECT_FALSE(a == others[i]) << i;
        // Both operators are tested so that they cannot drift apart.
        EXPECT_TRUE(a != others[i]) << i;
    }
}

TEST(Sensor, IsSameSensor) {
    Sensor own;
    own.name = "S";
    own.sensorNumber = 3;
    // Copies own and changes the copy, so the rows of the table do not influence each other. The
    // same holds for devWith and dev.
    const auto with = [&own](auto change) {
        Sensor s = own;
        change(s);
        return s;
    };
    Sensor dev = device_sensor(1);
    dev.sourceSerial = 10;
    dev.name = "D";
    const auto devWith = [&dev](auto change) {
        Sensor s = dev;
        change(s);
        return s;
    };
    struct Case {
        const char* name;
        Sensor a, b;
        bool same;
    };
    // For own sensors the sensitivity may be off by 10 % of the one in a. The row with 90 shows
    // that a is the reference: the difference of 10 is within 10 % of 100, but not within 10 % of
    // 90. For device sensors serial, channel, source sensitivity, name and number count, while
    // ICP, sensitivity and unit are ignored, since those are derived from the channel. Two sensors
    // that share another source type match whatever else differs.
    const Case cases[] = {
        {"sensitivity 105 against 100", own, with([](Sensor& s) { s.sensitivity = 105; }), true},
        {"sensitivity 111 against 100", own, with([](Sensor& s) { s.sensitivity = 111; }), false},
        {"sensitivity 90 against 100", own, with([](Sensor& s) { s.sensitivity = 90; }), true},
        {"ICP differs", own, with([](Sensor& s) { s.icp = false; }), false},
        {"angle differs", own, with([](Sensor& s) { s.angle = 1; }), false},
        {"unit differs", own, with([](Sensor& s) { s.unit = kMPerS2; }), false},
        {"DC channel differs", own, with([](Sensor& s) { s.dcChannel = 1; }), false},
        {"name differs", own, with([](Sensor& s) { s.name = "T"; }), false},
        {"number differs", own, with([](Sensor& s) { s.sensorNumber = 4; }), false},
        {"source types differ", own, with([](Sensor& s) { s.sourceType = 1; }), false},
        {"device: ICP and sensitivity ignored", dev,
         devWith([](Sensor& s) { s.icp = !s.icp; s.sensitivity = 1; s.unit = kMm; }), true},
        {"device: serial differs", dev, devWith([](Sensor& s) { s.sourceSerial = 11; }), false},
        {"device: channel differs", dev, devWith([](Sensor& s) { s.sourceChannel = 2; }), false},
        {"device: source sensitivity differs", dev, devWith([](Sensor& s) { s.sourceSensitivity = 2; }), false},
        {"device: name differs", dev, devWith([](Sensor& s) { s.name = "E"; }), false},
        {"device: number differs", dev, devWith([](Sensor& s) { s.sensorNumber = 9; }), false},
        {"other source type: no further test",
         with([](Sensor& s) { s.sourceType = 2; }),
         with([](Sensor& s) { s.sourceType = 2; s.name = "Q"; s.sensorNumber = 8; s.sensitivity = 1; }), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a.IsSameSensor(c.b), c.same) << c.name;

    // SameName looks past the number, so only the stricter call notices the change from 3 to 9.
    EXPECT_TRUE(own.SameName(with([](Sensor& s) { s.sensorNumber = 9; })));
    EXPECT_FALSE(own.SameNameAndNumber(with([](Sensor& s) { s.sensorNumber = 9; })));
}

TEST(Sensor, AssignKeepingSerial) {
    Sensor s = device_sensor(0);
    s.sourceSerial = 500;
    Sensor other = device_sensor(2);
    other.name = "new";
    // other still has the default serial here, so the 500 survives although channel and name are
    // taken over.
    s.AssignKeepingSerial(other);
    EXPECT_EQ(s.sourceSerial, 500u);
    EXPECT_EQ(s.sourceChannel, 2u);
    EXPECT_EQ(s.name, "new");
    other.sourceSerial = 77;
    // A serial that is set in other does replace the old one.
    s.AssignKeepingSerial(other);
    EXPECT_EQ(s.sourceSerial, 77u);
}

TEST(Sensor, Texts) {
    struct Case {
        const char* name;
        Sensor sensor;
        const char* text;
        const char* withName;
    };
    Sensor unnamed(true, 100.0f, kG);
    // Sensitivities are shown with six significant digits, so 272.4279 reads 272.428 and very
    // small values switch to an exponent.
    Sensor named(true, 272.4279f, kMPerS2);
    named.name = "Motor DE";
    Sensor small(true, 1e-7f, kG);
    Sensor dev = device_sensor(1);
    dev.sourceSerial = 4711;
    Sensor devNamed = dev;
    devNamed.name = "W";
    Sensor other;
    // This type has no text of its own, so the name is followed by empty brackets.
    other.sourceType = 2;
    other.name = "O";
    Sensor cp1252(true, 0.5f, kG);
    cp1252.name = "Gr\xFC\xDF";  // bytes of an older record in code page 1252
    // Without a name both texts are equal and no brackets appear. For the code page 1252 name the
    // single bytes FC and DF must come out as the UTF-8 characters ü and ß.
    const Case cases[] = {
        {"unnamed own", unnamed, "100 mV / g", "100 mV / g"},
        {"named own", named, "272.428 mV / m/s²", "Motor DE (272.428 mV / m/s²)"},
        {"small sensitivity", small, "1e-07 mV / g", "1e-07 mV / g"},
        {"device", dev, "wired 4711 / Y", "wired 4711 / Y"},
        {"named device", devNamed, "wired 4711 / Y", "W (wired 4711 / Y)"},
        {"other source type", other, "", "O ()"},
        {"name in code page 1252", cp1252, "0.5 mV / g", "Grüß (0.5 mV / g)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sensor.ToText(), c.text) << c.name;
        EXPECT_EQ(c.sensor.ToTextWithName(), c.withName) << c.name;
    }
}

TEST(Sensor, WiredFollowsTheActiveLanguage) {
    std::string member = "kabelgebunden";
    TrText& wired = core_texts().Wired;
    // The default text does not depend on a binding, so this holds even if a language is already
    // active.
    EXPECT_EQ(wired.GetDefault(), "wired");
    const bool wasBound = wired.IsBound();
    // Get is asked only when something is bound; otherwise nullptr is kept, so that the last line
    // removes the binding again.
    const std::string* previous = wasBound ? &wired.Get() : nullptr;
    wired.Bind(&member);
    Sensor s = device_sensor(0);
    s.sourceSerial = 5;
    EXPECT_EQ(s.ToText(), "kabelgebunden 5 / Z");
    // Must run before member goes out of scope, since wired was bound to its address. A binding
    // left in place would also break the Texts test, which expects "wired".
    wired.Bind(previous);
}

TEST(SensorJson, MembersAndRoundTrip) {
    // 12.5 and 0.75 are exact in binary, so they survive the step from float to double and can be
    // compared with EXPECT_EQ.
    Sensor s(false, 12.5f, kMmPerS);
    s.name = "Fan";
    s.sourceType = 1;
    s.sourceSerial = 99;
    s.sourceChannel = 2;
    s.sourceSensitivity = 0.75f;
    s.angle = 30.0f;  // not in the JSON form
    Json::Value json;
    s.ToJson(json);
    ASSERT_TRUE(json.isObject());
    // One less than a description writes, because a sensor has no offset member.
    EXPECT_EQ(json.size(), 8u);
    EXPECT_EQ(json["name"].asString(), "Fan");
    EXPECT_EQ(json["icp"].asBool(), false);
    EXPECT_EQ(json["sensitivity"].asDouble(), 12.5);
    EXPECT_EQ(json["unit"]["id"].asUInt(), 5u);
    EXPECT_EQ(json["unit"]["prefix"].asUInt(), 5u);
    // This key is spelled with a space, unlike its neighbours with an underscore. Stored data
    // depends on the exact spelling.
    EXPECT_EQ(json["source type"].asUInt(), 1u);
    EXPECT_EQ(json["source_sn"].asUInt(), 99u);
    EXPECT_EQ(json["source_channel"].asUInt(), 2u);
    EXPECT_EQ(json["source_sensitivity"].asDouble(), 0.75);

    Sensor back;
    ASSERT_TRUE(back.FromJson(json));
    // The angle is not stored but does count in the comparison, so it is set by hand.
    back.angle = 30.0f;
    EXPECT_EQ(back, s);
}

TEST(SensorJson, WrongTypesKeepFieldsAndNamesAreCut) {
    // Each member is present with a type or value its field cannot take. Reading still succeeds,
    // because only a root that is not an object is refused, and each field keeps its default.
    Json::Value json(Json::objectValue);
    json["name"] = 5;
    json["icp"] = 1;  // not a boolean
    json["sensitivity"] = "7";
    json["unit"] = "g";
    json["source type"] = -1;
    json["source_sn"] = 1.5;
    json["source_channel"] = true;
    json["source_sensitivity"] = Json::Value();
    Sensor s;
    ASSERT_TRUE(s.FromJson(json));
    EXPECT_EQ(s, Sensor());
    EXPECT_FALSE(s.FromJson(Json::Value(Json::arrayValue)));

    // The limit is 127 bytes, not characters. "é" takes two bytes in UTF-8: after 126 letters it
    // would end at byte 128 and is dropped whole, after 125 it ends at 127 and stays.
    const struct {
        std::string in, out;
    } names[] = {
        {std::string(200, 'n'), std::string(127, 'n')},
        {std::string(126, 'n') + "é", std::string(126, 'n')},  // never half a character
        {std::string(125, 'n') + "é", std::string(125, 'n') + "é"},
    };
    for (const auto& n : names) {
        Json::Value j(Json::objectValue);
        j["name"] = n.in;
        Sensor t;
        t.FromJson(j);
        EXPECT_EQ(t.name, n.out) << n.in.size();
    }
}

} // namespace
