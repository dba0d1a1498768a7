/*
 * Plays a list of ramps sample by sample, endlessly. The constructor parses all segments and sets
 * up the first ramp; Next and NextPiece then read values off the current ramp and call Advance
 * when it is used up. Both move the same position_ and leave the last values in output_, so calls
 * to them can be mixed.
 */
#include "processing/tools/DemoProfile.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

namespace SignalAnalysis {

DemoProfile::DemoProfile(int32_t rate, std::istream& input) : rate_(rate) {
    std::string line;
    int lineNumber = 0;
    // getline fails only when it extracts nothing at the end of the text, so the
    // line break that ends the last line ends the text; an empty line elsewhere
    // is still an unreadable line.
    while (std::getline(input, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        Segment s;
        // Text after the third field is ignored.
        if (!(fields >> s.duration >> s.first >> s.second) || s.duration < 0)
            throw std::runtime_error("error reading line " + std::to_string(lineNumber));
        segments_.push_back(s);
    }
    if (!segments_.empty()) {
        current_ = 0;
        // output_ is still 0, 0 here, so the first ramp starts from zero.
        RestartSegment();
    }
}

int32_t DemoProfile::LengthOf(const Segment& s) const {
    const double n = std::trunc(static_cast<double>(s.duration) / 1000.0 * rate_);
    // Also catches a rate of 0 or below. A 5 ms segment at a rate of 100 is 0.5 samples, truncated
    // to 0.
    if (!(n > 0.0))
        return 0;
    return n >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(n);
}

void DemoProfile::GetSlope(double from, double to, double& slope, double& start) const {
    start = from;
    // length_ must be above 0; the callers in this class test it first.
    slope = (to - from) / length_;
}

void DemoProfile::RestartSegment() {
    position_ = 0;
    length_ = LengthOf(segments_[current_]);
    if (length_ > 0) {
        GetSlope(output_.first, segments_[current_].first, firstSlope_, firstStart_);
        GetSlope(output_.second, segments_[current_].second, secondSlope_, secondStart_);
    }
}

bool DemoProfile::Advance() {
    size_t passed = 0;
    while (true) {
        // A ramp's last sample is one step short of its target: 0 to 10 in 5 samples gives 0, 2,
        // 4, 6, 8. Setting the exact target here makes the next ramp start at 10, without
        // accumulated rounding. A segment too short for a sample still moves the starting values
        // this way.
        output_.first = segments_[current_].first;
        output_.second = segments_[current_].second;
        current_ = current_ + 1 < segments_.size() ? current_ + 1 : 0;
        position_ = 0;
        length_ = LengthOf(segments_[current_]);
        if (length_ > 0) {
            GetSlope(output_.first, segments_[current_].first, firstSlope_, firstStart_);
            GetSlope(output_.second, segments_[current_].second, secondSlope_, secondStart_);
            return true;
        }
        // Every segment passed without a sample: nothing would ever ramp.
        if (++passed >= segments_.size()) {
            // output_ now holds the values of the last segment passed, and they stay for good.
            holding_ = true;
            return false;
        }
    }
}

const DemoProfile::Values* DemoProfile::Next() {
    if (segments_.empty() || holding_)
        return &output_;
    // Advance runs only once the current ramp is used up; when it fails, output_ already holds the
    // values to keep.
    if (position_ == length_ && !Advance())
        return &output_;
    output_.first = firstStart_ + position_ * firstSlope_;
    output_.second = secondStart_ + position_ * secondSlope_;
    ++position_;
    return &output_;
}

DemoProfile::Piece DemoProfile::NextPiece(int32_t max) {
    Piece piece;
    if (max <= 0)
        return piece;
    if (segments_.empty() || holding_ || (position_ == length_ && !Advance())) {
        // The slopes stay 0 and flat stays true from the defaults, so one constant piece covers
        // the whole request.
        piece.firstStart = output_.first;
        piece.secondStart = output_.second;
        piece.count = max;
        return piece;
    }
    piece.firstStart = firstStart_;
    piece.firstSlope = firstSlope_;
    piece.secondStart = secondStart_;
    piece.secondSlope = secondSlope_;
    piece.position = position_;
    // A piece never crosses into the next segment: at position 90 of 100 a request for 64 gives
    // 10. position_ is below length_ here, so the count is at least 1.
    piece.count = std::min(max, length_ - position_);
    piece.flat = firstSlope_ == 0.0 && secondSlope_ == 0.0;
    position_ += piece.count;
    // As Next leaves them: the piece's last values.
    output_.first = firstStart_ + (position_ - 1) * firstSlope_;
    output_.second = secondStart_ + (position_ - 1) * secondSlope_;
    return piece;
}

} // namespace SignalAnalysis
