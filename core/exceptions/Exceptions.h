#pragma once
// The core exception family (TextConversionError lives with the text
// conversions).
#include "core/exceptions/ChannelExceptions.h"
#include "core/exceptions/Exception.h"
#include "core/exceptions/ParamException.h"
#include "core/exceptions/Text.h"
