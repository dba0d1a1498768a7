#pragma once
// The Vexel tree: the machines, machine parts and measuring points of the
// condition module, read from "script.vexel" (UTF-8 JSON), each published as
// an OPC UA object with six defects and their condition values, and the speed
// inputs that clients write. The engine's copied condition values arrive by
// item id into each item's condition-value record.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/VexelNodeValues.h"

namespace Json {
class Value;
}

namespace k2200::service {

class UaPublisher;

struct VexelSpeedInput {
    int32_t inputId = 0;
    double factor = 0.0;
    double offset = 0.0;
    std::string opcNode; // the writable variable's name

    // The speed in Hz that a written value stands for.
    double Hz(float written) const { return double(written) * factor + offset; }
};

struct VexelItem {
    enum class Kind { Machine, Part, Point };
    Kind kind = Kind::Machine;
    std::string name;
    int32_t id = 0;
    // A point's velocity band ("vel_spec"), written once when published.
    bool hasVelocityBand = false;
    float bandMinHz = 10.0f, bandMaxHz = 1000.0f;
    std::vector<std::unique_ptr<VexelItem>> children;

    // Published state: the object's path ("Vexel\...", empty when its object
    // was refused), the condition values the engine sends for its id, and a
    // machine's advisor text (of the newest reading below it).
    std::string path;
    VexelNodeValues values;
    std::string advisorText;
    // The publisher's slots of its variables, in the order of a cycle's writes.
    std::vector<uint32_t> slots;
};

struct VexelTree {
    std::string uniquePrefix;
    std::vector<std::unique_ptr<VexelItem>> machines;
    // By engine input number; a later input of the same number replaces the earlier.
    std::map<int32_t, VexelSpeedInput> speedInputs;
};

// The names of the six defects in the order of their blocks in the condition-value record.
extern const char* const kVexelDefectNames[6];

// Parses the tree file's text. Not JSON: false with the parser's message.
// A root whose "type" is not "root" gives true and no tree (null); so does a
// file that is not one tree (vexel_project_is_one_tree, as the engine refuses
// it), with the reason in error. Items
// without "type", a string "name" and an integer "id" are skipped with their
// subtree, as are items of a type that does not belong at their place.
bool ParseVexelTree(std::string_view text, std::unique_ptr<VexelTree>& tree, std::string& error);
// Reads the file; false when it is missing or does not parse (logged). A
// file refused as not one tree is logged as the engine logs it.
bool LoadVexelTree(const std::string& path, std::unique_ptr<VexelTree>& tree);

// The prefix of an item's variable names.
std::string VexelNodeName(const VexelTree& tree, const VexelItem& item);

// Why the address space cannot carry the tree whole (an object path or a
// variable name of some item, or a speed input's name, longer than the
// longest node name, kMaxUaNameBytes), or empty when it can: such an item
// would be left out with all below it.
std::string VexelTreeNameTooLong(const VexelTree& tree);

// Every item by its id (the id 0 entry stays null: its records are dropped).
std::map<int32_t, VexelNodeValues*> VexelDestinations(VexelTree& tree);

// Publishing: objects, variables and speed inputs. onSpeed gets the input and
// the written value (null when the write carried no number); false refuses
// the write.
void PublishVexelTree(VexelTree& tree, UaPublisher& ua, bool additInfo,
                      std::function<bool(const VexelSpeedInput& input, const float* value)> onSpeed);
// Writes every item's values (after the engine's copy was read into them).
// What an item's engine computed without a reading behind it (none of its
// measured quantities taken) reads BadWaitingForInitialData, and a defect of
// a reading that gave it no value reads GoodNoData; a machine's advisor text
// carries the time of the newest reading of it and below it. A value taken before
// notBefore (a reading from before a stall) is stamped notBefore; values not
// read yet wait as of waitingSince (0: now).
void UpdateVexelTree(VexelTree& tree, UaPublisher& ua, bool additInfo, plat::FileTime notBefore = 0,
                     plat::FileTime waitingSince = 0);

} // namespace k2200::service
