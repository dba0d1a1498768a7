#pragma once
// Where the next recording goes: the folder of the analysed project (its
// items' recordings lie in "records/Records_%05d" of the item id) and the
// recording name the user gave (empty: a name made from the start time).
// The analyser and recorder screens set it for their run (RecordingTargetHold);
// the recorder processor reads it when a measurement starts. Safe to use from
// any thread.
#include <mutex>
#include <string>

namespace SignalAnalysis {

struct RecordingTargetValues {
    std::string directory;
    std::string name;
};

class RecordingTarget {
public:
    static void Set(const std::string& directory, const std::string& name) {
        std::lock_guard<std::mutex> guard(Lock());
        Values() = {directory, name};
    }
    static RecordingTargetValues Get() {
        std::lock_guard<std::mutex> guard(Lock());
        return Values();
    }

private:
    static std::mutex& Lock() {
        static std::mutex m;
        return m;
    }
    static RecordingTargetValues& Values() {
        static RecordingTargetValues v;
        return v;
    }
};

// Sets the target for as long as it lives and then gives back the one in force
// before, so that no later run of another screen records into this one's folder.
class RecordingTargetHold {
public:
    RecordingTargetHold(const std::string& directory, const std::string& name) : previous_(RecordingTarget::Get()) {
        RecordingTarget::Set(directory, name);
    }
    ~RecordingTargetHold() { RecordingTarget::Set(previous_.directory, previous_.name); }
    RecordingTargetHold(const RecordingTargetHold&) = delete;
    RecordingTargetHold& operator=(const RecordingTargetHold&) = delete;

private:
    RecordingTargetValues previous_;
};

} // namespace SignalAnalysis
