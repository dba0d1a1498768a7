#include "system/log/LogLineBuffer.h"

#include "core/log/LogClock.h"
#include "core/text/Format.h"

namespace k2200 {

void LogLineBuffer::Add(const std::string& tag, const std::string& line, const std::string& extra) {
    std::lock_guard<std::mutex> guard(lock_);
    if (lines_.size() > kTrimAbove) Trim();
    lines_.push_back(tag + ";" + line);
    if (!extra.empty()) lines_.push_back(tag + ";" + extra);
}

void LogLineBuffer::Trim() {
    removed_ += static_cast<int32_t>(lines_.size() - kKeep);
    if (!since_.empty()) {
        // The oldest line is the notice of an earlier trimming: not a lost line.
        --removed_;
    } else {
        // The second field of the oldest line: its time stamp (the first is the tag).
        const std::string& oldest = lines_.front();
        const size_t start = oldest.find(';');
        if (start != std::string::npos) {
            const size_t end = oldest.find_first_of(";\n", start + 1);
            since_ = oldest.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        }
    }
    const plat::SystemTime t = log_clock().LocalTime();
    work_ = format("Q;%04d/%02d/%02d %02d:%02d:%02d;", t.year, t.month, t.day, t.hour, t.minute,
                   t.second);
    work_ += format("removed %d log lines since %s\n", removed_, since_.c_str());
    lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kKeep));
    lines_.push_front(std::move(work_));
    work_.clear();
}

void LogLineBuffer::Drain(std::vector<uint8_t>& out) {
    std::lock_guard<std::mutex> guard(lock_);
    removed_ = 0;
    since_.clear();
    for (const std::string& line : lines_) out.insert(out.end(), line.begin(), line.end());
    lines_.clear();
}

size_t LogLineBuffer::Size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_.size();
}

} // namespace k2200
