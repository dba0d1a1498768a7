/*
 * Composes one-line texts: a rejected parameter value becomes the name, a colon and the reason,
 * and a result code becomes a numbered error text. The four bound formatters differ only in the
 * Messages member they pass to limit_message; it is read at the call, so the current wording
 * applies.
 */
#include "ui/text/MessageTexts.h"

#include "core/text/Format.h"
#include "core/texts/MessagesSection.h"

namespace ui {

namespace {

using k2200::texts::Messages;

// The result is whole or empty: clearing out keeps a reused string from showing its previous
// message. "Gain", "must be less than" and "5" give "Gain: must be less than 5".
void limit_message(std::string& out, const std::string& name, const std::string& words, const std::string& limit) {
    if (name.empty() || limit.empty())
        out.clear();
    else
        out = name + ": " + words + " " + limit;
}

} // namespace

void FormatInvalidValueMessage(std::string& out, const std::string& name, const std::string&) {
    if (name.empty())
        out.clear();
    else
        out = name + ": " + Messages.InvalidValue;
}

void FormatMustBeGreaterMessage(std::string& out, const std::string& name, const std::string&,
                                const std::string& limit) {
    limit_message(out, name, Messages.MustBeGreater, limit);
}
void FormatMustBeGreaterOrEqMessage(std::string& out, const std::string& name, const std::string&,
                                    const std::string& limit) {
    limit_message(out, name, Messages.MustBeGreaterOrEq, limit);
}
void FormatMustBeLessMessage(std::string& out, const std::string& name, const std::string&,
                             const std::string& limit) {
    limit_message(out, name, Messages.MustBeLess, limit);
}
void FormatMustBeLessOrEqMessage(std::string& out, const std::string& name, const std::string&,
                                 const std::string& limit) {
    limit_message(out, name, Messages.MustBeLessOrEq, limit);
}

// no program calls this: no platform call here answers with an HRESULT
std::string HresultToText(int32_t hresult) {
    constexpr uint32_t kDispatchFirst = 0x80040200u, kDispatchLast = 0x8004FFFFu;
    // Codes with the top bit set are negative as int32_t, so the range is tested unsigned:
    // 0x80040201 gives "IDispatch error #1".
    const uint32_t code = uint32_t(hresult);
    // Dispatch code 0 means "no dispatch code" and takes the general form.
    if (code > kDispatchFirst && code <= kDispatchLast)
        return k2200::format("IDispatch error #%u", code - kDispatchFirst);
    return k2200::format("Unknown error 0x%X", code);
}

} // namespace ui
