#pragma once
// One process-wide service object that the program installs at start-up and
// tests replace with a fake; readers get a shared pointer, so a replacement
// never pulls the object from under a running call.
#include <memory>
#include <mutex>

namespace utils {

template <typename T>
class ServiceSlot {
public:
    void Set(std::shared_ptr<T> service) {
        std::lock_guard lock(lock_);
        service_ = std::move(service);
    }
    std::shared_ptr<T> Get() const {
        std::lock_guard lock(lock_);
        return service_;
    }

private:
    mutable std::mutex lock_;
    std::shared_ptr<T> service_;
};

} // namespace utils
