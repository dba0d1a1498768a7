/*
 * Each call adds one line to a list owned jointly with the test, so the order of calls, ending
 * with the destruction, stays readable after the pool is gone.
 */
#pragma once
// A discovery pool that records the calls it gets and knows a fixed set of
// devices.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/instrument/WendlePool.h"

namespace settingstest {

class FakeWendlePool : public WendlePool {
public:
    struct Calls {
        std::vector<std::string> list;
    };

    explicit FakeWendlePool(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
    ~FakeWendlePool() override { calls_->list.push_back("destroyed"); }

    void Start() override { calls_->list.push_back("start"); }
    void Stop() override { calls_->list.push_back("stop"); }
    // Status is written on both paths, but info only for a serial found in devices; an unknown one
    // leaves the caller's info as it was. The lookup is logged before the search, so failed ones
    // show up too.
    bool GetDevice(uint32_t serial, WendleDeviceInfo& info, int32_t& status) override {
        calls_->list.push_back("get " + std::to_string(serial));
        const auto it = devices.find(serial);
        status = it == devices.end() ? STATUS_STATE_DEVICE_NOT_FOUND : STATUS_STATE_CONNECTING;
        if (it == devices.end()) return false;
        info = it->second;
        return true;
    }
    void ResetDevice(uint32_t serial) override { calls_->list.push_back("reset " + std::to_string(serial)); }
    void RemoveDevice(uint32_t serial) override { calls_->list.push_back("remove " + std::to_string(serial)); }

    std::map<uint32_t, WendleDeviceInfo> devices;

private:
    std::shared_ptr<Calls> calls_;
};

} // namespace settingstest
