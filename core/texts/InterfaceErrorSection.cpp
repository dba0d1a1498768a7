#include "core/texts/InterfaceErrorSection.h"

namespace k2200::texts {

InterfaceErrorSection::InterfaceErrorSection() : TextSection("InterfaceError") {
    AddText(NoError, "NoError", "No Error");
    AddText(SystError, "SystError", "System Error");
    AddText(Eof, "Eof", "End of File");
    AddText(BadVersion, "BadVersion", "Bad Version");
    AddText(BadVersionConvertable, "BadVersionConvertable", "Old Version");
    AddText(BadArg, "BadArg", "Bad Argument");
    AddText(UnknownLevel, "UnknownLevel", "Unknown Level");
    AddText(UnknownDatacell, "UnknownDatacell", "Unknown Meas");
    AddText(UnknownSpecWindow, "UnknownSpecWindow", "Unknown Spectrum Window");
    AddText(ItemExists, "ItemExists", "Item exists");
    AddText(InvalidItem, "InvalidItem", "Invalid Item");
    AddText(InvalidPath, "InvalidPath", "Invalid Path");
    AddText(InvalidName, "InvalidName", "Invalid Name");
    AddText(Unknown, "Unknown", "Unknown Error");
    AddText(DirNotCreated, "DirNotCreated", "Directory not created");
    AddText(DirNotDeleted, "DirNotDeleted", "Directory not deleted");
    AddText(ParrentNotFound, "ParrentNotFound", "Parrent not found");
    AddText(ParrentBadLevel, "ParrentBadLevel", "Parrent has bad level");
    AddText(FileNotSpecified, "FileNotSpecified", "File not specified");
    AddText(ValidityError, "ValidityError", "Validity error");
    AddText(StructSizeError, "StructSizeError", "Damaged file (struct size error)");
    AddText(EmptyProject, "EmptyProject", "Empty project");
    AddText(Conversion, "Conversion", "Cannot convert");
    AddText(NoSpace, "NoSpace", "Not enough space");
    AddText(Write, "Write", "Writing error");
    AddText(Read, "Read", "Reading error");
    AddText(FileDescriptor, "FileDescriptor", "File could not be opened");
    AddText(CompatibilityError, "CompatibilityError", "Compatibility Error");
    AddText(InvalidArgument, "InvalidArgument", "Invalid Argument");
    AddText(NoData, "NoData", "No Data");
    AddText(CorruptedData, "CorruptedData", "Corrupted Data");
    AddText(ItemNotFound, "ItemNotFound", "Item not found");
    AddText(ItemBadLevel, "ItemBadLevel", "Item has bad level");
    AddText(ProjectLocked, "ProjectLocked", "The project is locked");
}

const std::string& InterfaceErrorSection::ByCode(int32_t code) const {
    static constexpr std::string InterfaceErrorSection::*byCode[kCodeCount] = {
        &InterfaceErrorSection::NoError,        &InterfaceErrorSection::SystError,
        &InterfaceErrorSection::Eof,            &InterfaceErrorSection::BadVersion,
        &InterfaceErrorSection::BadVersionConvertable,
        &InterfaceErrorSection::BadArg,         &InterfaceErrorSection::UnknownLevel,
        &InterfaceErrorSection::UnknownDatacell,
        &InterfaceErrorSection::UnknownSpecWindow,
        &InterfaceErrorSection::ItemExists,     &InterfaceErrorSection::InvalidItem,
        &InterfaceErrorSection::InvalidPath,    &InterfaceErrorSection::InvalidName,
        &InterfaceErrorSection::Unknown,        &InterfaceErrorSection::DirNotCreated,
        &InterfaceErrorSection::DirNotDeleted,  &InterfaceErrorSection::ParrentNotFound,
        &InterfaceErrorSection::ParrentBadLevel,
        &InterfaceErrorSection::FileNotSpecified,
        &InterfaceErrorSection::ValidityError,  &InterfaceErrorSection::StructSizeError,
        &InterfaceErrorSection::EmptyProject,   &InterfaceErrorSection::Conversion,
        &InterfaceErrorSection::NoSpace,        &InterfaceErrorSection::Write,
        &InterfaceErrorSection::Read,           &InterfaceErrorSection::FileDescriptor,
        &InterfaceErrorSection::CompatibilityError,
        &InterfaceErrorSection::InvalidArgument,
        &InterfaceErrorSection::NoData,         &InterfaceErrorSection::CorruptedData,
        &InterfaceErrorSection::ItemNotFound,   &InterfaceErrorSection::ItemBadLevel,
        &InterfaceErrorSection::ProjectLocked,
    };
    // Compared unsigned, so a negative code is unknown too.
    const uint32_t index = static_cast<uint32_t>(code) < kCodeCount ? static_cast<uint32_t>(code) : 13u;
    return this->*byCode[index];
}

InterfaceErrorSection InterfaceError;

} // namespace k2200::texts

namespace k2200 {

std::string InterfaceErrorToText(int32_t code) { return texts::InterfaceError.ByCode(code); }

// no program calls this: the program's texts come from InterfaceErrorToText; kept as its formatting form
void FormatInterfaceError(int32_t code, std::string& text) {
    text = texts::InterfaceError.ByCode(code);
}

std::string InterfaceErrorDefaultText(int32_t code) {
    // The registrations are in code order.
    const auto& entries = texts::InterfaceError.Entries();
    if (code >= 0 && static_cast<size_t>(code) < entries.size() && entries[code].defaultText)
        return entries[code].defaultText;
    return "Unknown error";
}

} // namespace k2200
