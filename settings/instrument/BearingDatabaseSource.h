#pragma once
// What the bearing search dialog reads of the bearing database. The calculators
// module implements it over the loaded database file and the program installs
// it at start; without one the dialog has no database to list.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/utils/ServiceSlot.h"

namespace k2200 {
struct BearingRecord;
}

class BearingDatabaseSource {
public:
    virtual ~BearingDatabaseSource() = default;
    // Loads the database on first use: 0, or its error code (1 to 8).
    virtual int ErrorCode() = 0;
    // The text of an error code, as the message boxes show it.
    virtual std::string ErrorText(int code) const = 0;
    // The designations in the stored (sorted) order.
    virtual std::vector<std::string> Names() = 0;
    // The first record whose designation equals name ignoring case; null when none.
    virtual const k2200::BearingRecord* FindByName(std::string_view name) = 0;
};

utils::ServiceSlot<BearingDatabaseSource>& bearing_database_source();
