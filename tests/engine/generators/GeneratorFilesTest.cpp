// Generator objects as JSON, templates and the generators that read files.
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/generators/FileGenerators.h"
#include "core/json/Json.h"
#include "engine/generators/Generators.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// Builds generators from JSON and from files on disk, then checks what they write back, which
// samples they give and how they take bad input. Most checks on members go from Parse through
// CreateGenerator to Written and compare the result with Same, while checks on sound call Start
// once and then Next for each sample. The fixture points the application paths into a temporary
// directory and captures the log. Tests that rewrite a file shift its time with SetTime.
constexpr double kPi = 3.141592653589793;

// A failed parse marks the test as failed but does not stop it; the caller goes on with whatever v
// holds.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    std::string error;
    EXPECT_TRUE(k2200::json_parse_text(error, text.data(), text.data() + text.size(), v)) << text;
    return v;
}

// Equal members; numbers compare by value whatever JSON number type holds them.
bool Same(const Json::Value& a, const Json::Value& b) {
    // Has to come before the plain comparison at the end, because Json::Value's == also compares
    // the type: an integer 1 read from text and a double 1.0 written by a generator would differ
    // there.
    if (a.isNumeric() && b.isNumeric())
        return a.asDouble() == b.asDouble();
    if (a.isObject() && b.isObject()) {
        // JsonCpp returns member names in sorted order, so the order in which members were written
        // does not matter. A missing or extra member makes the objects unequal.
        if (a.getMemberNames() != b.getMemberNames())
            return false;
        for (const std::string& key : a.getMemberNames())
            if (!Same(a[key], b[key]))
                return false;
        return true;
    }
    if (a.isArray() && b.isArray()) {
        if (a.size() != b.size())
            return false;
        for (Json::ArrayIndex i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i]))
                return false;
        return true;
    }
    // Reached by strings, booleans, nulls and pairs of different kinds, such as the number 1
    // against the string "1", which are unequal.
    return a == b;
}

Json::Value Written(const Generator& g) {
    Json::Value v;
    g.ToJson(v);
    return v;
}

class GeneratorFilesTest : public ::testing::Test {
protected:
    // Init comes first because the templates directory is asked from AppPaths afterwards. The
    // member dir is already built when this body runs.
    GeneratorFilesTest() {
        AppPaths::Init(dir.File("work"), dir.File("bin/prog"));
        fs::create_directories(AppPaths::GeneratorTemplatesDir());
    }
    std::string Template(const std::string& name) const { return AppPaths::GeneratorTemplatesDir() + "/" + name; }
    // Sets a file's time a whole number of seconds from now, so a look sees a change.
    static void SetTime(const std::string& path, int seconds) {
        // Tests give each rewrite its own offset, such as -100, -50 and -20, so two versions
        // written within one clock tick still have different times.
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }

    // Declared before dir, so it is destroyed after it and the capture outlasts the directory.
    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
};

// Every kind written and read back gives the same members.
TEST_F(GeneratorFilesTest, EveryKindRoundTrips) {
    // Each text spells out the members its kind writes, even those at their default, since Same
    // fails on a member that appears on one side only. A "mul" without children is written with
    // null, not with an empty array.
    const char* objects[] = {
        R"({"type":"nul"})",
        R"({"type":"dc","value":2.5})",
        R"({"type":"sine","ampl":1,"freq":50,"phase":10,"offset":0.5,"integrations":2,"coef":3})",
        R"({"type":"cosine","ampl":1,"freq":50,"phase":10})",
        R"({"type":"needle","ampl":1,"freq":50,"phase":10})",
        R"({"type":"square","ampl":1,"freq":50,"phase":10,"duty":20})",
        R"({"type":"pulse","low":1,"high":2,"freq":3,"rising":4,"rised":5,"falling":6,"falled":7})",
        R"({"type":"shocks","ampl":1,"freq":2,"phase":3,"tau":0.5,"inner freq":100})",
        R"({"type":"variable sine","ampl":1,"freq":2,"phase":3,"integrations":1,"coef":2,)"
        R"("ampl variability generator":{"type":"dc","value":1},"freq variability generator":{"type":"nul"}})",
        R"({"type":"uniform","ampl":1,"fmin":2,"fmax":3})",
        R"({"type":"normal","ampl":1,"fmin":2,"fmax":3,"ampl variability generator":{"type":"sine","ampl":1,)"
        R"("freq":1,"phase":0,"offset":0,"integrations":0,"coef":1}})",
        R"({"type":"steps","steps":[{"length":1,"end value":2},{"length":0,"end value":-1}]})",
        R"({"type":"sum","generators":[{"type":"dc","value":1},{"type":"nul"}]})",
        R"({"type":"mul","generators":null})",
        R"({"type":"cascade","generators":[{"type":"dc","value":1}],"lengths":[3]})",
        R"({"type":"from file","path":"/x/y.json"})",
        R"({"type":"sines","path":"s.txt"})",
        R"({"type":"sines fft","path":"s.txt"})",
        R"({"type":"from record","name":"rec","sample1":1,"sample2":5,"delay":7})",
    };
    for (const char* text : objects) {
        const Json::Value v = Parse(text);
        GeneratorPtr g = CreateGenerator(v);
        EXPECT_TRUE(Same(Written(*g), v)) << text << "\n" << Written(*g).toStyledString();
        // The second trip uses strict equality: both sides come from ToJson, so the number types
        // must agree too.
        EXPECT_EQ(Written(*CreateGenerator(Written(*g))), Written(*g)) << text;
    }
}

TEST_F(GeneratorFilesTest, DefaultsAreFilledInAndUnknownTypesAreNul) {
    GeneratorPtr g = CreateGenerator(
        Parse(R"({"type":"sum","generators":[{"type":"sine","ampl":1,"freq":50},{"type":"uniform","ampl":0.1}]})"));
    const Json::Value out = Written(*g);
    // The input named only "ampl" and "freq"; the other members appear in the output with their
    // defaults.
    EXPECT_TRUE(Same(out["generators"][0], Parse(R"({"type":"sine","ampl":1,"freq":50,"phase":0,"offset":0,)"
                                                 R"("integrations":0,"coef":1})")));
    EXPECT_TRUE(Same(out["generators"][1], Parse(R"({"type":"uniform","ampl":0.1,"fmin":0,"fmax":0})")));

    // Type names are case-sensitive, so "Sine" is unknown. A missing type, a type that is no
    // string and a root that is no object end as nul as well, without an exception.
    for (const char* text : {R"({"type":"Sine"})", "{}", R"({"type":5})", "[1,2]", "null"}) {
        GeneratorPtr n = CreateGenerator(Parse(text));
        EXPECT_TRUE(n->IsNul()) << text;
        EXPECT_EQ(Written(*n), Parse(R"({"type":"nul"})"));
    }
    // Members of the wrong type keep the defaults; a negative "integrations" is not read.
    GeneratorPtr s = CreateGenerator(Parse(R"({"type":"sine","ampl":"x","integrations":-1,"freq":"Infinity"})"));
    const Json::Value w = Written(*s);
    EXPECT_EQ(w["ampl"].asDouble(), 0);
    EXPECT_EQ(w["integrations"].asUInt(), 0u);
    // The string "Infinity" is taken as a number, unlike the "x" given for "ampl".
    EXPECT_TRUE(std::isinf(w["freq"].asDouble()));
}

TEST_F(GeneratorFilesTest, TemplatesBuildTheirGenerator) {
    fs::create_directories(Template("sub"));
    WriteFile(Template("sub/base.json"), R"({"type":"dc","value":4})");
    // The doubled backslash is a JSON escape for a single one, so both separators lead to the same
    // file. Using a template twice side by side is no cycle, and the sum is 4 + 4 = 8.
    WriteFile(Template("outer.json"), R"({"type":"sum","generators":[{"type":"from template","file":"sub/base.json"},)"
                                      R"({"type":"from template","file":"sub\\base.json"}]})");
    GeneratorPtr g = CreateGenerator(Parse(R"({"type":"from template","file":"outer.json"})"));
    g->Start(100, nullptr);
    EXPECT_EQ(g->Next(), 8);
    // Written back it is the generator itself, not the reference.
    EXPECT_EQ(Written(*g)["type"].asString(), "sum");
    EXPECT_EQ(Written(*g)["generators"][0]["type"].asString(), "dc");

    // A root that is no generator object gives nul.
    WriteFile(Template("list.json"), "[1]");
    EXPECT_TRUE(CreateGenerator(Parse(R"({"type":"from template","file":"list.json"})"))->IsNul());
}

TEST_F(GeneratorFilesTest, TemplateFailuresRaiseTheTemplateError) {
    WriteFile(Template("bad.json"), "{ not json");
    // Cycles come in two forms: this template contains itself through a sum, while a.json and
    // b.json refer to each other directly.
    WriteFile(Template("self.json"), R"({"type":"sum","generators":[{"type":"from template","file":"self.json"}]})");
    WriteFile(Template("a.json"), R"({"type":"from template","file":"b.json"})");
    WriteFile(Template("b.json"), R"({"type":"from template","file":"a.json"})");
    // A chain of distinct templates deeper than the limit.
    for (int i = 0; i < 20; ++i)
        WriteFile(Template("deep" + std::to_string(i) + ".json"),
                  R"({"type":"from template","file":"deep)" + std::to_string(i + 1) + R"(.json"})");
    // Ends the chain with a real generator, so only depth can make it fail. From deep0 it runs
    // through 21 files and raises the error; from deep5 it runs through 16 and loads.
    WriteFile(Template("deep20.json"), R"({"type":"dc","value":1})");
    // Holds a valid generator, so its content cannot be the reason why "../outside.json" is turned
    // down.
    WriteFile(dir.File("work/data/outside.json"), R"({"type":"dc","value":1})");

    const char* names[] = {"missing.json", "bad.json", "self.json", "a.json", "deep0.json", "../outside.json",
                           "/abs.json", "", "sub//x.json", "x\x01.json"};
    for (const char* name : names) {
        // Without this the log check below could be met by the line of an earlier name.
        log.Clear();
        // Built member by member rather than from text, so a name with a control character needs
        // no JSON escaping.
        Json::Value ref(Json::objectValue);
        ref["type"] = "from template";
        ref["file"] = name;
        try {
            CreateGenerator(ref);
            ADD_FAILURE() << "no error for " << name;
        } catch (const utils::UtilsErrorUserAbort&) {
            // An abort by the user is a different outcome from a broken template, so it counts as
            // a failure here.
            ADD_FAILURE() << "abort for " << name;
        } catch (const utils::UtilsError& e) {
            EXPECT_NE(e.GetFirstMessage().find("Create Generator from template: Error while loading generator file "),
                      std::string::npos)
                << name;
            EXPECT_TRUE(log.Contains("Create Generator from template: Error while loading generator file")) << name;
        }
    }
    // Sixteen levels are fine.
    EXPECT_EQ(CreateGenerator(Parse(R"({"type":"from template","file":"deep5.json"})"))->IsNul(), false);
}

TEST_F(GeneratorFilesTest, TemplateNames) {
    EXPECT_TRUE(IsSafeTemplateName("a.json"));
    EXPECT_TRUE(IsSafeTemplateName("sub/a.json"));
    EXPECT_TRUE(IsSafeTemplateName("sub\\a.json"));
    for (const char* bad : {"", "..", "../a", "sub/../a", "/a", "\\a", "a/", "a//b", ".", "./a"})
        EXPECT_FALSE(IsSafeTemplateName(bad)) << bad;
    // The explicit length keeps the zero byte in the name; built from the literal alone, the
    // string would end after "a".
    EXPECT_FALSE(IsSafeTemplateName(std::string("a\0b", 3)));
    EXPECT_FALSE(IsSafeTemplateName("a\nb"));
}

TEST_F(GeneratorFilesTest, FromFileReloadsWhenTheFileChanges) {
    const std::string path = dir.File("gen.json");
    WriteFile(path, R"({"type":"dc","value":1})");
    SetTime(path, -100);
    GeneratorFromFile g;
    g.path = path;
    g.Start(10, nullptr);
    EXPECT_EQ(g.Next(), 1);  // the first Next loads
    WriteFile(path, R"({"type":"dc","value":2})");
    SetTime(path, -50);
    // One look every 11 samples at fs 10.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(g.Next(), 1) << i;
    // The load happened on call 1, calls 2 to 11 still play the old value, and call 12 looks at
    // the file and already returns the new one.
    EXPECT_EQ(g.Next(), 2);

    // An invalid file silences it until the file changes again.
    WriteFile(path, "{");
    SetTime(path, -20);
    // The last look was on the call that returned 2, so the eleventh call of this loop is the next
    // one and finds the broken file.
    for (int i = 0; i < 11; ++i)
        g.Next();
    EXPECT_FALSE(g.HasInner());
    EXPECT_EQ(g.Next(), 0);
    EXPECT_TRUE(log.Contains("Error while creating generator from file: " + path));
}

TEST_F(GeneratorFilesTest, FromFileThatPlaysItselfIsSilentInside) {
    const std::string a = dir.File("a.json");
    const std::string b = dir.File("b.json");
    // The inner reference to the same file adds 0, so each sample is 1 + 0.
    WriteFile(a, R"({"type":"sum","generators":[{"type":"dc","value":1},{"type":"from file","path":")" + a + R"("}]})");
    // The same through a detour: b.json plays c.json, which plays b.json again. The inner b.json
    // is silent, which leaves 2 + 0.
    WriteFile(b, R"({"type":"sum","generators":[{"type":"dc","value":2},{"type":"from file","path":")" + dir.File("c.json") +
                     R"("}]})");
    WriteFile(dir.File("c.json"), R"({"type":"from file","path":")" + b + R"("})");
    GeneratorFromFile g;
    g.path = a;
    g.Start(100, nullptr);
    EXPECT_EQ(g.Next(), 1);
    EXPECT_EQ(g.Next(), 1);
    GeneratorFromFile h;
    h.path = b;
    h.Start(100, nullptr);
    EXPECT_EQ(h.Next(), 2);
}

TEST_F(GeneratorFilesTest, EmptyPathGivesZero) {
    GeneratorFromFile g;
    g.Start(5, nullptr);
    // Goes on for four seconds' worth of samples, so more than the first call is checked.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(g.Next(), 0);
}

TEST_F(GeneratorFilesTest, SinesAndTheirTable) {
    const std::string path = dir.File("sines.txt");
    // Two header lines are skipped, then each line holds frequency, amplitude and phase in
    // degrees, here with Windows line ends.
    WriteFile(path, "header\r\nheader\r\n50;1;90\r\n\r\n");
    GeneratorSines s;
    s.path = path;
    s.Start(1000, nullptr);
    GeneratorSinesFft t;
    t.path = path;
    t.Start(1000, nullptr);
    // The output is twice the listed amplitude, and the table version leaves the phase out. At k =
    // 5 a quarter period has passed, so the first gives 2·sin(π) = 0 and the second 2·sin(π/2) =
    // 2.
    for (int k = 0; k < 100; ++k) {
        EXPECT_NEAR(s.Next(), 2 * std::sin(2 * kPi * 50 * k / 1000 + kPi / 2), 1e-9) << k;
        EXPECT_NEAR(t.Next(), 2 * std::sin(2 * kPi * 50 * k / 1000), 1e-9) << k;
    }
    EXPECT_EQ(s.ComponentCount(), 1u);  // the blank line adds nothing
    EXPECT_EQ(t.TableSize(), 65536u);

    // The table repeats after 65536 samples.
    GeneratorSinesFft u;
    u.path = path;
    u.Start(1000, nullptr);
    std::vector<double> first;
    for (int k = 0; k < 65536 + 3; ++k)
        first.push_back(u.Next());
    // 65536 samples hold 3276.8 periods of 50 Hz, so a continuous sine would be near -1.9 here.
    // The table starts over instead, and equality is exact because the same entry is read again.
    EXPECT_EQ(first[65536], first[0]);
    EXPECT_EQ(first[65538], first[2]);

    // Only headers: nothing; a missing file: nothing.
    WriteFile(path, "a\nb\n");
    SetTime(path, 100);
    GeneratorSines empty;
    empty.path = path;
    empty.Start(1000, nullptr);
    EXPECT_EQ(empty.Next(), 0);
    GeneratorSinesFft missing;
    missing.path = dir.File("none.txt");
    missing.Start(1000, nullptr);
    EXPECT_EQ(missing.Next(), 0);
}

TEST_F(GeneratorFilesTest, SinesFieldsThatCannotBeReadCountAsZero) {
    const std::string path = dir.File("s.txt");
    WriteFile(path, "h\nh\n  10 Hz;x;\n");
    GeneratorSines s;
    s.path = path;
    s.Start(100, nullptr);
    EXPECT_EQ(s.Next(), 0);
    // The line is not blank, so it stays a component although its amplitude "x" counts as 0 and
    // makes it silent.
    EXPECT_EQ(s.ComponentCount(), 1u);
}

// Blank lines cost nothing, and a file listing more sines than the bound is
// refused whole with one log line before any table is filled.
TEST_F(GeneratorFilesTest, SinesFilesAreBounded) {
    const std::string path = dir.File("many.txt");
    // Over a million empty lines, then one of only blanks, a tab and a carriage return, stand
    // before the single sine.
    WriteFile(path, "h\nh\n" + std::string(1 << 20, '\n') + " \t\r\n50;1;0\n");
    GeneratorSines blank;
    blank.path = path;
    blank.Start(1000, nullptr);
    blank.Next();
    EXPECT_EQ(blank.ComponentCount(), 1u);

    std::string lines = "h\nh\n";
    // Exactly as many sines as allowed: the bound itself is still accepted, and nothing is logged
    // as refused.
    for (size_t i = 0; i < generators::kMaxSines; ++i)
        lines += "1;0.5;0\r\n";
    WriteFile(path, lines);
    SetTime(path, 100);
    EXPECT_EQ(generators::ReadSinesFile(path, 1000, true).size(), generators::kMaxSines);
    EXPECT_FALSE(log.Contains("refused"));

    WriteFile(path, lines + "2;0.5;0\n");
    SetTime(path, 200);
    GeneratorSines s;
    s.path = path;
    s.Start(1000, nullptr);
    EXPECT_EQ(s.Next(), 0);
    // With one line too many no component is kept; the list is not cut down to the bound.
    EXPECT_EQ(s.ComponentCount(), 0u);
    GeneratorSinesFft t;
    t.path = path;
    t.Start(1000, nullptr);
    EXPECT_EQ(t.Next(), 0);
    // The search text spells out 4096 while the lines are counted from kMaxSines, so a new bound
    // affects this text too.
    size_t refusals = 0;
    for (const std::string& line : log.Lines())
        refusals += line.find("sines file " + path + " refused: more than 4096 sines") != std::string::npos;
    EXPECT_EQ(refusals, 2u);  // one line per load
}

} // namespace
