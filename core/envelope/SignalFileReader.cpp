/*
 * Turns envelope text into two limit curves on the view's grid and tests the measured curve
 * against them. Each data line is split into three numbers, its x becomes a grid index, and its
 * limits are appended there after any gap is filled. Only LoadCurrent changes the loaded flag,
 * which Check needs before it compares anything.
 */
#include "core/envelope/SignalFileReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>

namespace k2200 {

bool SignalFileReader::LineReader::NextLine() {
    // Sets the good flag afresh for each line; ReadField only clears it, so one test after several
    // fields covers them all.
    good_ = static_cast<bool>(std::getline(input_, line_));
    if (!good_) return false;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    line_ += ';';
    fields_ = std::istringstream(line_);
    ++count_;
    return true;
}

void SignalFileReader::LineReader::ReadField(double& value) {
    std::string field;
    if (!std::getline(fields_, field, ';')) {
        good_ = false;
        return;
    }
    std::istringstream number(field + ' ');
    // The classic locale keeps "." as the decimal point whatever the program's global locale is.
    number.imbue(std::locale::classic());
    if (!(number >> value)) good_ = false;
}

std::string SignalFileReader::CurrentName() const {
    return current_ < files_.size() ? files_[current_] : std::string();
}

void SignalFileReader::Next() {
    ++current_;
    if (current_ >= files_.size()) current_ = 0;
}

ResultCode SignalFileReader::LoadCurrent() {
    const ResultCode rc = Open(CurrentName());
    // A failed load also clears an earlier success, so Check then answers true without comparing.
    loaded_ = rc == RC_OK;
    return rc;
}

ResultCode SignalFileReader::LoadFile(const std::string& path) { return Open(path); }

ResultCode SignalFileReader::Open(const std::string& path) {
    std::error_code ec;
    if (path.empty() || std::filesystem::is_directory(path, ec)) return RC_OPEN;
    std::ifstream input(path);
    if (!input) return RC_OPEN;
    return Load(input);
}

ResultCode SignalFileReader::Load(std::istream& input) {
    errorLine_ = 0;
    if (!view_) return RC_INVALID_ARGUMENT;
    std::vector<double>& lower = view_->Writable(1);
    // Creating channel 2 must leave the reference to channel 1 valid, as both are filled to the
    // end.
    std::vector<double>& upper = view_->Writable(2);
    lower.clear();
    upper.clear();
    double previousLower = kNoLower;
    double previousUpper = kNoUpper;
    int64_t lastIndex = -1;
    const int64_t reach = std::max<int64_t>(kMaxPoints, minimumPoints_);

    LineReader reader(input);
    if (!reader.NextLine()) return RC_TEXT_FILE_EMPTY;
    while (reader.NextLine()) {
        double x = 0, low = 0, high = 0;
        reader.ReadField(x);
        reader.ReadField(low);
        reader.ReadField(high);
        if (!reader.Good()) {
            errorLine_ = reader.Count();
            return RC_PARSE;
        }
        // With step 0.5, x = 1.5 lands on index 3. A zero step gives infinity or NaN, which the
        // finite test below rejects.
        const double place = std::round(std::fabs(x / step_));
        if (!std::isfinite(place) || place <= static_cast<double>(lastIndex)) {
            errorLine_ = reader.Count();
            return RC_PARSE;
        }
        // Tested before the cast and the resize, so index and allocation stay bounded.
        if (place >= static_cast<double>(reach)) {
            errorLine_ = reader.Count();
            return RC_SIZE_MISMATCH;
        }
        const auto index = static_cast<size_t>(place);
        // The gap keeps the previous line's limits (none before the first line).
        if (lower.size() < index) {
            lower.resize(index, previousLower);
            upper.resize(index, previousUpper);
        }
        // Both curves now hold exactly index values, so the new limits land on index.
        lower.push_back(low);
        upper.push_back(high);
        previousLower = low;
        previousUpper = high;
        lastIndex = static_cast<int64_t>(index);
    }
    // Unlike a gap between lines, the tail after the last line gets "no limit" values.
    if (minimumPoints_ > 0 && lower.size() < static_cast<size_t>(minimumPoints_)) {
        lower.resize(static_cast<size_t>(minimumPoints_), kNoLower);
        upper.resize(static_cast<size_t>(minimumPoints_), kNoUpper);
    }
    return input.eof() && !input.bad() ? RC_OK : RC_READ;
}

bool SignalFileReader::Check(std::vector<bool>& inside) const {
    if (!loaded_ || !view_) return true;
    const std::vector<double>& signal = view_->Samples(0);
    const std::vector<double>& lower = view_->Samples(1);
    const std::vector<double>& upper = view_->Samples(2);
    // An empty lower curve yields an empty list and true; a NaN on either side of a comparison
    // counts as outside.
    inside.assign(lower.size(), false);
    bool all = true;
    for (size_t i = 0; i < lower.size(); ++i) {
        // A point that one of the curves lacks cannot be shown inside.
        const bool in = i < signal.size() && i < upper.size() && lower[i] <= signal[i] && signal[i] <= upper[i];
        inside[i] = in;
        all = all && in;
    }
    return all;
}

} // namespace k2200
