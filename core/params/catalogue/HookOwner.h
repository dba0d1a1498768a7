#pragma once
// A hook that a parameter adds to another parameter may outlive the parameter
// that added it (the other one may be held longer). The hook captures the
// owner's token and does nothing once the owner is gone.
#include <memory>

namespace k2200 {

class HookOwner {
protected:
    HookOwner() = default;
    HookOwner(const HookOwner&) : token_(std::make_shared<int>(0)) {}
    HookOwner& operator=(const HookOwner&) { return *this; }
    ~HookOwner() = default;
    std::weak_ptr<int> Token() const { return token_; }

private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

} // namespace k2200
