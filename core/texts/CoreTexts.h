#pragma once
// The core library's own user-visible words. The core knows no text sections:
// section "Messages" registers these records under the keys of the same names
// and binds them to its members, so they show the active language.
//
// Built on first use, so a section constructor (or any start-up code) can
// reach them whatever the order of static initialisation.
#include "core/texts/TrText.h"

namespace k2200 {

struct CoreTexts {
    // Parameter checks and exception messages.
    TrText UnknownConstrain{"unknown constrain"};
    TrText IncompatibleValue{"incompatible value"};
    TrText InvalidValue{"invalid value"};
    TrText InvalidText{"invalid text"};
    TrText MustBeGreater{"must be greater than"};
    TrText MustBeLess{"must be less than"};
    TrText MustBeGreaterOrEq{"must be greater or equal to"};
    TrText MustBeLessOrEq{"must be less or equal to"};
    TrText MustBeNotEq{"must not be equal to"};
    TrText ChannelsMustBeDifferent{"Channels must be different"};
    TrText ChannelsMustBeOnSameBoard{"Channels must be on same board"};
    // Recorder checks: no channel enabled.
    TrText RecordAllChannelsOff{"All Channels Off"};

    // Value texts of the parameters and their choice lists. The texts
    // subsystem's sections register them (keys equal to the English words
    // where the section has no other key); until then they show English.
    TrText User{"user"};
    TrText Undef{"undef"};
    TrText On{"on"};
    TrText Off{"off"};
    TrText Yes{"yes"};
    TrText No{"no"};
    TrText ByFmax{"by fmax"};
    TrText FminNone{"none"};
    TrText Octave{"octave"};
    TrText Decade{"decade"};
    TrText Minutes{"minutes"};
    TrText Seconds{"seconds"};
    TrText RequiredLengthShortened{"Required length shortened!"};
    // Parameter captions without a key of their own.
    TrText Autocorrelation{"Autocorrelation"};
    TrText SeverityType{"Severity Type"};
    // Written before the serial number of a sensor that belongs to a measuring
    // device. Not registered by "Messages": the section that owns it binds it.
    TrText Wired{"wired"};
};

CoreTexts& core_texts();

} // namespace k2200
