#pragma once
// The memory of the recording fakes that stand in for machine actions in
// tests: every request as a text, and the answer to give.
#include <mutex>
#include <string>
#include <vector>

namespace utils {

template <typename Result>
class RequestRecorder {
public:
    explicit RequestRecorder(Result answer) : answer_(answer) {}

    // Notes the request and returns the current answer.
    Result Record(std::string request) {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
        return answer_;
    }
    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The answer given to later requests.
    // no program calls this: the recording stand-ins that tests plug in answer with it
    void SetResult(Result answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    Result answer_;
};

} // namespace utils
