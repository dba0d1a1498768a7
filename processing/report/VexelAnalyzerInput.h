#pragma once
// The input of one machine's condition report: the worst values over the
// machine's points, the values of each point and each point's name and
// measurement direction.
//
// Built from the online runtime's value tree (FromTree: the machine node's
// point nodes in pre-order), or point by point (AddPoint, then Prepare once).
// The input keeps a narrow copy of what the report reads of a condition record.
#include <array>
#include <cfloat>
#include <cstdint>
#include <map>
#include <string>

namespace k2200 {
class VexelValueNode;
struct VexelNodeValues;
}

namespace SignalAnalysis {

// Index of each quantity in VexelValues::records.
enum VexelQuantity : int {
    kVexelCondition = 0,  // mechanical condition of the machine
    kVexelBearing = 1,
    kVexelUnbalance = 2,
    kVexelLooseness = 3,
    kVexelMisalignment = 4,
    kVexelOther = 5,
};

// Measurement direction of a point; 2 when it is not defined.
inline constexpr int32_t kDirectionRadial = 0;
inline constexpr int32_t kDirectionAxial = 1;
inline constexpr int32_t kDirectionNotDefined = 2;

// What the report reads of one condition record of a point.
struct VexelRecord {
    double live = DBL_MAX;   // no value: DBL_MAX
    uint32_t status = 0;     // MeasStatus bits of the live value
    bool valid = false;      // the live value may be used
    uint32_t pointId = 0;    // point that supplied the record
    double warning = 0.0;    // severity limits of the quantity
    double danger = 0.0;
    bool used = false;       // the point measures this quantity

    // The live value when valid and a valid value, else 0.
    double Value() const;
};

struct VexelValues {
    std::array<VexelRecord, 6> records{};

    // Each quantity takes the other record when that one is used and this one
    // is not, or when the other's live value is valid and this one has none or
    // a smaller one; the live status bits of both are combined.
    void Merge(const VexelValues& other);
    // Display form: a live value of exactly 0 becomes 1.23e-4 (so a valid 0
    // is told from no value); the live value is zeroed, valid kept, when the
    // record is not valid, holds no value or carries status bit 23 or 24.
    void PrepareForDisplay();
    // What the report reads of a node's six condition points.
    static VexelValues FromNode(const k2200::VexelNodeValues& node);
};

struct VexelPointInfo {
    std::string name;  // path below the machine, joined with "/"
    int32_t direction = kDirectionNotDefined;
};

struct VexelAnalyzerInput {
    std::string machineName;  // empty when the machine was not found
    VexelValues machineValues;
    std::map<uint32_t, VexelValues> points;
    std::map<uint32_t, VexelPointInfo> pointInfo;

    // One point node of the machine's subtree, in pre-order: its id, its path
    // below the machine, the measurement direction of its cell and its values.
    // A second node with the same id shares the entry: the worse values, the
    // later name and direction.
    void AddPoint(uint32_t id, const std::string& path, int32_t direction, const VexelValues& values);
    // After the last point: the display form of the machine and point values.
    void Prepare();

    // The input of the first node of id machineId in a pre-order walk from
    // root; an empty input when there is none.
    static VexelAnalyzerInput FromTree(const k2200::VexelValueNode* root, uint32_t machineId);
    // Every point node below the machine (path below it, direction of its
    // cell), the machine's name, then Prepare.
    void AddMachine(const k2200::VexelValueNode* machine);
};

}  // namespace SignalAnalysis
