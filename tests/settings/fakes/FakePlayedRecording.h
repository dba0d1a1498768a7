/*
 * A template base answers the name, channel and tacho queries common to both interfaces from
 * public members, so a test shapes a case by writing to those members. Calls that would act on a
 * recording append a line to a log instead, and so does destruction. The log is held by shared
 * pointer, so a test that passes in its own can still read the order of events after the object is
 * gone.
 */
#pragma once
// A played recording and a WAV object with channel tables of their own and a
// shared log of what was asked of them.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "settings/instrument/PlayedRecording.h"

namespace settingstest {

template <class Base>
class FakePlayed : public Base {
public:
    // Without a log the object makes a private one, so Note has a list to write to either way. The
    // sensor names are built from the member because nameIn has been moved from by then; a name of
    // "a" gives "a ac" on all four sensors.
    explicit FakePlayed(std::string nameIn, std::shared_ptr<std::vector<std::string>> log = nullptr)
        : name(std::move(nameIn)), log_(log ? std::move(log) : std::make_shared<std::vector<std::string>>()) {
        for (auto& s : sensors) s.name = name + " ac";
    }
    ~FakePlayed() override { Note("destroyed " + name); }

    std::string GetName() const override { return name; }
    // Points into the object's own array, so the pointer is valid only while the fake lives; index
    // 4 and above gives null.
    k2200::Sensor* GetAcChannel(unsigned n) override { return n < 4 ? &sensors[n] : nullptr; }
    k2200::ChannelSettings* GetDcChannel(unsigned n) override { return n < 4 ? &channels[n] : nullptr; }
    k2200::TachoSettings* GetTacho(unsigned n) override { return n < 1 ? &tacho : nullptr; }
    // The range check has to come first, as it keeps the index inside the array. AC and DC share
    // these flags, so switching one channel changes both answers.
    bool IsAcChannelEnabled(unsigned n) const override { return n < 4 && enabled[n]; }
    bool IsDcChannelEnabled(unsigned n) const override { return n < 4 && enabled[n]; }
    uint32_t GetSourceIndex() const override { return sourceIndex; }

    void Note(const std::string& what) const { log_->push_back(what); }

    std::string name;
    std::array<k2200::Sensor, 4> sensors{};
    std::array<k2200::ChannelSettings, 4> channels{};
    k2200::TachoSettings tacho;
    std::array<bool, 4> enabled{true, true, false, false};
    uint32_t sourceIndex = 0;

protected:
    std::shared_ptr<std::vector<std::string>> log_;
};

class FakeRecording : public FakePlayed<Recording> {
public:
    using FakePlayed::FakePlayed;
    // Logs the names without storing them, so HasNames goes on comparing with folderName and name
    // as the test set them.
    bool Open(const std::string& folder, const std::string& nameIn, bool) override {
        Note("open " + folder + " " + nameIn);
        return openResult;
    }
    uint64_t GetBlockCount() const override { return blocks; }
    bool IsAtStart() const override { return atStart; }
    bool IsFinished() const override { return finished; }
    void SetReplayMode(int32_t mode) override { Note("replay mode " + std::to_string(mode)); }
    void StopPlayback() override { Note("stop " + name); }
    bool HasNames(const std::string& a, const std::string& b) const override { return a == folderName && b == name; }

    bool openResult = true;
    uint64_t blocks = 10;
    bool atStart = true;
    bool finished = false;
    std::string folderName = "rec";
};

class FakeWav : public FakePlayed<RecordWav> {
public:
    using FakePlayed::FakePlayed;
    k2200::FileTime GetTimeStamp() const override { return 0; }
    int32_t GetTimeZoneBias() const override { return 0; }
};

} // namespace settingstest
