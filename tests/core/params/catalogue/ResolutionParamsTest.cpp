/*
 * Checks the parameters for lines, samples, averages, overlap, orders and resolution. A table
 * covers caption, default, one refused text and a stored text that reads back; the other tests
 * cover mode keys, notes and links between parameters. A linked parameter receives its partner as
 * a shared pointer at construction and from then on rewrites its own field when the partner is
 * set. The partner must therefore be changed through SetValue, and after both objects exist.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/params/catalogue/ParamDstResolution.h"

namespace k2200 {
namespace {

const NumberFormat kFormat{};

// Offers one field of each type the table needs. The starting values differ from the defaults, so
// SetDefault has to write them.
struct Fields {
    int32_t i = 77;
    uint32_t u = 77;
    uint8_t b = 77;
    float f = 77.0f;
    OrdersParam o{8, true, 3};
};

struct SpectralCase {
    const char* name;
    // The parameter points into the Fields object it is given, so that object must outlive it.
    std::function<std::unique_ptr<Param>(Fields&)> make;
    const char* caption;
    const char* defaultText;
    // Null skips the refusal check for the row.
    const char* refusedText;  // a text that parses but the check refuses
};

const SpectralCase kCases[] = {
    {"lines", [](Fields& f) { return std::make_unique<ParamDstLines>(&f.i, LinesMode{}, nullptr); }, "Lines", "1600",
     "51200"},
    {"lines ordspec", [](Fields& f) { return std::make_unique<ParamDstLinesOrdSpec>(&f.i); }, "Lines", "400", "1000"},
    {"samples", [](Fields& f) { return std::make_unique<ParamDstNumSamples>(&f.i, SamplesMode{}, nullptr); },
     "Samples", "4096", "3000"},
    {"averages", [](Fields& f) { return std::make_unique<ParamDstNumAvg>(&f.u, AveragesMode{}, nullptr); }, "Avg",
     "off", "10000000"},
    {"overlap", [](Fields& f) { return std::make_unique<ParamDstOverlap>(&f.b, 1); }, "Overlap", "0%", "76"},
    {"order", [](Fields& f) { return std::make_unique<ParamDstOrder>(&f.f, kFormat, nullptr); }, "Order", "1",
     "6401"},
    {"num orders", [](Fields& f) { return std::make_unique<ParamDstNumOrders>(&f.f, kFormat, nullptr, nullptr); },
     "Orders", "400", "4"},
    {"orders", [](Fields& f) { return std::make_unique<ParamDstOrders>(&f.o); }, "Orders", "1-10", nullptr},
    {"resolution aps",
     [](Fields& f) { return std::make_unique<ParamDstResolutionAps>(&f.u, nullptr, nullptr); }, "Resolution",
     "speed / 4", "3"},
    {"resolution orders", [](Fields& f) { return std::make_unique<ParamDstResolutionOrders>(&f.u, nullptr); },
     "Resolution", "speed / 4", "100001"},
};

TEST(SpectralParamsTest, CaptionKeyDefaultAndRefusal) {
    for (const SpectralCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Declared before the parameter so that it is destroyed after it.
        Fields fields;
        std::unique_ptr<Param> p = c.make(fields);
        p->SetDefault();
        EXPECT_EQ(p->GetCaption(), c.caption);
        // Key and caption are the same for these classes, so the table has no column for the key.
        EXPECT_EQ(p->GetKey(), c.caption);
        EXPECT_EQ(p->GetValueText(), c.defaultText);
        EXPECT_NO_THROW(p->CheckCurrent());
        if (c.refusedText) {
            EXPECT_THROW(p->SetText(c.refusedText), Exceptions::ParamException);
        }
        // The stored text reads back.
        const std::string stored = p->GetStoredText();
        // Reading back must neither throw nor change the text; a value stored in a form the
        // parameter cannot parse would fail here.
        EXPECT_NO_THROW(p->SetStoredText(stored));
        EXPECT_EQ(p->GetStoredText(), stored);
    }
}

TEST(SpectralParamsTest, LinesByKey) {
    int32_t v = 1600;
    // The first member of the mode selects the list: 1 reaches 3276800, while 0 refuses 51200.
    // Both accept listed values only, so 1000 fails even in the wide one.
    ParamDstLines wide(&v, LinesMode{1, {}}, nullptr);
    EXPECT_NO_THROW(wide.SetValue(3276800));
    EXPECT_THROW(wide.SetValue(1000), Exceptions::InvalidValue);
    ParamDstLines narrow(&v, LinesMode{0, [] { return 0.5; }}, nullptr);
    EXPECT_THROW(narrow.SetValue(51200), Exceptions::InvalidValue);
    // The provider's 0.5 seconds are shown as milliseconds. The escaped bytes are a UTF-8 thin
    // space; a hexadecimal digit right after them would be read as part of the escape.
    EXPECT_EQ(narrow.GetNote(), "t = 500\xE2\x80\x89ms");
    // An unknown key passes the constructor and is reported by each later call that needs the
    // list.
    ParamDstLines badKey(&v, LinesMode{2, {}}, nullptr);
    EXPECT_THROW(badKey.CheckCurrent(), Exceptions::UnknownConstrain);
    EXPECT_THROW(badKey.GetChoices(), Exceptions::UnknownConstrain);
}

TEST(SpectralParamsTest, SamplesFreeEntryAndRevolutions) {
    int32_t v = 4096;
    // The last member of the mode allows free entry from 64 to 2097152, so 3000 passes here
    // although the table row refuses it.
    ParamDstNumSamples free(&v, SamplesMode{0, {}, 1}, nullptr);
    EXPECT_NO_THROW(free.SetValue(3000));
    EXPECT_NO_THROW(free.SetValue(2097152));
    EXPECT_THROW(free.SetValue(2097153), Exceptions::MustBeLessOrEq);
    try {
        free.SetValue(63);
        FAIL();
    } catch (const Exceptions::MustBeGreaterOrEq& e) {
        EXPECT_EQ(e.GetBound(), "64");
    }

    bool byRevs = false;
    auto trig = std::make_shared<ParamDstTrigControl>(&byRevs, uint8_t(1));
    // Has to exist before the trigger control is switched, because it is this object that reacts
    // and rewrites the count.
    ParamDstNumSamples samples(&v, SamplesMode{}, trig);
    trig->SetValue(true);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(samples.GetCaption(), "Number of Triggers");
    EXPECT_THROW(samples.SetValue(17), Exceptions::MustBeLessOrEq);
    EXPECT_EQ(samples.GetChoices().size(), 5u);
    trig->SetValue(false);
    // Switching back gives the default 4096 and not the earlier count, which was 2097152 after the
    // last accepted SetValue.
    EXPECT_EQ(v, 4096);
}

TEST(SpectralParamsTest, AveragesTextsAndVisibility) {
    uint32_t v = 1;
    bool trigOn = true;
    auto trig = std::make_shared<ParamDstTrigControl>(&trigOn, uint8_t(1));
    ParamDstNumAvg off(&v, AveragesMode{}, trig);
    // A single average reads "off", but the stored text remains the number. With 1 as the second
    // member of the mode, the same value reads "1".
    EXPECT_EQ(off.GetValueText(), "off");
    EXPECT_EQ(off.GetStoredText(), "1");
    EXPECT_FALSE(off.IsVisible());
    ParamDstNumAvg count(&v, AveragesMode{[] { return 2.0; }, 1}, nullptr);
    EXPECT_EQ(count.GetValueText(), "1");
    EXPECT_EQ(count.GetNote(), "total t = 2\xE2\x80\x89s");
}

TEST(SpectralParamsTest, OverlapFixedReadsZero) {
    uint8_t v = 50;
    ParamDstOverlap fixed(&v, 0);
    // A fixed overlap reads as zero whatever the field holds, here 50.
    EXPECT_EQ(fixed.GetValueText(), "0%");
    EXPECT_FALSE(fixed.IsEditable());
    EXPECT_THROW(fixed.SetText("x"), Exceptions::InvalidText);
    // 300 does not fit into the 8-bit field and must be refused as text; a plain conversion would
    // wrap it to 44.
    EXPECT_THROW(fixed.SetText("300"), Exceptions::InvalidText);
}

TEST(SpectralParamsTest, OrdersAndLinesFollowEachOther) {
    int32_t lines = 400;
    float orders = 100.0f;
    auto linesParam = std::make_shared<ParamDstLinesOrdSpec>(&lines);
    ParamDstNumOrders numOrders(&orders, kFormat, [] { return 12; }, linesParam);
    // The ratio of lines to orders is kept: 400 / 100 = 4, so 200 orders need 800 lines, and going
    // back to 400 lines gives 100 orders.
    numOrders.SetValue(200.0f);
    EXPECT_EQ(lines, 800);
    linesParam->SetValue(400);
    EXPECT_EQ(orders, 100.0f);
    EXPECT_EQ(numOrders.FormatValue(47.0f), "45");
    EXPECT_EQ(numOrders.GetNote(), "t = 12 revs");
}

TEST(SpectralParamsTest, OrderRanges) {
    OrdersParam o;
    ParamDstOrders orders(&o);
    // The second member adds the leading "1/2" and the third is the highest order, which must lie
    // between 1 and 10.
    EXPECT_EQ(orders.FormatValue(OrdersParam{8, true, 5}), "1/2, 1-5");
    EXPECT_THROW(orders.SetValue(OrdersParam{8, false, 0}), Exceptions::MustBeGreaterOrEq);
    EXPECT_THROW(orders.SetValue(OrdersParam{8, false, 11}), Exceptions::MustBeLessOrEq);
    EXPECT_THROW(orders.SetText("1-5"), Exceptions::InvalidText);
    orders.SetStoredText("1/2, 1-10");
    EXPECT_TRUE(o.halfOrder);
    EXPECT_EQ(o.maxOrder, 10);
    EXPECT_EQ(orders.GetChoices().size(), 4u);
}

TEST(SpectralParamsTest, ResolutionFollowsItsBase) {
    OrdersParam o;
    uint32_t res = 16;
    auto orders = std::make_shared<ParamDstOrders>(&o);
    ParamDstResolutionOrders resolution(&res, orders);
    ChoiceList choices = resolution.GetChoices();
    ASSERT_EQ(choices.size(), 16u);  // 4 ... 65536, then "user"
    EXPECT_EQ(*variable_value<uint32_t>(*choices[0]), 4u);
    EXPECT_TRUE(choices.back()->IsUser());
    // Adding the half order halves the lowest order, and the resolution reacts without being set
    // itself, falling from 16 to 8.
    orders->SetValue(OrdersParam{8, true, 10});
    EXPECT_EQ(res, 8u);  // 8 x 0.5 = 4
    try {
        resolution.SetValue(3);
        FAIL();
    } catch (const Exceptions::MustBeGreaterOrEq& e) {
        EXPECT_EQ(e.GetBound(), "4");
    }

    float order = 1.0f;
    auto base = std::make_shared<ParamDstOrder>(&order, kFormat, nullptr);
    ParamDstResolutionAps aps(&res, base, nullptr);
    // The new resolution gives a whole number when multiplied by the order, as 4 x 1.5 and 20 x
    // 0.3 do. An order of 0.3 therefore leads away from the powers of two.
    base->SetValue(1.5f);
    EXPECT_EQ(res, 4u);  // 4 x 1.5 = 6
    EXPECT_EQ(aps.GetValueText(), "speed / 4");
    base->SetValue(0.3f);
    EXPECT_EQ(res, 20u);  // 20 x 0.3 = 6
    // Not a power of two: 20 x (1, 2, 5, 10, 100), then "user".
    EXPECT_EQ(aps.GetChoices().size(), 6u);
}

} // namespace
} // namespace k2200
