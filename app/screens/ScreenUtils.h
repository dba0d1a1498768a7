#pragma once
// Small services the screens share: free names for new projects and files,
// and the version numbers that update packages carry in their names.
#include <string>
#include <vector>

namespace screens {

// base + "01", "02", ... (two digits at least): the first name that does not
// exist in the folder; empty when base cannot be one file name or no free
// name was found.
std::string MakeUniqueName(const std::string& folder, const std::string& base);

// The run of decimal digits after the first "_" (the first digit at or after
// it), cut into pieces of two characters from its start, each read as one
// number: "_02857" gives 2, 85, 7. Empty without "_" or without a digit.
std::vector<unsigned> ParseNameVersion(const std::string& name);
// ParseNameVersion(name) equals the numbers (same length).
bool NameVersionEquals(const std::string& name, const std::vector<unsigned>& version);

} // namespace screens
