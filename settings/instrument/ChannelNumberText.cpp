#include "settings/instrument/ChannelNumberText.h"

#include <cstdio>

#include "settings/store/InstrumentGlobals.h"

namespace {

std::string channel_text(const uint8_t* channel, int width) {
    // No channel is "no value given" ("???"), not the missing-reading dash.
    if (!channel) return "???";
    const int number = int(*channel) + 4 * int(::InstrumentGlobals::Global().modulOffset) + 1;
    // A width beyond any channel number would only pad.
    const int w = width < 0 ? 0 : (width > 16 ? 16 : width);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", w, number);
    return text;
}

} // namespace

std::string ChannelNumberToText(const uint8_t* channel, int width) { return channel_text(channel, width); }

std::string DcChannelNumberToText(const uint8_t* channel, int width) { return channel_text(channel, width); }
