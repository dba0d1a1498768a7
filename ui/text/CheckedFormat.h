#pragma once
// The checked formatter lives in the core, so the processing layer formats its
// section messages the same way; the converters use it under their own names.
#include "core/texts/CheckedFormat.h"

namespace ui {
using k2200::FirstCodePoints;
using k2200::FormatChecked;
using k2200::FormatCheckedArgs;
using k2200::FormatFitsArgs;
using k2200::FormatText;
using k2200::SectionDefault;
using k2200::TextArg;
} // namespace ui
