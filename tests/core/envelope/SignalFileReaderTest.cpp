#include "core/envelope/SignalFileReader.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

using k2200::SignalFileReader;
using Values = std::vector<double>;

constexpr double kLo = SignalFileReader::kNoLower;
constexpr double kHi = SignalFileReader::kNoUpper;

class SignalFileReaderTest : public ::testing::Test {
protected:
    SignalFileReaderTest() : view_("measured", nullptr) {
        reader_.SetView(&view_);
        reader_.SetStep(10);
    }
    k2200::ResultCode LoadText(const std::string& text) {
        std::istringstream in(text);
        return reader_.Load(in);
    }
    const Values& Lower() { return view_.Samples(1); }
    const Values& Upper() { return view_.Samples(2); }

    k2200::SignalView view_;
    SignalFileReader reader_;
};

TEST_F(SignalFileReaderTest, FillsTheGridFromTheLines) {
    const struct {
        const char* name;
        std::string text;
        int32_t minimumPoints;
        Values lower, upper;
    } cases[] = {
        {"header only", "x;lo;hi\n", 3, {kLo, kLo, kLo}, {kHi, kHi, kHi}},
        {"header without line end", "x;lo;hi", 2, {kLo, kLo}, {kHi, kHi}},
        // 35 / 10 = 3.5 rounds to 4; the gap holds the previous line's limits.
        {"gap", "x;lo;hi\n0;1;5\n35;2;6\n", 0, {1, 1, 1, 1, 2}, {5, 5, 5, 5, 6}},
        {"gap and unlimited tail", "x;lo;hi\n0;1;5\n35;2;6\n", 7, {1, 1, 1, 1, 2, kLo, kLo},
         {5, 5, 5, 5, 6, kHi, kHi}},
        {"no limit before the first line", "h\n20;1;2\n", 0, {kLo, kLo, 1}, {kHi, kHi, 2}},
        {"CR LF, blanks, further fields", "h\r\n 0; 1.5 ;2e1;junk\r\n10;-1;3\r\n", 0, {1.5, -1}, {20, 3}},
        {"no last line end", "h\n0;1;2\n10;3;4", 0, {1, 3}, {2, 4}},
        {"negative x counts by its size", "h\n-10;1;2\n20;3;4\n", 0, {kLo, 1, 3}, {kHi, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view_.Writable(1) = {9, 9, 9, 9, 9, 9, 9, 9, 9};  // a previous envelope goes
        reader_.SetMinimumPoints(c.minimumPoints);
        EXPECT_EQ(LoadText(c.text), k2200::RC_OK);
        EXPECT_EQ(Lower(), c.lower);
        EXPECT_EQ(Upper(), c.upper);
    }
}

TEST_F(SignalFileReaderTest, FormatErrorsKeepTheLineAndWhatWasRead) {
    const struct {
        const char* name;
        std::string text;
        k2200::ResultCode code;
        int32_t errorLine;
        Values lower;
    } cases[] = {
        {"empty", "", k2200::RC_TEXT_FILE_EMPTY, 0, {}},
        {"field missing", "h\n10;1\n", k2200::RC_PARSE, 2, {}},
        {"not a number", "h\n0;1;2\n10;low;3\n", k2200::RC_PARSE, 3, {1}},
        {"empty field", "h\n0;;2\n", k2200::RC_PARSE, 2, {}},
        {"blank line", "h\n0;1;2\n\n", k2200::RC_PARSE, 3, {1}},
        {"same grid point", "h\n0;1;2\n10;1;2\n12;1;2\n", k2200::RC_PARSE, 4, {1, 1}},
        {"going back", "h\n20;1;2\n10;1;2\n", k2200::RC_PARSE, 3, {kLo, kLo, 1}},
        {"beyond the grid's reach", "h\n0;1;2\n1e12;1;2\n", k2200::RC_SIZE_MISMATCH, 3, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadText(c.text), c.code);
        EXPECT_EQ(reader_.ErrorLine(), c.errorLine);
        EXPECT_EQ(Lower(), c.lower);
    }
}

TEST_F(SignalFileReaderTest, ZeroStepPlacesNoLine) {
    reader_.SetStep(0);
    EXPECT_EQ(LoadText("h\n0;1;2\n"), k2200::RC_PARSE);
    EXPECT_EQ(LoadText("h\n5;1;2\n"), k2200::RC_PARSE);
    EXPECT_EQ(reader_.ErrorLine(), 2);
}

// A stream whose source fails after the given text.
class FailingSource : public std::streambuf {
public:
    explicit FailingSource(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("device gone"); }

private:
    std::string text_;
};

TEST_F(SignalFileReaderTest, ReadFailureIsNotTheEnd) {
    FailingSource source("h\n0;1;2\n");
    std::istream in(&source);
    EXPECT_EQ(reader_.Load(in), k2200::RC_READ);
    EXPECT_EQ(Lower(), (Values{1}));
}

TEST_F(SignalFileReaderTest, LoadWithoutViewIsRefused) {
    SignalFileReader reader;
    std::istringstream in("h\n0;1;2\n");
    EXPECT_EQ(reader.Load(in), k2200::RC_INVALID_ARGUMENT);
}

TEST_F(SignalFileReaderTest, FileListWrapsAround) {
    EXPECT_EQ(reader_.CurrentName(), "");
    reader_.Next();
    EXPECT_EQ(reader_.Current(), 0u);

    reader_.SetFiles({"a.txt", "b.txt", "c.txt"});
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i, reader_.Next()) seen.push_back(reader_.CurrentName());
    EXPECT_EQ(seen, (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "a.txt"}));
    reader_.SetCurrent(7);
    EXPECT_EQ(reader_.CurrentName(), "");
}

TEST_F(SignalFileReaderTest, LoadCurrentSetsTheLoadedState) {
    testsupport::TempDir dir;
    const std::string good = dir.File("good.txt");
    const std::string bad = dir.File("bad.txt");
    const std::string empty = dir.File("empty.txt");
    testsupport::WriteFile(good, "x;lo;hi\r\n0;1;3\r\n10;1;3\r\n");
    testsupport::WriteFile(bad, "x;lo;hi\n0;1\n");
    testsupport::WriteFile(empty, "");
    reader_.SetFiles({good, bad, dir.File("missing.txt"), "", dir.Path().string(), empty});

    const struct {
        k2200::ResultCode code;
        bool loaded;
    } expected[] = {{k2200::RC_OK, true},    {k2200::RC_PARSE, false}, {k2200::RC_OPEN, false},
                    {k2200::RC_OPEN, false}, {k2200::RC_OPEN, false},  {k2200::RC_TEXT_FILE_EMPTY, false}};
    for (const auto& e : expected) {
        SCOPED_TRACE(reader_.CurrentName());
        EXPECT_EQ(reader_.LoadCurrent(), e.code);
        EXPECT_EQ(reader_.IsLoaded(), e.loaded);
        reader_.Next();
    }

    // LoadFile leaves the loaded state alone.
    EXPECT_EQ(reader_.LoadFile(good), k2200::RC_OK);
    EXPECT_FALSE(reader_.IsLoaded());
    EXPECT_EQ(reader_.LoadFile(dir.File("missing.txt")), k2200::RC_OPEN);
}

TEST_F(SignalFileReaderTest, CheckTestsEveryPointOfTheEnvelope) {
    testsupport::TempDir dir;
    const std::string file = dir.File("envelope.txt");
    testsupport::WriteFile(file, "x;lo;hi\n0;1;3\n10;1;3\n20;2;4\n");
    reader_.SetFiles({file});

    std::vector<bool> bits{true};
    EXPECT_TRUE(reader_.Check(bits));  // nothing loaded: untouched
    EXPECT_EQ(bits, std::vector<bool>{true});
    ASSERT_EQ(reader_.LoadCurrent(), k2200::RC_OK);

    const struct {
        const char* name;
        Values signal;
        bool all;
        std::vector<bool> bits;
    } cases[] = {
        {"inside, limits included", {1, 3, 2}, true, {true, true, true}},
        {"below and above", {0.5, 2, 4.5}, false, {false, true, false}},
        {"not a number", {2, std::nan(""), 3}, false, {true, false, true}},
        // Points the measured curve lacks are outside, never read past its end.
        {"shorter signal", {2}, false, {true, false, false}},
        {"no signal", {}, false, {false, false, false}},
        {"longer signal", {2, 2, 3, 100}, true, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view_.Writable(0) = c.signal;
        EXPECT_EQ(reader_.Check(bits), c.all);
        EXPECT_EQ(bits, c.bits);
    }

    // An upper limit shorter than the lower one.
    view_.Writable(0) = {2, 2, 3};
    view_.Writable(2).resize(1);
    EXPECT_FALSE(reader_.Check(bits));
    EXPECT_EQ(bits, (std::vector<bool>{true, false, false}));

    // A failed load makes the check pass without testing.
    testsupport::WriteFile(file, "x;lo;hi\nbad\n");
    EXPECT_EQ(reader_.LoadCurrent(), k2200::RC_PARSE);
    bits = {false};
    EXPECT_TRUE(reader_.Check(bits));
    EXPECT_EQ(bits, std::vector<bool>{false});
}

} // namespace
