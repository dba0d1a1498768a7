#pragma once
// The engine protocol's listeners on "58161" and "58163" and what their
// commands call. The online path installs the server maker; the interface
// retries a maker that fails.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "system/utils/ServiceSlot.h"

namespace k2200 {

class OnlineCell;
class Stream;

// What the engine-protocol commands do, called from the servers' client threads.
class IOnlineServerCmdsListener {
public:
    using Ids = std::vector<uint32_t>;
    virtual ~IOnlineServerCmdsListener() = default;
    virtual void OneReading(const Ids& ids) = 0;
    virtual void OneReadingAll() = 0;
    virtual void OneReadingButton(const Ids& ids) = 0;
    virtual void OneReadingButtonAll() = 0;
    virtual void AllReadings(bool on, const Ids& ids, plat::FileTime until) = 0;
    virtual void AllReadingsAll(bool on, plat::FileTime until) = 0;
    virtual bool IsAllReadingsOn() = 0;
    virtual void Button(uint32_t bits, const Ids& ids, plat::FileTime until) = 0;
    virtual void ButtonAll(uint32_t bits, plat::FileTime until) = 0;
    virtual int32_t GetButton() = 0;
    virtual void SetSpeed(uint32_t id, double value) = 0;
    virtual void GetVexelSerialized(std::vector<uint8_t>& out) = 0;
    virtual void GetVexelCopied(std::vector<uint8_t>& out) = 0;
    virtual void GetVexelText(std::string& out, int32_t argument) = 0;
};

// A listener without cells: every command is answered and changes nothing
// (benchmarks and fuzzing of the servers).
class NoCellsCmdsListener : public IOnlineServerCmdsListener {
public:
    void OneReading(const Ids&) override {}
    void OneReadingAll() override {}
    void OneReadingButton(const Ids&) override {}
    void OneReadingButtonAll() override {}
    void AllReadings(bool, const Ids&, plat::FileTime) override {}
    void AllReadingsAll(bool, plat::FileTime) override {}
    bool IsAllReadingsOn() override { return false; }
    void Button(uint32_t, const Ids&, plat::FileTime) override {}
    void ButtonAll(uint32_t, plat::FileTime) override {}
    int32_t GetButton() override { return 0; }
    void SetSpeed(uint32_t, double) override {}
    void GetVexelSerialized(std::vector<uint8_t>& out) override { out.clear(); }
    void GetVexelCopied(std::vector<uint8_t>& out) override { out.clear(); }
    void GetVexelText(std::string& out, int32_t) override { out.clear(); }
};

class OnlineServer {
public:
    virtual ~OnlineServer() = default;
    // The port it listens on; 0 when unknown.
    virtual uint16_t Port() const { return 0; }
};

class OnlineServerMaker {
public:
    virtual ~OnlineServerMaker() = default;
    // A listening server; throws when it cannot be made.
    virtual std::unique_ptr<OnlineServer> Create(const std::string& port, const std::map<uint32_t, OnlineCell*>& cells,
                                                 IOnlineServerCmdsListener& listener) = 0;
};
utils::ServiceSlot<OnlineServerMaker>& online_server_maker();

// The condition values as the engine keeps them (the value tree's context).
class VexelValueContext {
public:
    virtual ~VexelValueContext() = default;
    virtual bool WriteSerialized(Stream& stream) = 0;
    virtual void CopyTo(std::vector<uint8_t>& out) = 0;
    // The condition report text (UTF-8) for the command's argument.
    virtual std::string ReportText(int32_t argument) = 0;
};

} // namespace k2200
