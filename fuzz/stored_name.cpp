// Names read from stored records and devices (project items, online points,
// sensors) in the code page they were stored with, and the changes the
// display makes to them. Whatever the bytes and the page, the display text is
// valid UTF-8; a name that is valid stays valid through case changes,
// character replacement and direction letters, which count characters, never
// bytes.
#include <cstdint>
#include <string>

#include "core/records/ProjectItem.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Encoding.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/EncodingTexts.h"
#include "ui/text/ItemTexts.h"
#include "ui/text/TextUtils.h"

namespace {

void expect_utf8(const std::string& text, const char* what) {
    if (!plat::is_valid_utf8(text)) fuzz::fail(what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size == 0) return 0;
    // The first byte picks the stored page and a character count.
    static const int32_t pages[] = {0, 65001, 1252, 1250, 1251, 437, 932, 12345};
    const int32_t page = pages[data[0] % 8];
    const int n = data[0] >> 3;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    k2200::k2200_item item;
    item.SetName(bytes, uint32_t(page));
    expect_utf8(ui::CodePageNameToText(&item), "an item name is not UTF-8");
    const ui::OnlinePointView point{bytes, page, bytes};
    expect_utf8(ui::OpcItemText(point), "an online point's text is not UTF-8");
    expect_utf8(ui::StdStringToText(&bytes, page), "a stored text is not UTF-8");
    expect_utf8(ui::Utf8TextOrUndef(bytes.c_str()), "a UTF-8 text or undef is not UTF-8");

    const std::string name = ui::Utf8ToCString(bytes);
    if (!plat::is_valid_utf8(name)) return 0;
    for (int32_t direction = 0; direction < 7; ++direction) {
        const std::string withDirection = ui::ChannelDirectionName(name, direction);
        expect_utf8(withDirection, "a channel name with its direction is not UTF-8");
        if (withDirection.compare(0, name.size(), name) != 0) fuzz::fail("the direction changed the name");
    }
    std::string upper(name), lower(name), replaced(name);
    ui::MakeUpperLeft(upper, n);
    ui::MakeLowerLeft(lower, n);
    ui::ReplaceFirstChar(replaced, U'\u00e9', U'\u20ac');
    expect_utf8(upper, "an upper-case change cut a character");
    expect_utf8(lower, "a lower-case change cut a character");
    expect_utf8(replaced, "a character replacement cut a character");
    return 0;
}
