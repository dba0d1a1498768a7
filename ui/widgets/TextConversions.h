#pragma once
// Conversions between texts and values for the typed key/value
// configurations. Texts are UTF-8; narrow ("ANSI") text is code page 1252.
// Every function writes a new value and leaves its input unchanged.
#include <string>

namespace ui {

// Read as a stream reads them: "1" true, "0" false; false when the text is
// no boolean (the value is then what the stream left).
bool ValueFromText(const std::string& text, bool& value);
// An integer; its low 8 bits are kept.
bool ValueFromText(const std::string& text, char& value);
void TextFromValue(std::string& text, bool value);
// The character itself.
void TextFromValue(std::string& text, char value);
// From code page 1252; a null or empty input gives an empty text.
void TextFromNarrow(std::string& text, const char* narrow);
// To code page 1252; characters it lacks become '?'.
void NarrowFromText(std::string& narrow, const std::string& text);
// Texts are UTF-8 already: both are plain copies.
void Utf8FromText(std::string& utf8, const std::string& text);
void TextFromUtf8(std::string& text, const std::string& utf8);
inline void CopyText(std::string& to, const std::string& from) { to = from; }
inline int MaxInt(int a, int b) { return a > b ? a : b; }

} // namespace ui
