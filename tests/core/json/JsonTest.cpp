/*
 * Checks the JSON helpers in memory: typed access, member lookup, dates, colours, fixed character
 * fields and text. The getters for chars, numbers, bools and strings tell whether the value fits
 * and write the output only then, so a caller can put a default there first. The tests rely on
 * this: they set a recognisable value, let the getter refuse and look for the old value. Parser
 * and compact writer are checked against each other, NaN and infinities included.
 */
#include "core/json/Json.h"
#include "tests/support/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace k2200;

namespace {
using testsupport::parse;
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(JsonGet, TypedGettersAcceptOnlyTheirTypes) {
    const Json::Value doc = parse(
        R"({"i": 300, "neg": -1, "big": 4294967295, "r": 2.5, "s": "Infinity", "m": "-Infinity",
            "inf": "inf", "t": "true", "b": false, "two": 2, "zero": 0, "txt": "grüße"})");
    char c = 'x';
    EXPECT_TRUE(json_get_char(doc["i"], c));
    // Only the low byte is kept: 300 - 256 = 44. The refused text below leaves it at that.
    EXPECT_EQ(static_cast<unsigned char>(c), 44);
    EXPECT_FALSE(json_get_char(doc["s"], c));
    EXPECT_EQ(static_cast<unsigned char>(c), 44);

    uint32_t u = 7;
    EXPECT_FALSE(json_get_uint(doc["neg"], u));
    EXPECT_EQ(u, 7u);
    EXPECT_TRUE(json_get_uint(doc["big"], u));
    EXPECT_EQ(u, 4294967295u);
    int32_t i = 7;
    // 4294967295 fits 32 bits without a sign but lies above the int32_t maximum of 2147483647, so
    // it is refused rather than wrapped to -1.
    EXPECT_FALSE(json_get_int(doc["big"], i));
    EXPECT_TRUE(json_get_int(doc["neg"], i));
    EXPECT_EQ(i, -1);

    float f = 1;
    // The texts "Infinity" and "-Infinity" are taken as numbers; "inf" is not, and neither is a
    // bool.
    EXPECT_TRUE(json_get_float(doc["s"], f));
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(json_get_float(doc["m"], f));
    EXPECT_EQ(f, -std::numeric_limits<float>::infinity());
    f = 1;
    EXPECT_FALSE(json_get_float(doc["inf"], f));
    EXPECT_FALSE(json_get_float(doc["b"], f));
    EXPECT_EQ(f, 1.0f);
    double d = 0;
    EXPECT_TRUE(json_get_double(doc["r"], d));
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(json_get_double(doc["i"], d));
    EXPECT_EQ(d, 300.0);

    bool b = false;
    // Numbers pass as bools, with nonzero as true, but the text "true" does not.
    EXPECT_TRUE(json_get_bool(doc["two"], b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(json_get_bool(doc["zero"], b));
    EXPECT_FALSE(b);
    b = true;
    EXPECT_FALSE(json_get_bool(doc["t"], b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(json_get_bool(doc["b"], b));
    EXPECT_FALSE(b);

    std::string s = "keep";
    EXPECT_FALSE(json_get_string(doc["i"], s));
    EXPECT_EQ(s, "keep");
    EXPECT_TRUE(json_get_string(doc["txt"], s));
    EXPECT_EQ(s, "grüße");
}

TEST(JsonSet, SettersAndFileTime) {
    Json::Value v;
    json_set_char(v, static_cast<char>(0xFF));
    // Stored as 255, not -1, even where char is signed.
    EXPECT_EQ(v.asUInt(), 255u);
    json_set_float(v, 0.1f);
    // The float is widened as it is and not rounded to the double 0.1, so narrowing it again gives
    // the same float.
    EXPECT_EQ(v.asDouble(), static_cast<double>(0.1f));

    // 2000-02-29 12:34:56 with a low half of 2^31.
    const plat::FileTime t = static_cast<plat::FileTime>((uint64_t{0x01BF82E3} << 32) | 0x80000000u);
    json_set_filetime(v, t);
    // With its top bit set the low half is stored as a negative int. When the halves are joined
    // again, that sign must not spread into the high half, which the comparison with t would show.
    EXPECT_EQ(v["low"].asInt(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(v["high"].asInt(), 0x01BF82E3);
    EXPECT_EQ(v["text"].asString().size(), 19u);
    plat::FileTime back = 0;
    EXPECT_TRUE(json_get_filetime(v, back));
    EXPECT_EQ(back, t);

    // Only the halves that are present and integers are read; a non-object changes nothing.
    plat::FileTime partial = (plat::FileTime{5} << 32) | 6;
    // "high" is a text, so the 5 stays and only the low half changes from 6 to 9. The result is
    // true all the same, even for the plain number below, so it does not tell whether anything was
    // read.
    EXPECT_TRUE(json_get_filetime(parse(R"({"low": 9, "high": "x"})"), partial));
    EXPECT_EQ(partial, (plat::FileTime{5} << 32) | 9);
    EXPECT_TRUE(json_get_filetime(Json::Value(3), partial));
    EXPECT_EQ(partial, (plat::FileTime{5} << 32) | 9);
}

TEST(JsonMembers, FindMemberAndSlots) {
    Json::Value doc = parse(R"({"a": 1, "7": "seven"})");
    ASSERT_NE(json_find(doc, "a"), nullptr);
    EXPECT_EQ(json_find(doc, "a")->asInt(), 1);
    EXPECT_EQ(json_find(doc, "b"), nullptr);
    EXPECT_EQ(json_find_key(Json::Value(), "a"), nullptr);
    // JsonCpp treats a lookup by key in an array as misuse; here it gives a null pointer, and "0"
    // is not taken as an index.
    EXPECT_EQ(json_find_key(parse("[1]"), "0"), nullptr);

    Json::Value m;
    // The number is turned into the key "7".
    json_member_n(m, doc, 7);
    EXPECT_EQ(m.asString(), "seven");
    json_member(m, doc, std::string("zz"));
    // A missing member overwrites the output with null, so "seven" from the call before is gone.
    EXPECT_TRUE(m.isNull());
    json_member(m, Json::Value(5), "a");
    EXPECT_TRUE(m.isNull());

    json_slot_n(doc, 8) = 3;
    // Asking for a slot creates it: this line alone adds a null member "9". For a lookup that
    // leaves the document as it is, json_member_n is the one to use.
    EXPECT_TRUE(json_slot_n(doc, 9).isNull());
    EXPECT_EQ(doc["8"].asInt(), 3);
    EXPECT_TRUE(doc.isMember("9"));
}

TEST(JsonMembers, MemberOrDefault) {
    const Json::Value doc = parse(
        R"({"n": 7, "whole": 3.0, "neg": -2, "half": 1.5, "big": 4294967296, "max": 4294967295,
            "s": "text", "empty": "", "num": 5, "nul": null})");
    // 9 is the fallback. A real without a fraction such as 3.0 counts as an integer; -2, 1.5 and
    // 4294967296, one above the uint32_t maximum, do not fit.
    const struct {
        const char* key;
        uint32_t expect;
    } uints[] = {{"n", 7}, {"whole", 3}, {"neg", 9}, {"half", 9}, {"big", 9}, {"max", 4294967295u},
                 {"s", 9}, {"nul", 9}, {"missing", 9}};
    for (const auto& c : uints) EXPECT_EQ(json_get_uint_or(doc, c.key, 9), c.expect) << c.key;
    EXPECT_EQ(json_get_uint_or(parse("[7]"), "0", 9), 9u);
    EXPECT_EQ(json_get_uint_or(Json::Value(), "n", 9), 9u);

    EXPECT_EQ(json_get_string_or(doc, "s", "d"), "text");
    // An empty text is present and is returned; the default is only for a missing member or
    // another type.
    EXPECT_EQ(json_get_string_or(doc, "empty", "d"), "");
    for (const char* key : {"num", "nul", "missing"}) EXPECT_EQ(json_get_string_or(doc, key, "d"), "d") << key;
    EXPECT_EQ(json_get_string_or(Json::Value("s"), "s", "d"), "d");
}

TEST(JsonMembers, DatesAndHex) {
    // The date functions accept this local struct, so they depend on the three member names and
    // not on one date type. Members that do not fit keep their value: month stays 2 and day stays
    // 3.
    struct Date { int32_t year = 1, month = 2, day = 3; } date;
    json_get_date(date, parse(R"({"year": 2024, "month": -1, "day": "x"})"));
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 3);
    Json::Value out;
    json_set_date(out, Date{2023, 12, 31});
    EXPECT_EQ(out["year"].asUInt(), 2023u);
    EXPECT_EQ(out["month"].asUInt(), 12u);
    EXPECT_EQ(out["day"].asUInt(), 31u);

    struct Case { const char* json; uint32_t expect; };
    // The "#" and at least one hex digit are required, otherwise the fallback 77 comes back.
    // "#ff8000" is 255 * 65536 + 128 * 256 = 16744448, and eight digits fill all 32 bits.
    const Case cases[] = {
        {R"("#ff8000")", 16744448u}, {R"("ff8000")", 77u}, {R"("#")", 77u},
        {R"("#zz")", 77u},           {"255", 77u},          {R"("#FFFFFFFF")", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) EXPECT_EQ(json_get_hex(parse(c.json), 77u), c.expect) << c.json;
}

TEST(JsonCharTextTest, ReadCutsToTheFieldAndWriteConverts) {
    // Room for three bytes and the terminator.
    char buf[4];
    uint32_t cp = 1252;
    JsonCharText field(buf, sizeof buf, &cp);
    EXPECT_FALSE(field.Read(Json::Value(1)));
    EXPECT_EQ(cp, 1252u);
    ASSERT_TRUE(field.Read(Json::Value("abcdef")));
    EXPECT_STREQ(buf, "abc");
    // A successful read switches the code page to 65001, UTF-8, because that is how the text now
    // stands in the buffer; the refused read above left 1252.
    EXPECT_EQ(cp, 65001u);
    ASSERT_TRUE(field.Read(Json::Value("aµb")));  // "µ" would be cut in half: left out
    EXPECT_STREQ(buf, "aµ");
    // "µ" takes two bytes, so the text has four. Three would end inside "µ", and the cut moves
    // back to "ab".
    ASSERT_TRUE(field.Read(Json::Value("abµ")));
    EXPECT_STREQ(buf, "ab");

    char narrow[8] = "5\xB5m";  // "5µm" in code page 1252
    uint32_t narrowCp = 1252;
    Json::Value out;
    JsonCharText(narrow, sizeof narrow, &narrowCp).Write(out);
    EXPECT_EQ(out.asString(), "5µm");
    // With 65001, or with no code page given, the bytes are taken as UTF-8 already and written
    // unchanged.
    narrowCp = 65001;
    JsonCharText(narrow, sizeof narrow, &narrowCp).Write(out);
    EXPECT_EQ(out.asString(), "5\xB5m");
    JsonCharText(narrow, sizeof narrow).Write(out);
    EXPECT_EQ(out.asString(), "5\xB5m");

    // The size has to stop the read here, as there is no terminator to find.
    char full[3] = {'a', 'b', 'c'};  // not terminated
    JsonCharText(full, sizeof full).Write(out);
    EXPECT_EQ(out.asString(), "abc");
}

TEST(JsonText, ParseSpecialFloatsAndCompactText) {
    const Json::Value v = parse(R"({"n": NaN, "p": Infinity, "m": -Infinity})");
    EXPECT_TRUE(std::isnan(v["n"].asDouble()));
    EXPECT_EQ(v["p"].asDouble(), kInf);
    EXPECT_EQ(v["m"].asDouble(), -kInf);

    std::string err;
    Json::Value out;
    const std::string bad = "{\"a\": ";
    EXPECT_FALSE(json_parse_text(err, bad.data(), bad.data() + bad.size(), out));
    EXPECT_FALSE(err.empty());

    // Nesting beyond the parser's depth limit fails like any bad text instead of throwing.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    EXPECT_FALSE(json_parse_text(err, deep.data(), deep.data() + deep.size(), out));
    EXPECT_FALSE(err.empty());
    // json_parse returns no error text; a failure shows as null in place of the old 7.
    out = Json::Value(7);
    json_parse(deep, out);
    EXPECT_TRUE(out.isNull());

    // The terminator at the end of the buffer must not count as text after the value. A buffer
    // without any bytes is refused.
    std::vector<char> buffer{'[', '1', ']', '\0'};
    EXPECT_TRUE(json_parse_buffer(err, buffer, out));
    EXPECT_EQ(out[0].asInt(), 1);
    EXPECT_FALSE(json_parse_buffer(err, {}, out));

    Json::Value doc;
    doc["a"] = 1;
    doc["b"][0] = "x";
    std::string text;
    json_to_string(doc, text);
    EXPECT_EQ(text, R"({"a":1,"b":["x"]})");
}

TEST(JsonText, CompactTextParsesBack) {
    // JsonCpp keeps members sorted by key, which is why the expected text has m, n, p.
    Json::Value specials;
    specials["p"] = kInf;
    specials["m"] = -kInf;
    specials["n"] = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Json::Value value;
        const char* text;
    };
    // Compact text is one line, where a "//" comment would swallow all that follows it. Comments
    // kept by the parser therefore have to be dropped when writing.
    const Case cases[] = {
        {"special floats", specials, R"({"m":-Infinity,"n":NaN,"p":Infinity})"},
        {"comment before a parsed value", parse("// note\n{\"a\": 1}"), R"({"a":1})"},
        {"comment after a member", parse("{\"a\": 1, // note\n \"b\": [2 /* two */]}"), R"({"a":1,"b":[2]})"},
    };
    for (const Case& c : cases) {
        std::string text;
        json_to_string(c.value, text);
        EXPECT_EQ(text, c.text) << c.what;
        std::string err;
        Json::Value back;
        EXPECT_TRUE(json_parse_text(err, text.data(), text.data() + text.size(), back)) << c.what << ": " << err;
        // Texts are compared instead of values because NaN is not equal to itself.
        std::string again;
        json_to_string(back, again);
        EXPECT_EQ(again, text) << c.what;
    }
}
