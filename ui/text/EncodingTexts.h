#pragma once
// Crossings between display text (UTF-8 in memory) and 8-bit texts in a code
// page (files, JSON values, device protocols, the core's records). Here code
// page 0 means UTF-8; a text the asked page cannot convert falls back to the
// ANSI page, so old files written in it still read. Texts are read up to their
// first zero byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// True when the whole text converted; false leaves out unchanged.
bool ConvertMbToCString(std::string_view text, int codePage, std::string& out);
// Empty when the conversion failed.
std::string MbToCString(std::string_view text, int codePage);
std::string Utf8ToCString(std::string_view text);
bool ConvertCStringToMb(std::string_view text, int codePage, std::string& out);
std::string CStringToMb(std::string_view text, int codePage);
std::string CStringToUtf8(std::string_view text);
// The text as UTF-8 in a fixed buffer of a stored record: at most size - 1
// bytes and a terminating zero, cut after the last whole character, so a
// field never holds half a character. Nothing is written for size 0.
void CopyAsUtf8(std::string_view text, char* buffer, size_t size);
// A copy; null gives an empty text.
std::string ToCString(const char* text);
bool AssignToCString(const char* text, std::string& out);

} // namespace ui
