/*
 * Checks how the progress bar turns a percentage into a filled rectangle, which font it takes for
 * its height, and how the count-down bar feeds it with seconds. The bars are real child windows on
 * a headless desktop, so both the computed rectangles and the painted pixels can be compared. For
 * the count-down, a fake reading supplies the times: the test sets its elapsed seconds, updates
 * the count-down and then the bar, in that order.
 */
#include "ui/jobs/ProgresBar.h"

#include "engine/meas/MeasCountDown.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/jobs/MeasCountDownWnd.h"
#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

namespace {

class ProgresBarTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({800, 600});
        PlaceAndLayout(0);
        main.ShowWindow(true);
        fill = plat::SolidBrush(plat::RGB(0, 180, 0));
    }
    // Handed to the bars by address, so it is a fixture member and outlives the bars of each test.
    plat::Brush fill;
};

// A reading of a fixed length whose elapsed time the test sets.
class FixedReading : public SignalAnalysis::CountDownReading {
public:
    // All durations are the same and no reading is completed, so the count-down sees one single
    // reading of this length.
    explicit FixedReading(double seconds) : seconds_(seconds) {}
    double TotalSeconds() const override { return seconds_; }
    double FirstSeconds() const override { return seconds_; }
    double PerReadingSeconds() const override { return seconds_; }
    int32_t CompletedReadings() const override { return 0; }
    double ElapsedSeconds() const override { return elapsed; }
    void EnableCountDown() override {}
    double elapsed = 0;

private:
    double seconds_;
};

} // namespace

TEST_F(ProgresBarTest, FillFollowsThePercentInsideTheFrame) {
    ProgresBar bar;
    // The numbers are the left, top, right and bottom edges: 211 - 10 gives the width of 201 and
    // 40 - 10 the height of 30.
    ASSERT_TRUE(bar.Create(&main, 10, 10, 211, 40, &fill, &GuiResources::Global().fontSmall));
    EXPECT_EQ(bar.FrameRect(), (plat::Rect{0, 0, 201, 30}));
    struct Case {
        int percent;
        int right;
    };
    // percent x 201 / 100, truncated, kept off the frame lines.
    const Case cases[] = {{0, 1}, {1, 2}, {50, 100}, {99, 198}, {100, 200}, {150, 200}, {-20, 1}};
    // For 50 the product is 100.5 and the edge 100. For 100 it is 201, held at 200 to spare the
    // right frame line. Values below 0 end at 1, which is an empty fill.
    for (const Case& c : cases) {
        const std::string text = std::to_string(c.percent) + "%";
        bar.SetProgress(c.percent, text);
        EXPECT_EQ(bar.FillRect(), (plat::Rect{1, 1, c.right, 29})) << c.percent;
        EXPECT_EQ(bar.Text(), text);
    }
    // Painted: the frame black, the fill in its brush, white beyond it.
    bar.SetProgress(50, "");
    const plat::Bitmap& px = bar.BackBuffer();
    EXPECT_EQ(px.GetPixel(0, 15), plat::RGB(0, 0, 0));
    // Column 200 is the last of the 201 and belongs to the frame.
    EXPECT_EQ(px.GetPixel(200, 15), plat::RGB(0, 0, 0));
    EXPECT_EQ(px.GetPixel(50, 15), plat::RGB(0, 180, 0));
    EXPECT_EQ(px.GetPixel(150, 15), plat::RGB(255, 255, 255));
    bar.SetProgress(100, "");
    // The fill's right edge is exclusive, so at 100% it ends with column 199.
    EXPECT_EQ(bar.BackBuffer().GetPixel(200, 15), plat::RGB(0, 0, 0)) << "the fill leaves the frame line";
}

TEST_F(ProgresBarTest, AFontTooHighForTheBarIsReplacedByAFittingOne) {
    const plat::Font& big = GuiResources::Global().fontRange.Get(25);
    ProgresBar low;
    // The bar is 30 high, too low for this font, so a smaller one must be chosen. With a null
    // font, as below, the bar picks one by itself.
    ASSERT_TRUE(low.Create(&main, 0, 0, 100, 30, &fill, &big));
    EXPECT_LE(utils::GetTextExtentFont(low.BarFont(), "8").cy, 30);
    EXPECT_LT(low.BarFont().pixelHeight, big.pixelHeight);
    ProgresBar none;
    ASSERT_TRUE(none.Create(&main, 0, 40, 100, 70, &fill, nullptr));
    EXPECT_LE(utils::GetTextExtentFont(none.BarFont(), "8").cy, 30);
    // Where no font of the range fits, the text font.
    ProgresBar flat;
    // Just 4 pixels high.
    ASSERT_TRUE(flat.Create(&main, 0, 80, 100, 84, &fill, nullptr));
    EXPECT_EQ(flat.BarFont().pixelHeight, GuiResources::Global().fontText.pixelHeight);
    ProgresBar kept;
    const plat::Font& small = GuiResources::Global().fontRange.Get(0);
    // A font that fits the 40 pixels is kept as given, not enlarged to fill the bar.
    ASSERT_TRUE(kept.Create(&main, 0, 60, 100, 100, &fill, &small));
    EXPECT_EQ(kept.BarFont().pixelHeight, small.pixelHeight);
}

TEST_F(ProgresBarTest, CountDownBarShowsTheElapsedSeconds) {
    SignalAnalysis::MeasCountDown countDown;
    countDown.SetMinimums(1, 1);
    FixedReading reading(9.6);
    countDown.Consider(&reading);
    ASSERT_TRUE(countDown.Start());
    MeasCountDownWnd bar(countDown);
    ASSERT_TRUE(bar.Create(&main, 0, 0, 101, 20, &fill, nullptr));
    bar.Start();
    // The 9.6 seconds are shown as 10, a whole number.
    EXPECT_EQ(bar.Text(), "0s/10s");
    EXPECT_EQ(bar.FillRect().right, 1);
    reading.elapsed = 5;
    // The count-down takes the new elapsed time first and the bar then reads it from there; the
    // other way round the bar would show the old time.
    countDown.Update();
    bar.Update();
    EXPECT_EQ(bar.Text(), "5s/10s");
    // The percentage follows the rounded total: 5 of 10 is 50%, and 101 x 50 / 100 gives 50. With
    // 9.6 it would have been 52.
    EXPECT_EQ(bar.FillRect().right, 50);
    // A reading running over its time fills the bar and no further.
    reading.elapsed = 14;
    countDown.Update();
    bar.Update();
    EXPECT_EQ(bar.Text(), "14s/10s");
    EXPECT_EQ(bar.FillRect().right, 100);
}
