#pragma once
// A piecewise-linear pair of values read from a small text file, one segment
// per line: duration in ms, first value, second value. Each segment ramps from
// the values reached at its start to its own values over its duration; after
// the last segment the first follows again. The demo source plays the first
// value as a frequency and the second as an amplitude.
#include <cstdint>
#include <istream>
#include <vector>

namespace SignalAnalysis {

class DemoProfile {
public:
    struct Segment {
        int32_t duration = 0;  // ms
        double first = 0.0;
        double second = 0.0;
    };
    struct Values {
        double first = 0.0;
        double second = 0.0;
    };

    // Reads every line; throws std::runtime_error "error reading line N" for a
    // line without an integer and two numbers, or with a negative duration.
    // The line break that ends the last line ends the text.
    DemoProfile(int32_t rate, std::istream& input);

    // The values of the next sample. A profile whose segments all last less
    // than one sample holds the values it reached.
    const Values* Next();
    // The next samples within one segment, at most max of them (at least one
    // when max is): sample k of the piece has first = firstStart + (position
    // + k) x firstSlope, and second likewise, the values Next gives one by
    // one. Flat when neither changes over the piece, so that a caller can
    // take the first sample's values for all of them.
    struct Piece {
        double firstStart = 0.0, firstSlope = 0.0;
        double secondStart = 0.0, secondSlope = 0.0;
        int32_t position = 0;
        int32_t count = 0;
        bool flat = true;
    };
    Piece NextPiece(int32_t max);
    void RestartSegment();
    void GetSlope(double from, double to, double& slope, double& start) const;

    const std::vector<Segment>& Segments() const { return segments_; }
    int32_t SegmentLength() const { return length_; }

private:
    // Samples of a segment, at least 0 and at most the int32 range.
    int32_t LengthOf(const Segment& s) const;
    // From the end of the current segment on to the next one that lasts a
    // sample; false when none does, and the values are held from then on.
    bool Advance();

    std::vector<Segment> segments_;
    int32_t rate_;
    size_t current_ = 0;
    int32_t position_ = 0;
    int32_t length_ = 0;
    double secondStart_ = 0.0, firstStart_ = 0.0;
    double secondSlope_ = 0.0, firstSlope_ = 0.0;
    Values output_;
    bool holding_ = false;
};

} // namespace SignalAnalysis
