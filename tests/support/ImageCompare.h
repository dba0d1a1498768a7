#pragma once
// Comparing a rendered picture with a reviewed PNG fixture under tests/data/:
// each channel may differ by a tolerance, and a bounded number of pixels may
// differ by more (anti-aliased text moves with font versions). With
// K2200_RECORD_SNAPSHOTS=1 in the environment the fixture is written from the
// rendering instead (look at it before committing it). Header only: a test
// program that uses it links the window layer anyway.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Image.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace testsupport {

struct ImageDifference {
    bool sameSize = false;
    int differingPixels = 0; // pixels with a channel beyond the tolerance
    int largestDelta = 0;    // over all channels of all pixels
    plat::Point firstDiffering{-1, -1};
};

inline ImageDifference CompareImages(const plat::Bitmap& actual, const plat::Bitmap& expected, int channelTolerance) {
    ImageDifference d;
    d.sameSize = actual.GetSize() == expected.GetSize();
    if (!d.sameSize) return d;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x) {
            const plat::Color a = actual.GetPixel(x, y), e = expected.GetPixel(x, y);
            int delta = 0;
            for (int shift = 0; shift < 24; shift += 8)
                delta = std::max(delta, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF)));
            d.largestDelta = std::max(d.largestDelta, delta);
            if (delta > channelTolerance) {
                if (d.differingPixels++ == 0) d.firstDiffering = {x, y};
            }
        }
    return d;
}

inline bool RecordingSnapshots() {
    const char* v = std::getenv("K2200_RECORD_SNAPSHOTS");
    return v && std::string(v) == "1";
}

// The fixture's path is relative to tests/data/.
inline ::testing::AssertionResult MatchesSnapshot(const plat::Bitmap& actual, const std::string& fixture,
                                                  int channelTolerance, int maxDifferingPixels) {
    const std::string path = TestDataPath(fixture);
    if (RecordingSnapshots()) {
        if (plat::save_png(actual, path) != k2200::RC_OK) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "recorded " << path;
    }
    plat::Bitmap expected;
    if (plat::load_image(path, expected) != k2200::RC_OK)
        return ::testing::AssertionFailure() << "no fixture " << path << " (record it with K2200_RECORD_SNAPSHOTS=1)";
    const ImageDifference d = CompareImages(actual, expected, channelTolerance);
    if (!d.sameSize)
        return ::testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height() << " against "
                                             << expected.Width() << "x" << expected.Height();
    if (d.differingPixels > maxDifferingPixels)
        return ::testing::AssertionFailure() << d.differingPixels << " pixels differ by more than " << channelTolerance
                                             << " (at most " << maxDifferingPixels << " allowed), first at ("
                                             << d.firstDiffering.x << ", " << d.firstDiffering.y << ")";
    return ::testing::AssertionSuccess();
}

// Bytes against a committed file (path relative to tests/data/), recorded
// with K2200_RECORD_SNAPSHOTS=1.
inline ::testing::AssertionResult MatchesCommittedBytes(const std::string& actual, const std::string& fixture) {
    const std::string path = TestDataPath(fixture);
    if (RecordingSnapshots()) {
        std::ofstream(path, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "recorded " << path;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) return ::testing::AssertionFailure() << "no fixture " << path << " (record it with K2200_RECORD_SNAPSHOTS=1)";
    const std::string expected((std::istreambuf_iterator<char>(f)), {});
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " differs:\n" << actual;
}

} // namespace testsupport
