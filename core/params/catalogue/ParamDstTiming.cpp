/*
 * Converts timing values between what is stored and what the user reads or types, and rejects
 * those out of range. Durations are held in minutes and pass through VariableTimeUnit in both
 * directions, so caption, text and parsing follow the one remembered unit. The record length also
 * asks a space function, once for its note and again in a listener that cuts a value that is too
 * long. The window kind hands out shift and length parameters bound into its own record, and these
 * take their limits from the record duration.
 */
#include "core/params/catalogue/ParamDstTiming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/exceptions/Text.h"
#include "core/params/Choices.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/text/UnitCaption.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

namespace {

// A list without preset values, shared by the window times and the trigger level.
template <class T>
ChoiceList user_only() {
    return MakeChoices(std::vector<T>{}, true);
}

// Recording space per minute.
constexpr int64_t kBytesPerMinute = 600000000;
// 60 s of 10,000,000 ticks. It equals the byte constant in number but not in unit, so the two must
// stay separate.
constexpr int64_t kTicksPerMinute = 600000000;  // 100-ns ticks

// The longest recording the space allows, in whole minutes: the space at the
// fixed rate above, or less where the recording's own rate fills it sooner.
// A negative report (a failed query) counts as no space. The length is held
// to it.
int64_t longest_minutes(const RecordSpace& space) {
    // Whole minutes, rounded down: 3,000,000,000 free bytes give 5, and 599,999,999 give 0.
    const int64_t minutes = std::max<int64_t>(space.freeBytes, 0) / kBytesPerMinute;
    // A time of 0 or less sets no limit of its own. With 5 minutes from the bytes and a time of
    // 1,800,000,000 ticks (3 minutes) the result is 3.
    return space.time > 0 ? std::min(minutes, space.time / kTicksPerMinute) : minutes;
}

} // namespace

// ---- durations ----

std::string ParamDstDuration::GetCaption() const {
    return GetShortCaption() + " [" + VariableTimeUnit(TimeUnit()).GetText() + "]";
}
std::string ParamDstDuration::GetCaptionFor(const Variable& context) const {
    // A context that is no time unit falls back to the caption in the remembered unit.
    if (const auto* unit = dynamic_cast<const VariableTimeUnit*>(&context))
        return GetShortCaption() + " [" + unit->GetText() + "]";
    return GetCaption();
}
void ParamDstDuration::SetTextFor(const std::string& text, const Variable& context) {
    // The unit has to be stored before SetText, because ParseValue reads the text in the
    // remembered unit: "90" entered with seconds becomes 1.5 minutes. Without a place to remember
    // the unit, the text is read as minutes.
    if (const auto* unit = dynamic_cast<const VariableTimeUnit*>(&context); unit && timeUnit_)
        *timeUnit_ = unit->GetUnit();
    SetText(text);
}
std::string ParamDstDuration::FormatValue(const float& value) const {
    // The stored value stays in minutes; 1.5 reads as 90 when the unit is seconds.
    return GetNumberFormat().Format(VariableTimeUnit(TimeUnit()).FromMinutes(value));
}
float ParamDstDuration::ParseValue(const std::string& text) const {
    return VariableTimeUnit(TimeUnit()).ToMinutes(ParseNumber(text));
}
ChoiceList ParamDstDuration::GetChoices() const {
    ChoiceList list = MakeChoices(std::vector<float>{GetDefault()}, false);
    // The units travel in the same list as the default value; GetCaptionFor and SetTextFor
    // recognise them by their type.
    list.push_back(std::make_shared<const VariableTimeUnit>(VariableTimeUnit::kMinutes));
    list.push_back(std::make_shared<const VariableTimeUnit>(VariableTimeUnit::kSeconds));
    return list;
}

ParamDstRecordLength::ParamDstRecordLength(float* bound, const NumberFormat& format, int32_t* timeUnit,
                                           SpaceFunction space)
    : ParamDstDuration(bound, format, timeUnit), space_(std::move(space)) {
    // A hook on the parameter itself: it lives exactly as long as its owner.
    AddListener([this](const float& length, const float&) {
        if (!space_) return;
        const float longest = float(longest_minutes(space_()));
        // A length equal to the limit passes. That also ends a nested call caused by the SetValue
        // below, which arrives with the limit itself. The negated comparison lets a NaN through to
        // here without cutting it.
        if (!(length > longest)) return;
        // The shortened value is stored before the throw, so the exception reports a change
        // already made and does not undo it.
        SetValue(longest);
        throw Exceptions::Text(core_texts().RequiredLengthShortened.Get(), 0);
    });
}
std::string ParamDstRecordLength::GetNote() const {
    // Without a space function there is nothing to report, and the note is empty.
    if (!space_) return {};
    const RecordSpace space = space_();
    // Decimal megabytes, rounded down; a negative report shows as 0.
    const int64_t megabytes = std::max<int64_t>(space.freeBytes, 0) / 1000000;
    // The time the free bytes give at the recording's own rate, to the second.
    const int64_t seconds = std::max<int64_t>(space.time, 0) / 10000000;
    // Hours are padded to two digits, minutes and seconds are not: 37,250,000,000 ticks are 3725 s
    // and read "01:2:5". From 100 hours on the number simply grows wider.
    const int64_t hours = seconds / 3600;
    std::string h = std::to_string(hours);
    if (h.size() < 2) h.insert(0, 2 - h.size(), '0');
    return catalogue_texts().AvailableSpace.Get() + ": " + std::to_string(megabytes) + " MB / " + h + ":" +
           std::to_string(seconds % 3600 / 60) + ":" + std::to_string(seconds % 60);
}
std::string ParamDstRecordLength::GetShortCaption() const { return catalogue_texts().RecordLength.Get(); }
std::string ParamDstRecordLength::GetCaption() const {
    // At 0 the value reads as a word, so a unit behind the caption would have nothing to refer to.
    return Value() == 0.0f ? GetShortCaption() : ParamDstDuration::GetCaption();
}
std::string ParamDstRecordLength::FormatValue(const float& value) const {
    if (value == 0.0f) return ValueWord(catalogue_texts().RequiredTimeManuallyStopped);
    return ParamDstDuration::FormatValue(value);
}
float ParamDstRecordLength::ParseValue(const std::string& text) const {
    // The word is tested first, since the base method would hand it to the number parser.
    if (catalogue_texts().RequiredTimeManuallyStopped.Matches(text)) return 0.0f;
    return ParamDstDuration::ParseValue(text);
}
void ParamDstRecordLength::CheckValue(const float& value) const {
    // The limit is formatted by the base class, because this class's own FormatValue would turn 0
    // into the "manually stopped" word. The negated comparison also rejects NaN.
    if (!(value >= 0.0f)) throw Exceptions::MustBeGreaterOrEq(this, ParamDstDuration::FormatValue(0.0f));
}

std::string ParamDstPretrig::GetShortCaption() const {
    // The unit is taken off the text here, as GetCaption of the base class adds the chosen one in
    // brackets.
    return label_without_unit(catalogue_texts().Pretrig.Get());
}
void ParamDstPretrig::CheckValue(const float& value) const {
    if (!(value >= 0.0f)) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(0.0f));
    // The limit is 10 minutes whatever unit is shown; with seconds chosen the message names 600.
    if (!(value <= 10.0f)) throw Exceptions::MustBeLessOrEq(this, FormatValue(10.0f));
}

// ---- window times ----

std::string ParamDstLength::GetCaption() const { return catalogue_texts().WinLength.Get() + " [ms]"; }
// Seconds times 100 is a tenth of the record in milliseconds: a 2 s record gives 200 ms.
float ParamDstLength::GetDefault() const { return duration_ ? float(duration_() * 100.0) : 10.0f; }
void ParamDstLength::CheckValue(const float& value) const {
    // Without a record duration no limit is known, and even 0 or a negative length passes.
    if (!duration_) return;
    const float record = float(duration_() * 1000.0);
    if (!(value > 0.0f)) throw Exceptions::MustBeGreater(this, FormatValue(0.0f));
    // Strictly less: for a 2 s record 1999 ms passes and 2000 ms does not.
    if (!(value < record)) throw Exceptions::MustBeLess(this, FormatValue(record));
}
ChoiceList ParamDstLength::GetChoices() const { return user_only<float>(); }

std::string ParamDstShift::GetCaption() const { return catalogue_texts().WinShift.Get() + " [ms]"; }
void ParamDstShift::CheckValue(const float& value) const {
    if (!duration_) return;
    const float record = float(duration_() * 1000.0);
    // Both ends are excluded, so a 2 s record takes shifts between -2000 and 2000 ms, and 0 fits
    // as long as the record has a length.
    if (!(value > -record)) throw Exceptions::MustBeGreater(this, FormatValue(-record));
    if (!(value < record)) throw Exceptions::MustBeLess(this, FormatValue(record));
}
ChoiceList ParamDstShift::GetChoices() const { return user_only<float>(); }

// ---- levels ----

std::string ParamDstTrigLevel::GetCaption() const {
    return catalogue_texts().TresholdLevel.Get() + " [" + unit_.ToText() + "]";
}
void ParamDstTrigLevel::CheckValue(const float& value) const {
    // Just the exact 0 is refused here; a negative level passes this check.
    if (value == 0.0f) throw Exceptions::InvalidValue(this);
}
ChoiceList ParamDstTrigLevel::GetChoices() const { return user_only<float>(); }

std::string ParamDstTreshold::GetCaption() const {
    return label_with_unit(catalogue_texts().Threshold.Get(), GetUnitText());
}
// Infinity stands for no threshold, since no finite reading exceeds it.
float ParamDstTreshold::GetDefault() const { return std::numeric_limits<float>::infinity(); }
ChoiceList ParamDstTreshold::GetChoices() const { return MakeChoices(std::vector<float>{0.0f}, true); }

// ---- window ----

std::string ParamDstWindow::GetCaption() const { return catalogue_texts().Win.Get(); }
// GetTexts lists its texts in this same order, entry for entry. A window added or moved in one
// list must be added or moved in the other.
std::vector<SpecWindows> ParamDstWindow::GetAllowed() const {
    return {WinHanning, WinRectangular, WinTransient, WinExponential, WinFlatTop};
}
std::vector<const TrText*> ParamDstWindow::GetTexts() const {
    const CatalogueTexts& t = catalogue_texts();
    return {&t.WinHanning, &t.WinRectangular, &t.WinTransient, &t.WinExponential, &t.WinFlatTop};
}
ParamList ParamDstWindow::GetSubParams() const {
    // The sub-parameters are made anew at each call but point into the same window record, so a
    // value set through them outlives them. The record itself must outlive them all.
    if (!window_->HasTimeParams()) return {};
    return {std::make_shared<ParamDstShift>(&window_->shift, format_, duration_),
            std::make_shared<ParamDstLength>(&window_->length, format_, duration_)};
}

} // namespace k2200
