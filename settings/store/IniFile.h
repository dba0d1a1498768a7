#pragma once
// Single keys of a named INI file, read and written without keeping the file
// in memory: each call loads the file with the settings-file object
// (Tools::Config) and, for a write, saves it back at once. The multiplexer and
// temperature boards, the reset board, the calibration tests and the
// signal-source sections use them for files of their own.
//
// A read takes the stored text as a fixed-size buffer would (1024 characters
// for the string reads, 256 for the others: longer texts keep their first
// 1023 or 255 characters), then converts it by its form. A write returns
// whether the file was saved.
#include <cstdint>
#include <string>

// The text, or `defaultText` when the section or key is missing.
std::string ReadIniString(const std::string& section, const std::string& key, const std::string& defaultText,
                          const std::string& file);
// ReadIniString with an empty default: a missing key gives an empty text.
std::string ReadIniWString(const std::string& section, const std::string& key, const std::string& fallback,
                           const std::string& file);
bool WriteIniString(const std::string& section, const std::string& key, const std::string& text,
                    const std::string& file);

// The leading number of the text, or the default unless one was read.
int32_t ReadProfileInt(const std::string& section, const std::string& key, int32_t defaultValue,
                       const std::string& file);
// ReadProfileInt; a result below 0 or at or above n becomes 0.
int32_t ReadProfileIndex(const std::string& section, const std::string& key, int32_t defaultValue,
                         const std::string& file, int32_t n);
uint32_t ReadProfileHex(const std::string& section, const std::string& key, uint32_t defaultValue,
                        const std::string& file);
float ReadProfileFloat(const std::string& section, const std::string& key, float defaultValue,
                       const std::string& file);
double ReadProfileDouble(const std::string& section, const std::string& key, double defaultValue,
                         const std::string& file);
// "r;g;b" with each part 0-255, else the default.
uint32_t ReadProfileRgb(const std::string& section, const std::string& key, uint32_t defaultValue,
                        const std::string& file);
// "on"/"true" and "off"/"false" in any case; "1" and "0" are not recognised here.
bool ReadProfileBool(const std::string& section, const std::string& key, bool defaultValue,
                     const std::string& file);
// The text; an empty or missing one gives the default.
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& defaultText,
                              const std::string& file);
// A narrow (UTF-8) text for a buffer of `size` bytes: the stored text, or the
// default when it is empty, cut to size - 1 bytes without splitting a character.
std::string ReadProfileNarrow(const std::string& section, const std::string& key, size_t size,
                              const std::string& defaultText, const std::string& file);

bool WriteProfileInt(const std::string& section, const std::string& key, int32_t value, const std::string& file);
bool WriteProfileHex(const std::string& section, const std::string& key, uint32_t value, const std::string& file);
bool WriteProfileFloat(const std::string& section, const std::string& key, float value, const std::string& file);
// "%.32g", so that the value reads back exactly.
bool WriteProfileDouble(const std::string& section, const std::string& key, double value, const std::string& file);
bool WriteProfileRgb(const std::string& section, const std::string& key, uint32_t colour, const std::string& file);
// "on" or "off".
bool WriteProfileBool(const std::string& section, const std::string& key, bool value, const std::string& file);
bool WriteProfileNarrow(const std::string& section, const std::string& key, const std::string& text,
                        const std::string& file);

// The leading integer of the text (white space skipped, anything after the
// number ignored), or the default when there is none.
int32_t ParseIntOr(const std::string& text, int32_t defaultValue);
