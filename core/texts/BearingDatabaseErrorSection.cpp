/*
 * Registers the messages for failures of the bearing database, from a file that is not found to a
 * failed verification, and defines the global object that holds them.
 */
#include "core/texts/BearingDatabaseErrorSection.h"

namespace k2200::texts {

BearingDatabaseErrorSection::BearingDatabaseErrorSection() : TextSection("BearingDatabaseError") {
    // E1 is the unknown error here, whereas E1 in BufferError means no error, so a key has meaning
    // only within its section.
    AddText(E1, "E1", "Unknown error in bearing database");
    AddText(E2, "E2", "Bearing database could not be found");
    AddText(E3, "E3", "Could not read from bearing database");
    AddText(E4, "E4", "Could not write to bearing database");
    AddText(E5, "E5", "Unvalid bearing database file");
    AddText(E6, "E6", "Uncompatible bearing database file");
    AddText(E7, "E7", "Damaged bearing database file");
    AddText(E8, "E8", "Verification error");
    AddText(E9, "E9", "Verification error (reading)");
}

BearingDatabaseErrorSection BearingDatabaseError;

} // namespace k2200::texts
