#pragma once
// Bad channel combinations of one channel group. They carry no parameter.
#include <string>

#include "core/exceptions/Exception.h"

namespace k2200::Exceptions {

class ChannelsNotDifferent : public Exception {
public:
    ChannelsNotDifferent() = default;
    std::string GetText() const override;
};

class ChannelsNotOnSameBoard : public Exception {
public:
    ChannelsNotOnSameBoard() = default;
    std::string GetText() const override;
};

} // namespace k2200::Exceptions
