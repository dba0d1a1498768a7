#pragma once
// Texts of stored items: project items by their ids, names kept with their
// own code page, online points, and 8-bit texts from records.
#include <cstdint>
#include <string>

namespace k2200 {
class k2200_item;
}

namespace ui {

// What the texts need of an online point until the online unit defines its
// point record: the name with its code page and the OPC name (ANSI page).
struct OnlinePointView {
    std::string name;  // bytes in codePage
    int32_t codePage = 0;
    std::string opcName;  // bytes in the ANSI page
};

// "id: 3;prnt: 1;lvl: 2" (the level is the item's kind).
std::string ItemIdText(const k2200::k2200_item* item);
void FormatItemId(std::string& out, const k2200::k2200_item* item);
// The stored name in its code page (UTF-8 for 0; the ANSI page when the
// bytes do not convert in it).
std::string CodePageNameToText(const k2200::k2200_item* item);
void FormatCodePageName(std::string& out, const k2200::k2200_item* item);
std::string CodePageNameToText(const OnlinePointView* point);
void FormatCodePageName(std::string& out, const OnlinePointView* point);
// "name: <name>, opcname: <OPC name>".
std::string OpcItemText(const OnlinePointView& point);
// "undef" for null or empty, else the UTF-8 text.
std::string Utf8TextOrUndef(const char* text);
// The bytes in the code page as display text.
std::string StdStringToText(const std::string* text, int32_t codePage);
void FormatStdString(std::string& out, const std::string* text, int32_t codePage);
// Display text as UTF-8 bytes.
std::string TextToUtf8(const std::string& text);
void FormatUtf8(std::string& out, const std::string& text);

} // namespace ui
