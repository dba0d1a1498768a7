#include "ui/text/ItemTexts.h"

#include <cstring>

#include "core/records/ProjectItem.h"
#include "core/text/Format.h"
#include "core/texts/MeasDlgSection.h"
#include "platform/Encoding.h"
#include "ui/text/EncodingTexts.h"
#include "ui/text/NumberFormat.h"

namespace ui {

namespace {

std::string item_name(const k2200::k2200_item& item) {
    return std::string(item.name, strnlen(item.name, k2200::k2200_item::kNameSize));
}

} // namespace

void FormatItemId(std::string& out, const k2200::k2200_item* item) {
    out = item ? k2200::format("id: %u;prnt: %u;lvl: %u", item->id, item->parentId, item->Kind())
               : std::string(NoValueText);
}
std::string ItemIdText(const k2200::k2200_item* item) { return NewText(FormatItemId, item); }

void FormatCodePageName(std::string& out, const k2200::k2200_item* item) {
    out = item ? MbToCString(item_name(*item), int(item->codePage)) : std::string(NoValueText);
}
std::string CodePageNameToText(const k2200::k2200_item* item) {
    std::string out;
    FormatCodePageName(out, item);
    return out;
}

void FormatCodePageName(std::string& out, const OnlinePointView* point) {
    out = point ? MbToCString(point->name, point->codePage) : std::string(NoValueText);
}
std::string CodePageNameToText(const OnlinePointView* point) {
    std::string out;
    FormatCodePageName(out, point);
    return out;
}

// no program calls this: the online unit writes the same log text itself (it has no window code)
std::string OpcItemText(const OnlinePointView& point) {
    return "name: " + CodePageNameToText(&point) + ", opcname: " + MbToCString(point.opcName, plat::kAnsiCodePage);
}

// no program calls this: no screen shows an 8-bit item text
std::string Utf8TextOrUndef(const char* text) {
    if (!text || !*text) return k2200::texts::MeasDlg.Undef;
    return Utf8ToCString(text);
}

void FormatStdString(std::string& out, const std::string* text, int32_t codePage) {
    out = text ? MbToCString(*text, codePage) : std::string(NoValueText);
}
// no program calls this: the texts are UTF-8 strings already
std::string StdStringToText(const std::string* text, int32_t codePage) {
    return NewText(FormatStdString, text, codePage);
}

void FormatUtf8(std::string& out, const std::string& text) { out = CStringToUtf8(text); }
std::string TextToUtf8(const std::string& text) { return CStringToUtf8(text); }

} // namespace ui
