/*
 * Supplies captions, limits, choices and text conversion for the integer parameters of the
 * catalogue. Captions are fetched from the shared texts on each call, and the duration and band
 * captions also depend on current values. The limit checks throw on the first limit broken and
 * pass the limit through FormatValue, so that a message shows it in the parameter's own notation,
 * such as a group letter or a time. Parsing failures of groups and durations are turned into
 * InvalidText, which names the parameter concerned.
 */
#include "core/params/catalogue/ParamDstCounts.h"

#include <stdexcept>

#include "core/exceptions/TextConversionError.h"
#include "core/params/Choices.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/text/UnitCaption.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

namespace {

// An empty list with the flag set: nothing is suggested and the user types the number.
ChoiceList user_only() { return MakeChoices(std::vector<uint32_t>{}, true); }

} // namespace

std::string ParamDstHits::GetCaption() const { return catalogue_texts().Hits.Get(); }
// Since 0 and 1 both read "1", the text alone cannot tell the two stored values apart.
std::string ParamDstHits::FormatValue(const uint32_t& value) const {
    // No hit counted yet still reads as the first one.
    return value == 0 ? std::string("1") : ParamDstUInt32Common::FormatValue(value);
}
// The limit is exclusive: 999 passes and 1000 throws. 0 passes too, as FormatValue has a text for
// it.
void ParamDstHits::CheckValue(const uint32_t& value) const {
    if (value >= 1000) throw Exceptions::MustBeLess(this, FormatValue(1000));
}
ChoiceList ParamDstHits::GetChoices() const { return user_only(); }

// Shared by the machine and machine part identities; 0, their default, is the one ready-made
// choice.
ChoiceList ParamDstIdentity::GetChoices() const { return MakeChoices(std::vector<uint32_t>{0}, true); }

std::string ParamDstMachineId::GetCaption() const { return catalogue_texts().MachineId.Get(); }

std::string ParamDstMachinePartId::GetCaption() const { return catalogue_texts().MachinePartId.Get(); }

std::string ParamDstSourceId::GetCaption() const { return catalogue_texts().SourceID.Get(); }
ChoiceList ParamDstSourceId::GetChoices() const { return user_only(); }

std::string ParamDstNumChannels::GetCaption() const { return catalogue_texts().NumberOfChannels.Get(); }
void ParamDstNumChannels::CheckValue(const uint32_t& value) const {
    if (value > maxCount_) throw Exceptions::MustBeLessOrEq(this, FormatValue(maxCount_));
}
ChoiceList ParamDstNumChannels::GetChoices() const { return MakeRangeChoices<uint32_t>(1, maxCount_); }

std::string ParamDstGroup::GetCaption() const { return catalogue_texts().Group.Get(); }
// The limit itself is a valid group. With maxGroup_ 2 the values 0, 1 and 2 pass, and a 3 is
// refused with a message that gives the limit as a letter.
void ParamDstGroup::CheckValue(const uint32_t& value) const {
    if (value > maxGroup_) throw Exceptions::MustBeLessOrEq(this, FormatValue(maxGroup_));
}
std::string ParamDstGroup::FormatValue(const uint32_t& value) const { return index_to_letter(value); }
uint32_t ParamDstGroup::ParseValue(const std::string& text) const {
    // A number as older settings files hold it; otherwise the letter as shown.
    // (Digits are letters of groups 239-248 too, far beyond any instrument.)
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') return ParamDstUInt32Common::ParseValue(text);
    // An empty text also comes here, because the digit test above skips it before reading its
    // first character. Only std::invalid_argument is translated; other exceptions pass through
    // unchanged.
    try {
        return letter_to_index(text);
    } catch (const std::invalid_argument&) {
        throw Exceptions::InvalidText(this);
    }
}
ChoiceList ParamDstGroup::GetChoices() const { return MakeRangeChoices<uint32_t>(0, maxGroup_); }

// Zero has a test of its own so that the message can name the lower limit. The harmonic, sideband
// and periodic counts inherit both limits.
void ParamDstCursorLines::CheckValue(const uint32_t& value) const {
    if (value == 0) throw Exceptions::MustBeGreater(this, FormatValue(0));
    if (value > 1000) throw Exceptions::MustBeLessOrEq(this, FormatValue(1000));
}
ChoiceList ParamDstCursorLines::GetChoices() const { return user_only(); }
std::string ParamDstHarmonicLines::GetCaption() const { return catalogue_texts().HarmonicLines.Get(); }
std::string ParamDstSidebandLines::GetCaption() const { return catalogue_texts().SidebandLines.Get(); }
std::string ParamDstPeriodicLines::GetCaption() const { return catalogue_texts().PeriodicLines.Get(); }

std::string ParamDstTime::GetCaption() const {
    return label_with_unit(catalogue_texts().EqLevelTime.Get(), core_texts().Seconds.Get());
}
// The value is signed, so negative numbers are caught by the first test. The upper limit is
// exclusive, which makes 99999 the largest time.
void ParamDstTime::CheckValue(const int32_t& value) const {
    if (value < 1) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(1));
    if (value >= 100000) throw Exceptions::MustBeLess(this, FormatValue(100000));
}
ChoiceList ParamDstTime::GetChoices() const { return MakeChoices(std::vector<int32_t>{}, true); }

std::string ParamDstBandsPerInterval::GetCaption() const {
    const CatalogueTexts& t = catalogue_texts();
    // A missing interval counts as 0, which is neither octave (2) nor decade (10), and so leads to
    // the general caption. The pointer is followed on each call, so the interval it points to must
    // outlive this parameter.
    const int32_t interval = interval_ ? static_cast<int32_t>(*interval_) : 0;
    if (interval == static_cast<int32_t>(DensityInterval::Octave)) return t.BandsPerOctave.Get();
    if (interval == static_cast<int32_t>(DensityInterval::Decade)) return t.BandsPerDecade.Get();
    return t.BandsPerInterval.Get();
}
void ParamDstBandsPerInterval::CheckValue(const uint32_t& value) const {
    if (value < 1) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(1));
    if (value > 1000) throw Exceptions::MustBeLessOrEq(this, FormatValue(1000));
}
ChoiceList ParamDstBandsPerInterval::GetChoices() const { return user_only(); }

std::string ParamDstDurationSeconds::GetCaption() const {
    const CatalogueTexts& t = catalogue_texts();
    const std::string& h = t.HourShortcut.Get();
    const std::string& m = t.MinuteShortcut.Get();
    std::string hint = h + h + ":" + m + m;
    // 5400 is 90 whole minutes and gives "[hh:mm]"; 5430 leaves 30 seconds and gives "[hh:mm:ss]".
    // The caption can therefore change with the value and has to be fetched again after an edit.
    if (Value() % 60 != 0) hint += ":" + t.SecondShortcut.Get() + t.SecondShortcut.Get();
    return t.Duration.Get() + " [" + hint + "]";
}
std::string ParamDstDurationSeconds::FormatValue(const uint32_t& value) const { return seconds_to_hms(value); }
uint32_t ParamDstDurationSeconds::ParseValue(const std::string& text) const {
    // Only a TextConversionError becomes InvalidText. The limits are not tested here but in
    // CheckValue, so a readable time of 5 seconds parses and is refused there.
    try {
        return hms_to_seconds(text);
    } catch (const Exceptions::TextConversionError&) {
        throw Exceptions::InvalidText(this);
    }
}
// Both limits are inclusive; 3600000 seconds are 1000 hours.
void ParamDstDurationSeconds::CheckValue(const uint32_t& value) const {
    if (value < 10) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(10));
    if (value > 3600000) throw Exceptions::MustBeLessOrEq(this, FormatValue(3600000));
}
ChoiceList ParamDstDurationSeconds::GetChoices() const {
    // Offers 1, 3 and 6 hours, plus a typed duration.
    return MakeChoices(std::vector<uint32_t>{3600, 10800, 21600}, true);
}

} // namespace k2200
