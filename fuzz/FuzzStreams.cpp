/*
 * Cuts a raw input into parts and turns one part into a byte stream handed out in limited pieces.
 * The constructor expands the whole script into one buffer, so Take only copies from it and moves
 * a position forward. Script writes the four-byte header that the constructor decodes, and the two
 * must change together.
 */
#include "fuzz/FuzzStreams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fuzz {

std::vector<std::string_view> split_parts(const uint8_t* data, size_t size, size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    // Stops one part short, so the last keeps further separators: with count 2, "a\n@@\nb\n@@\nc"
    // gives "a" and "b\n@@\nc". The parts are views into data, which must outlive them.
    while (parts.size() + 1 < count) {
        const size_t at = rest.find(kPartSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kPartSeparator.size());
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

std::string join_parts(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += kPartSeparator;
        out += parts[i];
    }
    return out;
}

ScriptedStream::ScriptedStream(std::string_view script, size_t maxBytes) {
    if (script.size() < 4) return;
    const auto* s = reinterpret_cast<const uint8_t*>(script.data());
    const size_t repeat = s[0];
    cut_ = s[1] * kCutUnit;
    // A length beyond the script is clamped and leaves no body: a 10-byte script claiming 300 gets
    // a prefix of 6.
    const size_t prefix = std::min<size_t>(s[2] | (size_t{s[3]} << 8), script.size() - 4);
    const uint8_t* body = s + 4 + prefix;
    const size_t bodySize = script.size() - 4 - prefix;
    bytes_.assign(s + 4, s + 4 + std::min(prefix, maxBytes));
    // The last copy is cut to fit: with a 3-byte prefix, a 4-byte body and maxBytes 9, the rounds
    // add 4, then 2.
    for (size_t r = 0; r < repeat && bodySize > 0 && bytes_.size() < maxBytes; ++r)
        bytes_.insert(bytes_.end(), body, body + std::min(bodySize, maxBytes - bytes_.size()));
}

std::string ScriptedStream::Script(uint8_t repeat, uint8_t cut, const std::vector<uint8_t>& prefix,
                                   const std::vector<uint8_t>& body) {
    // The prefix's length has two bytes.
    if (prefix.size() > 0xffff) std::abort();
    std::string out;
    out += static_cast<char>(repeat);
    out += static_cast<char>(cut);
    out += static_cast<char>(prefix.size() & 0xff);
    out += static_cast<char>((prefix.size() >> 8) & 0xff);
    out.append(prefix.begin(), prefix.end());
    out.append(body.begin(), body.end());
    return out;
}

uint32_t ScriptedStream::Take(uint8_t* out, uint32_t n) {
    size_t give = std::min<size_t>(n, Left());
    if (cut_ != 0) give = std::min(give, cut_);
    if (give) std::memcpy(out, bytes_.data() + pos_, give);
    pos_ += give;
    return static_cast<uint32_t>(give);
}

} // namespace fuzz
