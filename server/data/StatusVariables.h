#pragma once
// What the unit status model sees of the OPC UA side: it adds a variable per
// value of an item, writes it and removes it when the item goes. A variable
// is named by its item and key ("<item>_<key>", with the global prefix when
// one is set); the data server keeps the node ids. Times are local FILETIMEs,
// written as UTC source timestamps. Every call may come from any thread.
#include <cstdint>
#include <string>

#include "platform/Time.h"

namespace k2200::service {

// The data types of status variables (the numbers are the stack's type indexes).
enum class StatusType : int { Boolean = 0, Int32 = 5, UInt32 = 6, Double = 10 };

// Status codes the status model writes.
namespace UaStatus {
constexpr uint32_t Good = 0;
constexpr uint32_t GoodNoData = 0x00A50000;
constexpr uint32_t BadSensorFailure = 0x808C0000;
constexpr uint32_t BadWaitingForInitialData = 0x80320000;
constexpr uint32_t BadNoCommunication = 0x80310000;
} // namespace UaStatus

class StatusVariables {
public:
    virtual ~StatusVariables() = default;
    // Adds the variable with a zero value and GoodNoData; false when the name
    // is refused (too long, or already taken by another variable).
    virtual bool AddStatusVariable(const std::string& item, const std::string& key, StatusType type) = 0;
    // False when the variable does not exist, has another type, or the write failed.
    virtual bool WriteStatusBool(const std::string& item, const std::string& key, bool value, uint32_t status,
                                 plat::FileTime localTime) = 0;
    virtual bool WriteStatusInt32(const std::string& item, const std::string& key, int32_t value, uint32_t status,
                                  plat::FileTime localTime) = 0;
    virtual bool WriteStatusUInt32(const std::string& item, const std::string& key, uint32_t value, uint32_t status,
                                   plat::FileTime localTime) = 0;
    virtual bool WriteStatusDouble(const std::string& item, const std::string& key, double value, uint32_t status,
                                   plat::FileTime localTime) = 0;
    // Deletes the variable and its node, so the same name can be added again.
    virtual void RemoveStatusVariable(const std::string& item, const std::string& key) = 0;
};

} // namespace k2200::service
