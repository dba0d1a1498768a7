#pragma once
// What the unit status model needs of the OPC UA address space: add a status
// variable of a type, write a typed value with a status code and a source
// time (local FILETIME), remove a variable. The data server's address space
// implements it; tests record the calls.
#include <cstdint>
#include <string>
#include <variant>

namespace k2200::service {

class StatusVariables {
public:
    enum class Type { Boolean, Int32, UInt32, Double };
    using Value = std::variant<bool, int32_t, uint32_t, double>;

    static constexpr uint32_t kGood = 0;
    static constexpr uint32_t kBadNoCommunication = 0x80310000u;

    virtual ~StatusVariables() = default;
    // item: the item's name ("K5xxx", "K5xxx_CARD_A", "mpx", "ioboard");
    // key: the variable within it. False when the variable was not made.
    virtual bool Add(const std::string& item, const std::string& key, Type type) = 0;
    virtual bool Write(const std::string& item, const std::string& key, const Value& value, uint32_t statusCode,
                       int64_t localTime) = 0;
    virtual void Remove(const std::string& item, const std::string& key) = 0;
};

} // namespace k2200::service
