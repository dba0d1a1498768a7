#pragma once
// One-line messages: why a parameter value was rejected, and the text of a
// COM-style result code. (The texts of the shared result codes are
// k2200::InterfaceErrorToText, core/texts/InterfaceErrorSection.h.)
#include <cstdint>
#include <string>

namespace ui {

// "<name>: invalid value"; empty without a name. The value text is not part
// of the message.
void FormatInvalidValueMessage(std::string& out, const std::string& name, const std::string& value);
// "<name>: must be greater than <limit>" and the like; empty without a name
// or without a limit, never half a message.
void FormatMustBeGreaterMessage(std::string& out, const std::string& name, const std::string& value,
                                const std::string& limit);
void FormatMustBeGreaterOrEqMessage(std::string& out, const std::string& name, const std::string& value,
                                    const std::string& limit);
void FormatMustBeLessMessage(std::string& out, const std::string& name, const std::string& value,
                             const std::string& limit);
void FormatMustBeLessOrEqMessage(std::string& out, const std::string& name, const std::string& value,
                                 const std::string& limit);

// There are no system message texts for these codes here: a code of the
// dispatch range (above 0x80040200 up to 0x8004FFFF) gives "IDispatch error
// #<code - 0x80040200>", any other "Unknown error 0x<hex>".
std::string HresultToText(int32_t hresult);

} // namespace ui
