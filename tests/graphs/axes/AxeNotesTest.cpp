// Axis notes of each abscissa kind and the revolution labels of the degrees
// creator, measured in a real device context.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/buffers/IndexWindow.h"
#include "graphs/axes/Axe.h"
#include "graphs/axes/AxeNotes.h"
#include "graphs/axes/AxeValuesCreatorDegrees.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

using namespace k2200;

namespace {

// Checks two sources of axis texts. The first tests fill an AxeAbscissa, pass it to CreateAxeNotes
// and ask the returned notes by index for validity, value and text. The later ones share a fixture
// whose axis maps samples one to one onto pixels, so a revolution mark set at an index is expected
// back as a tick at that pixel. The creator gets pointers to the fixture's marks and window, so a
// test changes these in place; a changed mark shows up after Invalidate or another rebuild.
TEST(AxeNotes, KindsNamesAndUnits) {
    struct Case {
        int kind;
        const char* name;
        const char* unit;
    };
    // The last two kinds, 6 and -1, are outside the named ones: they still yield a notes object,
    // with empty name and unit, so a caller need not test for null.
    const Case cases[] = {{AxeAbscissa::kTime, "t", "s"},      {AxeAbscissa::kFrequency, "f", "Hz"},
                          {AxeAbscissa::kOrders, "n", ""},     {AxeAbscissa::kOctaveBands, "f", "Hz"},
                          {AxeAbscissa::kQuefrency, "q", "s"}, {AxeAbscissa::kNone, "", ""},
                          {6, "", ""},                         {-1, "", ""}};
    for (const Case& c : cases) {
        AxeAbscissa a;
        a.kind = c.kind;
        a.pointCount = 4;
        const std::unique_ptr<AxeNotes> notes = CreateAxeNotes(a);
        ASSERT_TRUE(notes) << c.kind;
        EXPECT_EQ(notes->name, c.name) << c.kind;
        EXPECT_EQ(notes->unit, c.unit) << c.kind;
    }
}

TEST(AxeNotes, EquallySpacedPoints) {
    AxeAbscissa a;
    a.kind = AxeAbscissa::kTime;
    a.pointCount = 4;
    a.start = 0;
    a.step = 0.5;
    const std::unique_ptr<AxeNotes> notes = CreateAxeNotes(a);
    EXPECT_EQ(notes->count, 4u);
    const double want[] = {0, 0.5, 1, 1.5};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_TRUE(notes->IsValid(i));
        // A value is start + index * step: index 3 gives 0 + 3 * 0.5 = 1.5.
        EXPECT_DOUBLE_EQ(notes->GetValue(i), want[i]);
    }
    // Valid indices end at count - 1, so the count itself is already refused.
    EXPECT_FALSE(notes->IsValid(4));
    EXPECT_EQ(notes->GetText(3), "1.5");

    a.kind = AxeAbscissa::kFrequency;
    a.start = 1000;
    a.step = 0.0123456789;
    // The value is 1000.0123456789; cut to six digits, the text no longer tells neighbouring
    // points apart at this step.
    EXPECT_EQ(CreateAxeNotes(a)->GetText(1), "1000.01") << "six significant digits";
}

TEST(AxeNotes, OrdersWithAndWithoutTheHalfOrder) {
    AxeAbscissa a;
    a.kind = AxeAbscissa::kOrders;
    a.highestOrder = 10;
    std::unique_ptr<AxeNotes> notes = CreateAxeNotes(a);
    // Ten orders give eleven notes, because index 0 is kept for the half order. Index and order
    // number therefore agree whether or not the half order is present.
    EXPECT_EQ(notes->count, 11u);
    EXPECT_FALSE(notes->IsValid(0));
    for (unsigned i = 1; i <= 10; ++i) {
        EXPECT_TRUE(notes->IsValid(i));
        EXPECT_EQ(notes->GetText(i), std::to_string(i));
        EXPECT_EQ(notes->GetValue(i), i);
    }
    EXPECT_FALSE(notes->IsValid(11));

    a.halfOrder = true;
    notes = CreateAxeNotes(a);
    EXPECT_TRUE(notes->IsValid(0));
    EXPECT_EQ(notes->GetText(0), "1/2");
    // The half order differs from its neighbours: its text is 1/2 but its value stays 0, the
    // index, and not 0.5.
    EXPECT_EQ(notes->GetValue(0), 0);
}

TEST(AxeNotes, OctaveBandsByTheirLabels) {
    AxeAbscissa a;
    a.kind = AxeAbscissa::kOctaveBands;
    a.bandsPerOctave = 3;
    // Three of these centres are off their label on purpose: 99.2 is written as 100, 157.5 as 160
    // and 1230 as 1250, so a plain number format would fail here.
    a.bandCentres = {99.2, 125.0, 157.5, 1230};
    std::unique_ptr<AxeNotes> notes = CreateAxeNotes(a);
    EXPECT_EQ(notes->count, 4u);
    EXPECT_EQ(notes->GetText(0), "100");
    EXPECT_EQ(notes->GetText(1), "125");
    EXPECT_EQ(notes->GetText(2), "160");
    EXPECT_EQ(notes->GetText(3), "1250");
    EXPECT_DOUBLE_EQ(notes->GetValue(2), 157.5) << "the value stays the centre itself";
    EXPECT_FALSE(notes->IsValid(4));

    a.bandsPerOctave = 2; // even spacings are written with significant digits
    a.bandCentres = {1414.2};
    EXPECT_EQ(CreateAxeNotes(a)->GetText(0), "1410");
}

// Holds everything a creator points to. The bitmap is declared before the device context made from
// it, and the creators are locals of the tests, so they are gone before the marks and the window.
class DegreesCreatorTest : public ::testing::Test {
protected:
    DegreesCreatorTest() : bmp(64, 64), dc(bmp) {
        dc.SelectFont(plat::Font::FromPixels(13, "Arial"));
        // The width of four digits in the selected font is the unit for the expected label
        // spacing. It is measured here because it depends on the fonts of the machine.
        wide = dc.GetTextExtent("8888").cx;
        axe.SetRounding(false);
        axe.SetPixelRange(0, 1000);
        axe.SetRange(0, 1000); // one pixel per sample
        // One entry more than 1000, so that index 1000, the window's inclusive last sample,
        // exists.
        marks.assign(1001, 0);
        window.min = 0;
        window.max = 1000;
        window.first = 0;
        window.last = 1000;
    }
    std::vector<std::string> Build(AxeValuesCreatorDegrees& c) {
        std::vector<std::string> texts;
        for (const AxeLabel& l : c.CreateLabels(&dc, axe, axe.ViewMin(), axe.ViewMax())) texts.push_back(l.text);
        return texts;
    }

    plat::Bitmap bmp;
    plat::Dc dc;
    Axe axe;
    std::vector<uint8_t> marks;
    IndexWindow window;
    bool against = true;
    int wide = 0;
};

TEST_F(DegreesCreatorTest, AnglesAtARoundStepSignedByThePhaseDirection) {
    ASSERT_LT(wide, 75) << "a 300-pixel revolution must hold four labels";
    marks[100] = marks[400] = 1;
    AxeValuesCreatorDegrees c(&marks, &window, [this] { return against; });
    // 300 pixels per revolution: a step of 90 degrees.
    const double v = 300.0 / wide;
    // Works out the expected step from the measured width. With a width of 40 pixels, 300 / 40 =
    // 7.5 texts fit a revolution, so at least 360 / 7.5 = 48 degrees are wanted and the next round
    // step is 90.
    const int wanted = static_cast<int>(std::ceil(360 / v));
    int step = 360;
    for (int s : {1, 5, 10, 15, 30, 45, 90, 180, 360})
        if (s >= wanted) {
            step = s;
            break;
        }
    std::vector<std::string> want = {"0"};
    for (int a = step; a < 360; a += step) want.push_back(std::to_string(a));
    // The closing zero belongs to the mark at 400, which ends the revolution; the loop above stops
    // short of 360 for that reason.
    want.push_back("0");
    EXPECT_EQ(Build(c), want);
    const std::vector<AxeLabel> labels = c.CreateLabels(&dc, axe, 0, 1000);
    EXPECT_EQ(labels.front().tick, 100);
    EXPECT_TRUE(labels.front().major);
    EXPECT_EQ(labels.back().tick, 400);
    EXPECT_TRUE(labels.back().major);
    // Angles are spread evenly between the two marks: at a step of 90 the first inner tick is 100
    // + 90 * 300 / 360 = 175.
    EXPECT_EQ(labels[1].tick, std::lround(100 + step * 300.0 / 360));
    EXPECT_FALSE(labels[1].major);

    against = false;
    c.Invalidate();
    // The sign goes on the inner labels alone. The zeros at both marks stay unsigned.
    for (size_t i = 1; i + 1 < want.size(); ++i) want[i] = "-" + want[i];
    EXPECT_EQ(Build(c), want);

    // Sample 250 lies 150 of 300 samples after the mark, hence 180. The result is positive
    // although the labels are negative at this moment: the conversion does not carry the direction
    // sign.
    EXPECT_DOUBLE_EQ(c.ToDisplay(250), 180);
    EXPECT_DOUBLE_EQ(c.ToDisplay(100), 0);
    // Not the inverse of ToDisplay: the number comes back unchanged.
    EXPECT_DOUBLE_EQ(c.FromDisplay(33), 33);
}

TEST_F(DegreesCreatorTest, NarrowRevolutionsShowOnlyTheirZero) {
    // Five marks, each one pixel closer to the next than a four-digit text is wide, so less than
    // one text fits a revolution and no inner angle has room.
    for (int i = 100; i <= 100 + 4 * (wide - 1); i += wide - 1) marks[i] = 1;
    AxeValuesCreatorDegrees c(&marks, &window, [] { return true; });
    const std::vector<std::string> texts = Build(c);
    ASSERT_FALSE(texts.empty());
    for (const std::string& t : texts) EXPECT_EQ(t, "0");
}

TEST_F(DegreesCreatorTest, NoMarksNoLabelsAndNoAngles) {
    AxeValuesCreatorDegrees c(&marks, &window, [] { return true; });
    EXPECT_TRUE(Build(c).empty());
    EXPECT_EQ(c.ToDisplay(500), DBL_MAX);
    marks[700] = 1; // a single mark closes no revolution
    c.Invalidate();
    EXPECT_EQ(c.ToDisplay(500), DBL_MAX);
    // Sample 500 lies before the mark and 800 after it. Both fail, since an angle needs a mark at
    // each end of the revolution, and DBL_MAX stands for no value.
    EXPECT_EQ(c.ToDisplay(800), DBL_MAX);
}

TEST_F(DegreesCreatorTest, MarksAreSearchedOnlyInsideTheWindowAndTheArray) {
    marks[50] = marks[900] = 1;
    window.min = 100;
    window.max = 800;
    AxeValuesCreatorDegrees c(&marks, &window, [] { return true; });
    int s = 500;
    EXPECT_FALSE(c.FindMark(s));
    marks[150] = 1;
    // FindMark takes the start position and returns the mark in the same variable, so it must be
    // set again before each search.
    s = 500;
    ASSERT_TRUE(c.FindMark(s));
    EXPECT_EQ(s, 150);
    s = 120;
    ASSERT_TRUE(c.FindMark(s)) << "forwards when none lies before";
    EXPECT_EQ(s, 150);
    int next = 0;
    // The search starts after the given index, so the mark at 150 does not find itself; the one at
    // 900 is beyond the window's end of 800.
    EXPECT_FALSE(c.NextMark(150, next));

    window.max = 5000; // beyond the array: never read
    EXPECT_TRUE(c.NextMark(150, next));
    EXPECT_EQ(next, 900);
    EXPECT_FALSE(c.NextMark(900, next));
    AxeValuesCreatorDegrees none(nullptr, &window, nullptr);
    s = 10;
    EXPECT_FALSE(none.FindMark(s));
}

TEST_F(DegreesCreatorTest, CachedUntilThePixelsTheWindowOrTheDataChange) {
    marks[100] = marks[400] = 1;
    AxeValuesCreatorDegrees c(&marks, &window, [] { return true; });
    const std::vector<std::string> first = Build(c);
    marks[250] = 1; // not seen until invalidated
    EXPECT_EQ(Build(c), first);
    // The rebuild also picks up the mark at 250, which splits the revolution in two and adds a
    // third zero, so the texts are sure to differ.
    window.first = 1; // a shown window change rebuilds
    EXPECT_NE(Build(c), first);
}

} // namespace
