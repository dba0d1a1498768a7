#pragma once
// Form data of a page: "name=value" pairs joined by "&", with "%hh" escapes
// (either case) and "+" for a blank.
#include <string>
#include <vector>

namespace ui {

// Splits the pairs in order (a pair without "=" has an empty value); a
// malformed escape stops with false; an empty last pair is dropped.
bool ParsePostData(const std::string& data, std::vector<std::string>& names, std::vector<std::string>& values);

} // namespace ui
