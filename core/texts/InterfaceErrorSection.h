#pragma once
// Section "InterfaceError": the texts of the shared result codes, one member
// per code in code order (code 0 first).
#include <cstdint>
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class InterfaceErrorSection : public TextSection {
public:
    InterfaceErrorSection();

    // Members in registration order.
    std::string NoError;
    std::string SystError;
    std::string Eof;
    std::string BadVersion;
    std::string BadVersionConvertable;
    std::string BadArg;
    std::string UnknownLevel;
    std::string UnknownDatacell;
    std::string UnknownSpecWindow;
    std::string ItemExists;
    std::string InvalidItem;
    std::string InvalidPath;
    std::string InvalidName;
    std::string Unknown;
    std::string DirNotCreated;
    std::string DirNotDeleted;
    std::string ParrentNotFound;
    std::string ParrentBadLevel;
    std::string FileNotSpecified;
    std::string ValidityError;
    std::string StructSizeError;
    std::string EmptyProject;
    std::string Conversion;
    std::string NoSpace;
    std::string Write;
    std::string Read;
    std::string FileDescriptor;
    std::string CompatibilityError;
    std::string InvalidArgument;
    std::string NoData;
    std::string CorruptedData;
    std::string ItemNotFound;
    std::string ItemBadLevel;
    std::string ProjectLocked;

    static constexpr int32_t kCodeCount = 34;
    // The member of a result code; a code outside 0-33 gives the member of
    // code 13 ("Unknown Error").
    const std::string& ByCode(int32_t code) const;
};

extern InterfaceErrorSection InterfaceError;

} // namespace k2200::texts

namespace k2200 {

// The text of a result code in the active language ("Unknown Error" for a
// code outside 0-33).
std::string InterfaceErrorToText(int32_t code);
void FormatInterfaceError(int32_t code, std::string& text);
// The English default registered for the code, for logs; "Unknown error" for
// a code without a registration.
std::string InterfaceErrorDefaultText(int32_t code);

} // namespace k2200
