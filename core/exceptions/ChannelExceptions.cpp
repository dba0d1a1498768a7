/*
 * Looks up each message in the core texts when GetText is called, so the exceptions store no text.
 */
#include "core/exceptions/ChannelExceptions.h"

#include "core/texts/CoreTexts.h"

namespace k2200::Exceptions {

std::string ChannelsNotDifferent::GetText() const {
    return core_texts().ChannelsMustBeDifferent.Get();
}

std::string ChannelsNotOnSameBoard::GetText() const {
    return core_texts().ChannelsMustBeOnSameBoard.Get();
}

} // namespace k2200::Exceptions
