#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "system/text/TextHelpers.h"
#include "tests/support/AppLogCapture.h"

namespace {

TEST(ParseInt, LeadingNumberOrThrow) {
    EXPECT_EQ(utils::ParseInt("12abc"), 12);
    EXPECT_EQ(utils::ParseInt("  -7"), -7);
    EXPECT_EQ(utils::ParseInt("+5"), 5);
    EXPECT_EQ(utils::ParseInt("2147483647"), INT_MAX);
    for (const char* bad : {"", "   ", "x1", "2147483648", "-2147483649", "-"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(utils::ParseInt(bad), std::invalid_argument);
    }
}

TEST(ParseIntListLogged, BadItemsAreLoggedAndSkipped) {
    testsupport::AppLogCapture log;
    std::vector<int> list{9};
    EXPECT_FALSE(utils::ParseIntList(list, "1,,x,3", ","));
    EXPECT_EQ(list, (std::vector<int>{9, 1, 3}));
    EXPECT_TRUE(log.Contains("Error while parsing 1,,x,3 / x"));

    std::vector<int> good;
    EXPECT_TRUE(utils::ParseIntList(good, ",2,,3,", ","));
    EXPECT_EQ(good, (std::vector<int>{2, 3}));
    std::vector<int> none;
    EXPECT_TRUE(utils::ParseIntList(none, "", ","));
    EXPECT_TRUE(none.empty());
}

} // namespace

TEST(ParseIntListStop, EndsAtTheFirstPartWithoutANumber) {
    using utils::IntListEnd;
    EXPECT_EQ(utils::ParseIntList("10, 20,30", ",", IntListEnd::AtFirstNonNumber), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(utils::ParseIntList("10, 20,x,30", ",", IntListEnd::AtFirstNonNumber), (std::vector<int>{10, 20}));
    EXPECT_EQ(utils::ParseIntList("10,,30", ",", IntListEnd::AtFirstNonNumber), (std::vector<int>{10}));
    EXPECT_EQ(utils::ParseIntList("-4 px,7", ",", IntListEnd::AtFirstNonNumber), (std::vector<int>{-4, 7}));
    EXPECT_TRUE(utils::ParseIntList("", ",", IntListEnd::AtFirstNonNumber).empty());
    EXPECT_EQ(utils::ParseIntList("10,x,30", ",", IntListEnd::SkipBadPieces), (std::vector<int>{10, 30}));
}
