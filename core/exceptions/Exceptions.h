#pragma once
// The core exception family.
#include "core/exceptions/ChannelExceptions.h"
#include "core/exceptions/Exception.h"
#include "core/exceptions/ParamException.h"
#include "core/exceptions/Text.h"
#include "core/exceptions/TextConversionError.h"
