/*
 * Checks report creation at three depths: template filling on plain strings, key lookup on a
 * project, and whole RTF files written to a temporary folder. The template tests call the free
 * functions with a stub lookup, so they need no project. The fixture tests build a job from shared
 * run and mass data, compute its runs and pass it to BalReport, then read the result back. Reports
 * are compared byte for byte with committed copies, and an embedded picture is decoded and
 * replayed against a direct drawing.
 */
#include "modules/balancing/BalReport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/balancer/ProjectBalancer.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Metafile.h"
#include "modules/balancing/BalancerPolar.h"
#include "core/balancer/BalancerPolarData.h"
#include "tests/core/balancer/BalancerJobs.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "tests/ui/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using k2200::BalReport;

// Gives the three kinds of answer the filler has to tell apart: a fixed text, no value (the
// placeholder stays in the output as written) and the key echoed in brackets. The echo shows what
// was passed in: "$&RUN 2 0&&" becomes "[RUN 2 0]", so numbers arrive as part of the key and only
// the bare "RUN" has no value.
std::optional<std::string> test_lookup(const std::string& key) {
    if (key == "K") return std::string("[k]");
    if (key == "RUN") return std::nullopt;
    return "[" + key + "]";
}

TEST(BalReportTemplate, PlaceholdersAndPlainBytes) {
    const std::string longKey = "$&" + std::string(300, 'A') + "&&";
    // A key needs at least one character. "$&&&" therefore stays as it is instead of becoming
    // "[]", while "$&&&&" has the key "&" between its marks.
    struct Case {
        std::string templ, expected;
    } cases[] = {
        {"a$&K&&b", "a[k]b"},
        {"$$&K&&", "$[k]"},
        {"$x and $", "$x and $"},
        {"$&RUN&&", "$&RUN&&"},
        {"$&RUN 2 0&&", "[RUN 2 0]"},
        {"$&&&", "$&&&"},
        {"$&&&&", "[&]"},
        {"{\\b $&K&&}\n", "{\\b [k]}\n"},
        // Open at the end: written out unchanged.
        {"ab$&K", "ab$&K"},
        {"ab$&K&", "ab$&K&"},
        {"ab$", "ab$"},
        // Longer than the key buffer: plain text, then the bytes go on.
        {longKey, longKey},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        k2200::FillBalReportTemplate(c.templ, test_lookup, out);
        EXPECT_EQ(out, c.expected) << c.templ;
    }
}

// The progress steps every size / 50 bytes, at least every byte.
TEST(BalReportTemplate, ProgressStepsAtLeastOneByte) {
    // The step is a whole-number division raised to at least 1. For 49 bytes 49 / 50 is 0, so each
    // byte reports; for 1001 bytes the step is 20, giving 50 calls, and the last byte brings no
    // further one.
    struct Case {
        size_t size;
        int calls;
    } cases[] = {{0, 0}, {1, 1}, {10, 10}, {49, 49}, {50, 50}, {100, 50}, {1001, 50}};
    for (const Case& c : cases) {
        int calls = 0;
        std::string out;
        k2200::FillBalReportTemplate(std::string(c.size, 'x'), test_lookup, out, [&] { ++calls; });
        EXPECT_EQ(calls, c.calls) << c.size;
        EXPECT_EQ(out.size(), c.size);
    }
}

// Each UTF-16 unit is written in decimal, followed by "?" as the fallback for readers without
// Unicode. Plain ASCII is escaped too. U+1D11E lies outside the basic plane and becomes the
// surrogates D834 and DD1E, hence 55348 and 56606.
TEST(BalReportTemplate, UnicodeEscapesPerUtf16Unit) {
    struct Case {
        const char* utf8;
        const char* escaped;
    } cases[] = {
        {"2", "\\u50?"},
        {"Ab", "\\u65?\\u98?"},
        {"\u00e9", "\\u233?"},
        {"\u20ac", "\\u8364?"},
        {"\u21d2", "\\u8658?"},
        {"\U0001D11E", "\\u55348?\\u56606?"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(k2200::RtfUnicodeEscape(c.utf8), c.escaped) << c.utf8;
}

// Reading folds only the pair CR LF into LF, and writing puts a CR before each LF. A lone CR
// passes through both ways, but a lone LF does not survive the round trip: "a\nb" comes back as
// "a\r\nb".
TEST(BalReportTemplate, TextModeLineEnds) {
    struct Case {
        std::string in, read, written;
    } cases[] = {
        {"a\r\nb", "a\nb", "a\r\nb"},
        {"a\nb", "a\nb", "a\r\nb"},
        {"a\rb\r", "a\rb\r", "a\rb\r"},
        {"\r\n\r\n", "\n\n", "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(k2200::TextModeRead(c.in), c.read);
        EXPECT_EQ(k2200::TextModeWrite(k2200::TextModeRead(c.in)), c.written);
    }
}

class BalReportTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The first folder is not created by these tests, so the templates have to be found in the
        // second one.
        report.SetTemplateFolders({dir.File("none"), testsupport::TestDataPath("balancing/report")});
        report.SetProgress([this](int p) { percents.push_back(p); });
    }
    // The values set here end up in reports that are compared byte for byte, so changing one means
    // recording the committed copies again. A kind other than kOnePlane gets the two-plane runs
    // and masses.
    static k2200::ProjectBalancer Job(uint32_t kind, const std::string& name) {
        k2200::ProjectBalancer job;
        job.GetSettings() = baltest::job_settings(kind);
        job.GetSettings().nominalSpeed = 25.0;
        job.GetSettings().rotorMass = 12.5;
        job.GetSettings().radius1 = 100.0;  // mm
        job.GetSettings().radius2 = 150.0;
        job.GetSettings().qualityGrade = 6.3;
        job.SetName(name);
        if (kind == baltest::kOnePlane)
            baltest::fill(job, baltest::one_plane_runs(), baltest::one_plane_masses());
        else
            baltest::fill(job, baltest::two_plane_runs(), baltest::two_plane_masses());
        // Runs are computed after the fill, because the results depend on the readings and masses
        // just entered.
        for (int r = 0; r < job.RunCount(); ++r) job.ComputeRun(r, true);
        return job;
    }
    // Binary mode keeps CR LF pairs intact for the comparison. A file that can't be opened reads
    // as an empty string, so a missing report or committed copy shows up as a mismatch.
    std::string Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // The report against its committed copy (recorded with K2200_RECORD_SNAPSHOTS).
    void ExpectCommitted(const std::string& bytes, const std::string& name) {
        const std::string path = testsupport::TestDataPath("balancing/report/" + name);
        // While recording, the copy is replaced and nothing is compared, so the content check
        // passes whatever the report holds.
        if (testsupport::RecordingSnapshots()) {
            std::ofstream(path, std::ios::binary) << bytes;
            return;
        }
        EXPECT_EQ(bytes, Read(path)) << name;
    }

    testsupport::TempDir dir;
    BalReport report;
    std::vector<int> percents;
};

TEST_F(BalReportTest, OneAndTwoPlaneReportsByteForByte) {
    for (const auto& [kind, name] : {std::pair{baltest::kOnePlane, std::string("one_plane")},
                                     std::pair{baltest::kTwoPlanes, std::string("two_planes")}}) {
        for (bool against : {false, true}) {
            k2200::ProjectBalancer job = Job(kind, name);
            job.GetSettings().angleAgainstRotation = against;
            // The list collects across reports, so it is emptied to let the checks below see this
            // report alone.
            percents.clear();
            ASSERT_TRUE(report.Create(dir.File("out/protocol"), job)) << name;
            // The file takes the project's name, and both passes of the inner loop write to the
            // same path. It has to be read before the next pass replaces it.
            const std::string bytes = Read(dir.File("out/protocol/" + name + ".rtf"));
            // The date of the project file changes with every run.
            ExpectCommitted(bytes, name + (against ? "_ar" : "_wr") + ".rtf.expected");
            EXPECT_FALSE(percents.empty());
            EXPECT_LE(percents.back(), 100);
        }
    }
}

TEST_F(BalReportTest, EdgeCasesOfTheKeys) {
    const k2200::ProjectBalancer two = Job(baltest::kTwoPlanes, "two");
    report.SetProject(&two);
    // "<kept>" marks a lookup without a value, where the placeholder stays in the text. An empty
    // string is a different answer: the placeholder is replaced by nothing.
    auto text = [&](const std::string& key) { return report.Lookup(key).value_or("<kept>"); };
    EXPECT_EQ(text("PLANES_VAL"), "\\u50?");
    EXPECT_EQ(text("VECTOR 3"), "");
    EXPECT_EQ(text("VECTOR"), "");
    EXPECT_EQ(text("RUN"), "<kept>");
    EXPECT_EQ(text("MASS 1"), "<kept>");
    EXPECT_EQ(text("WHATEVER"), "");
    // The same key gives the initial text first and the residual text on the next request. Lookup
    // thus carries state from call to call, and the order of these two lines matters.
    EXPECT_EQ(text("QUALITY"), k2200::RtfUnicodeEscape("Init. Unbalance&Quality"));
    EXPECT_EQ(text("QUALITY"), k2200::RtfUnicodeEscape("Res. Unbalance&Quality"));
    EXPECT_EQ(text("POINT 2"), k2200::RtfUnicodeEscape("Point B"));
    EXPECT_EQ(text("EFFECT 9 0"), k2200::RtfUnicodeEscape("Not used"));
    // Numbers at the ends of the range neither wrap nor pick a picture.
    EXPECT_EQ(text("TRIM_MASS 2147483647"), k2200::RtfUnicodeEscape("Correction Weight 2147483648"));
    // Both numbers are raised by one before printing: 2147483647 becomes 2147483648, which needs
    // more than 32 signed bits, and -2147483648 becomes -2147483647. The minus in the expected
    // text is the sign of the second number, not a separator.
    EXPECT_EQ(text("DF2 2147483647 -2147483648"), k2200::RtfUnicodeEscape("DF2147483648-2147483647"));
    EXPECT_EQ(text("VECTOR -2147483648"), "");
    EXPECT_EQ(text("POINT -2147483648"), k2200::RtfUnicodeEscape("Point ???"));

    // Unlike the jobs built by Job, this project has no runs. The expected value is a single "-",
    // whose code is 45.
    k2200::ProjectBalancer one;
    one.GetSettings() = baltest::job_settings(baltest::kOnePlane);
    one.SetName("one");
    report.SetProject(&one);
    EXPECT_EQ(text("REMOVE_TRIAL_VAL"), "\\u45?");
}

TEST_F(BalReportTest, PictureIsAPlayableMetafile) {
    const k2200::ProjectBalancer two = Job(baltest::kTwoPlanes, "two");
    report.SetProject(&two);
    const std::string rtf = report.Lookup("VECTOR 2").value_or("");
    // RTF gives the goal size in twips, 1440 to the inch: 5760 is 4 inches, which at 96 dpi makes
    // the 384 pixels used below.
    const std::string head = "{\\pict\\emfblip\\picwgoal5760\\pichgoal5760\n";
    ASSERT_EQ(rtf.compare(0, head.size(), head), 0);
    ASSERT_EQ(rtf.substr(rtf.size() - 2), "\n}");
    // Cuts off the head and the closing "\n}", leaving the hex digits, two for each byte.
    const std::string hex = rtf.substr(head.size(), rtf.size() - head.size() - 2);
    ASSERT_EQ(hex.size() % 2, 0u);
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(hex[i])) && !std::isupper(static_cast<unsigned char>(hex[i])));
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    ASSERT_EQ(plat::check_metafile_records(bytes), k2200::RC_OK);
    plat::Metafile m;
    ASSERT_EQ(m.LoadBytes(bytes), k2200::RC_OK);
    // The reader takes the size from the inclusive bounds.
    EXPECT_NEAR(m.Width(), 384, 1);
    EXPECT_NEAR(m.Height(), 384, 1);
    plat::Bitmap played(384, 384);
    // An unusual colour makes pixels that the replay leaves unpainted stand out in the comparison.
    played.Fill(plat::RGB(1, 2, 3));
    plat::Dc dc(played);
    ASSERT_TRUE(m.Play(dc, {0, 0, 384, 384}));
    // The same diagram drawn directly gives the same pixels.
    k2200::BalancerPolarData data;
    two.FillPolarData(data);
    plat::Bitmap direct(384, 384);
    {
        plat::Dc ddc(direct);
        k2200::BalancerPolarPainter painter(&data, &two);
        painter.Attach(&ddc);
        // Planes count from 0 here but from 1 in the key, so index 1 is the picture of "VECTOR 2".
        painter.DrawOne(1, {0, 0, 384, 384});
    }
    for (plat::Point p : {plat::Point{2, 2}, plat::Point{192, 192}, plat::Point{300, 100}, plat::Point{100, 300}})
        EXPECT_EQ(played.GetPixel(p.x, p.y), direct.GetPixel(p.x, p.y)) << p.x << "," << p.y;
}

// The shipped templates use only keys the report knows, each with its numbers.
TEST_F(BalReportTest, ShippedTemplatesFillCompletely) {
    const std::string shipped = testsupport::TestDataPath("../../data/default/QR7template");
    BalReport r;
    r.SetTemplateFolders({shipped});
    r.SetProgress([](int) {});
    r.SetResolution(16);
    for (uint32_t kind : {baltest::kOnePlane, baltest::kTwoPlanes}) {
        const k2200::ProjectBalancer job = Job(kind, "shipped");
        ASSERT_TRUE(r.Create(dir.File("shipped"), job)) << kind;
        const std::string bytes = Read(dir.File("shipped/shipped.rtf"));
        EXPECT_EQ(bytes.find("$&"), std::string::npos) << kind;
        EXPECT_EQ(bytes.find("???"), std::string::npos) << kind;
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
        size_t pictures = 0;
        for (size_t at = bytes.find("\\pict"); at != std::string::npos; at = bytes.find("\\pict", at + 1)) ++pictures;
        EXPECT_EQ(pictures, job.PlaneCount()) << kind;
    }
}

TEST_F(BalReportTest, RefusesUnsafeNamesAndMissingTemplates) {
    // The project name becomes the file name, so names with a separator, an empty name and ".."
    // have to be refused. "../escape" would otherwise land one level above "out", which is why
    // escape.rtf is looked for there.
    struct Case {
        const char* name;
    } unsafe[] = {{"../escape"}, {"a/b"}, {""}, {".."}};
    for (const Case& c : unsafe) {
        k2200::ProjectBalancer job = Job(baltest::kOnePlane, "x");
        job.SetName(c.name);
        EXPECT_FALSE(report.Create(dir.File("out"), job)) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir.File("escape.rtf")));

    BalReport none;
    none.SetTemplateFolders({dir.File("nothing")});
    none.SetProgress([](int) {});
    EXPECT_FALSE(none.Create(dir.File("out2"), Job(baltest::kOnePlane, "job")));
    EXPECT_FALSE(fs::exists(dir.File("out2/job.rtf")));
}

} // namespace
