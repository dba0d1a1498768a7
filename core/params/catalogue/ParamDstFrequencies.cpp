/*
 * Implements the frequency limits, ranges and sampling frequency of a measurement, all held as
 * float values in Hz and shown in a display unit. Zero is a special value: a filter limit reads it
 * as "none", the sampling frequency as "by fmax". A new value is checked against a list of
 * standard values or, with free entry, against a lowest and a highest limit. Linked parameters
 * also watch each other: an upper limit adds a validator to its lower limit, and the sampling
 * frequency both listens to fmax and may lower it. Those callbacks capture a raw pointer, so the
 * ones placed on another parameter carry a lifetime token.
 */
#include "core/params/catalogue/ParamDstFrequencies.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/numeric/SamplingTables.h"
#include "core/params/Choices.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/params/catalogue/ParamDstUnits.h"
#include "core/text/NumberText.h"
#include "core/units/UnitConversion.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

namespace {

// These lists serve both as the choices and as the accepted values when free entry is off. A
// leading 0 makes "none" one of the listed choices.
const std::vector<float> kHighpass = {0, 1, 2, 10};
const std::vector<float> kHighpassEnv = {500, 5000};
const std::vector<float> kHighpassTolm = {500};
const std::vector<float> kHighpassVfd = {0, 500};
const std::vector<float> kAccFmin = {500, 5000};
const std::vector<float> kVelFmin = {1, 2, 10};

const std::vector<float> kLowpass = {0, 90000, 25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25};
const std::vector<float> kLowpassEnv = {90000, 25600, 16000, 12800, 6400, 3200, 1600};
const std::vector<float> kLowpassVfd = {0, 25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25};
const std::vector<float> kRange = {90000, 25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
const std::vector<float> kRangeEnv = {6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
// Each list runs from high to low and must not be empty, because
// ParamDstLowpassOrdSpec::GetHighLimit takes the first entry as the upper limit: 3200 for key 0,
// 6400 for key 1 and 90000 for key 2.
const std::map<int32_t, std::vector<float>> kOrdSpecLists = {
    {0, {3200, 1600, 1000, 800, 400, 200, 100, 50, 25}},
    {1, {6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25}},
    {2, {90000, 25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25}},
};

// The descending order is relied on by FollowFmax, which keeps the last entry that is still high
// enough. The final 0 means that the rate is derived from fmax.
const std::vector<float> kFs = {196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64, 0};

// Fix of a range: the table's fmax at or above the value when that is valid,
// else the default.
template <class P>
float nearest_range(const P& param, float value) {
    // Zero gives no frequency to search from, so it goes straight to the default.
    if (value == 0.0f) return param.GetDefault();
    float fmax = 0.0f;
    uint32_t fs = 0;
    // The lookup fills both numbers of the table row, but only fmax is used here. When it finds no
    // row, fmax must not be used and the default is returned.
    if (!fs_fmax_pair_for_fmax(&value, fmax, fs)) return param.GetDefault();
    // A value from the common table need not suit this parameter: kRangeEnv stops at 6400 while
    // kRange goes up to 90000. The result is therefore tested before it is returned.
    return param.IsValidValue(fmax) ? fmax : param.GetDefault();
}

} // namespace

std::string ParamDstFilterFreq::FormatValue(const float& value) const {
    // With zeroIsNumber_ set, 0 is formatted as a plain number like any other value; otherwise it
    // becomes the word for "none".
    if (value != 0.0f || zeroIsNumber_) return ParamDstFreqTempl<float>::FormatValue(value);
    return ValueWord(core_texts().FminNone);
}

float ParamDstFilterFreq::ParseValue(const std::string& text) const {
    // The word is recognised whatever zeroIsNumber_ says, so a displayed "none" can be entered
    // again. Whether 0 is acceptable is decided later by CheckValue.
    if (core_texts().FminNone.Matches(text)) return 0.0f;
    return ParamDstFreqTempl<float>::ParseValue(text);
}

std::string ParamDstFilterFreq::GetStoredText() const {
    // An empty hertzKey_ keeps the base class's stored form. Otherwise the raw value in Hz is
    // written, free of display unit and number format. SetStoredText must branch on the same
    // condition or the two would not match.
    if (hertzKey_.empty()) return ParamDstFreqTempl<float>::GetStoredText();
    // The shortest text that reads back as the same float.
    char text[32];
    // The shortest form of a float needs at most about 15 characters, so 32 are enough and the
    // error code is not examined. to_chars writes no terminating zero, hence the string is built
    // from the end pointer.
    const auto end = std::to_chars(text, text + sizeof text, Value()).ptr;
    return std::string(text, end);
}

void ParamDstFilterFreq::SetStoredText(const std::string& text) {
    if (hertzKey_.empty()) return ParamDstFreqTempl<float>::SetStoredText(text);
    double hz = 0.0;
    // The text is read as a double, so a number such as 1e39 parses correctly yet does not fit a
    // float. It is refused here because converting it would be undefined. Both failures are
    // reported as invalid text.
    if (!text_to_finite_double(text, hz) || std::fabs(hz) > double(std::numeric_limits<float>::max()))
        throw Exceptions::InvalidText(this);
    // Stored without applying the display scaling, since the text is already in Hz.
    SetValue(float(hz));
}

// ---- lower limits ----

void ParamDstFmin::CheckValue(const float& value) const {
    // An allowed zero leaves before the limits are tested; otherwise a positive low limit would
    // refuse "none".
    if (IsZeroAllowed() && value == 0.0f) return;
    if (IsFreeEntry()) {
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused too. The limit in the message is formatted like the value, in the display unit.
        if (!(value >= GetLowLimit())) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(GetLowLimit()));
        if (!(value <= GetHighLimit())) throw Exceptions::MustBeLessOrEq(this, FormatValue(GetHighLimit()));
        return;
    }
    FindInList(value, GetValueList());
}

ChoiceList ParamDstFmin::GetChoices() const { return MakeChoices(GetValueList(), IsFreeEntry()); }

std::string ParamDstFmin::GetNote() const {
    // The note concerns a missing lower limit only; any other value already says where the band
    // begins.
    if (Value() != 0.0f) return {};
    // A null parameter and one of another class both give a null pointer here, and then there is
    // no note.
    const auto* unit = dynamic_cast<const ParamDstUnit*>(unitParam_.get());
    if (!unit) return {};
    for (const Unit* source : unit->GetSourceUnits()) {
        // One source unit that has to be integrated to reach the chosen unit is enough, and the
        // search stops there. The note then gives 1 Hz, written in the display unit, as the limit
        // tied to the integrator.
        if (source && integration_order(*source, unit->Value()) > 0)
            return FormatValue(1.0f) + " " + GetUnitText() + " (" + catalogue_texts().Integrator.Get() + ")";
    }
    return {};
}

std::string ParamDstHighpass::GetCaption() const { return CaptionWithUnit(catalogue_texts().Fmin.Get()); }
const std::vector<float>& ParamDstHighpass::GetValueList() const { return kHighpass; }
std::string ParamDstHighpassEnv::GetCaption() const { return CaptionWithUnit(catalogue_texts().DemodFmin.Get()); }
const std::vector<float>& ParamDstHighpassEnv::GetValueList() const { return kHighpassEnv; }
std::string ParamDstHighpassTolm::GetCaption() const { return CaptionWithUnit(catalogue_texts().Fmin.Get()); }
// The list has the single entry 500, so without free entry there is nothing else to choose; zero
// depends on IsZeroAllowed.
const std::vector<float>& ParamDstHighpassTolm::GetValueList() const { return kHighpassTolm; }
std::string ParamDstHighpassVfdBearing::GetCaption() const { return CaptionWithUnit(catalogue_texts().Fmin.Get()); }
const std::vector<float>& ParamDstHighpassVfdBearing::GetValueList() const { return kHighpassVfd; }
std::string ParamDstAccFmin::GetCaption() const { return CaptionWithUnit(catalogue_texts().Accfmin.Get()); }
const std::vector<float>& ParamDstAccFmin::GetValueList() const { return kAccFmin; }
std::string ParamDstVelFmin::GetCaption() const { return CaptionWithUnit(catalogue_texts().Velfmin.Get()); }
const std::vector<float>& ParamDstVelFmin::GetValueList() const { return kVelFmin; }

// ---- upper limits ----

ParamDstFmax::ParamDstFmax(float* bound, const NumberFormat& format, const UnitScaling& scaling,
                           uint8_t zeroIsNumber, FloatParamPtr lowerParam)
    : ParamDstFilterFreq(bound, format, scaling, zeroIsNumber), lowerParam_(std::move(lowerParam)) {
    if (!lowerParam_) return;
    // The validator stays on the lower limit even after this object is gone, so it captures a
    // token besides the raw pointer. The token has to be tested before any member is touched; once
    // it has expired the validator approves everything.
    lowerParam_->AddValidator([this, alive = Token()](const float& lower, const float&) {
        if (alive.expired()) return true;
        const float fmax = Value();
        // Mirrors the test in CheckValue from the other side, so the pair stays in order whichever
        // of the two is edited. With fmax at 1000 a lower limit of 500 passes and 1000 is refused,
        // as equal limits are not allowed. Zero on either side means no limit and skips the test.
        if (fmax != 0.0f && lower != 0.0f && !(fmax > lower))
            throw Exceptions::MustBeLess(lowerParam_.get(), GetCaption());
        return true;
    });
}

void ParamDstFmax::CheckValue(const float& value) const {
    if (IsZeroAllowed() && value == 0.0f) return;
    // Tested before the limits and the list, so a value that breaks several rules is reported as
    // being too low relative to the lower limit.
    if (lowerParam_) {
        const float lower = lowerParam_->Value();
        if (value != 0.0f && lower != 0.0f && !(value > lower))
            throw Exceptions::MustBeGreater(this, lowerParam_->GetCaption());
    }
    // Tolerated free entry widens what is accepted without being offered: GetChoices passes
    // IsFreeEntry alone, so the choice list still looks closed in that case.
    if (IsFreeEntry() || IsFreeEntryTolerated()) {
        if (!(value >= GetLowLimit())) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(GetLowLimit()));
        if (!(value <= GetHighLimit())) throw Exceptions::MustBeLessOrEq(this, FormatValue(GetHighLimit()));
        return;
    }
    FindInList(value, GetValueList());
}

ChoiceList ParamDstFmax::GetChoices() const { return MakeChoices(GetValueList(), IsFreeEntry()); }

std::string ParamDstFmaxWithFs::GetNote() const {
    // The provider is optional. When present it is asked at every call, so the note follows the
    // current sampling frequency.
    if (!fsProvider_) return {};
    return "fs = " + FormatValue(float(fsProvider_())) + " " + GetUnitText();
}

std::string ParamDstLowpass::GetCaption() const { return CaptionWithUnit(catalogue_texts().Fmax.Get()); }
const std::vector<float>& ParamDstLowpass::GetValueList() const { return kLowpass; }

std::string ParamDstLowpassOrdSpec::GetCaption() const {
    return CaptionWithUnit(catalogue_texts().Fmax_noband.Get());
}
const std::vector<float>& ParamDstLowpassOrdSpec::GetValueList() const {
    // A list key the table lacks is a programming error of the list builder.
    const auto it = kOrdSpecLists.find(listKey_);
    // The check also protects GetHighLimit and GetChoices, which both obtain their list through
    // this method.
    if (it == kOrdSpecLists.end()) throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}
// Relies on the selected list starting with its largest value.
float ParamDstLowpassOrdSpec::GetHighLimit() const { return GetValueList().front(); }
std::string ParamDstLowpassOrdSpec::GetNote() const {
    if (!provider_) return {};
    const double speed = provider_() * speedUnit_.factor;
    const std::string unit = speedUnit_.unitText ? *speedUnit_.unitText : std::string("???");
    return catalogue_texts().Lospeed.Get() + " = " + format_number(speed, 6, true, false, false) + " " + unit;
}

std::string ParamDstRangeEnv::GetCaption() const { return CaptionWithUnit(catalogue_texts().Range.Get()); }
const std::vector<float>& ParamDstRangeEnv::GetValueList() const { return kRangeEnv; }
float ParamDstRangeEnv::GetNearestValid(const float& value) const { return nearest_range(*this, value); }

std::string ParamDstLowpassEnv::GetCaption() const { return CaptionWithUnit(catalogue_texts().DemodFmax.Get()); }
const std::vector<float>& ParamDstLowpassEnv::GetValueList() const { return kLowpassEnv; }

std::string ParamDstLowpassVfdBearing::GetCaption() const { return CaptionWithUnit(catalogue_texts().Fmax.Get()); }
const std::vector<float>& ParamDstLowpassVfdBearing::GetValueList() const { return kLowpassVfd; }

std::string ParamDstRange::GetCaption() const { return CaptionWithUnit(catalogue_texts().Range.Get()); }
const std::vector<float>& ParamDstRange::GetValueList() const { return kRange; }
// Uses the same search as ParamDstRangeEnv, but validity and default are those of this class.
float ParamDstRange::GetNearestValid(const float& value) const { return nearest_range(*this, value); }

// ---- sampling frequency ----

ParamDstFs::ParamDstFs(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint8_t freeFs,
                       FloatParamPtr fmaxParam)
    : ParamDstFreqTempl<float>(bound, format, scaling), freeFs_(freeFs != 0), fmaxParam_(std::move(fmaxParam)) {
    // Without an fmax parameter there is nothing to keep in step, and the sampling frequency is
    // checked against its list alone.
    if (!fmaxParam_) return;
    // A listener rather than a validator, because FollowFmax sets this parameter and CheckValue
    // then reads fmax, which must already hold its new value. The token guards against fmax
    // outliving this object.
    fmaxParam_->AddListener([this, alive = Token()](const float& fmax, const float& old) {
        if (!alive.expired()) FollowFmax(fmax, old);
    });
    // Registered on this object itself, so the callback cannot outlive it and needs no token.
    AddValidator([this](const float& fs, const float&) { return LimitFmax(fs); });
}

const std::vector<float>& ParamDstFs::AllowedList() { return kFs; }

std::string ParamDstFs::GetCaption() const { return CaptionWithUnit(catalogue_texts().SamplingFreq.Get()); }

// Matches CheckValue: with a non-zero fmax and no free choice, 0 is the only accepted value, so
// there is nothing to edit.
bool ParamDstFs::IsEditable() const { return freeFs_ || !fmaxParam_ || fmaxParam_->Value() == 0.0f; }

std::string ParamDstFs::FormatValue(const float& value) const {
    if (value != 0.0f) return ParamDstFreqTempl<float>::FormatValue(value);
    return ValueWord(core_texts().ByFmax);
}

float ParamDstFs::ParseValue(const std::string& text) const {
    if (core_texts().ByFmax.Matches(text)) return 0.0f;
    return ParamDstFreqTempl<float>::ParseValue(text);
}

std::string ParamDstFs::GetValueText() const {
    // Shows the rate actually derived from fmax instead of the words "by fmax"; GetNote supplies
    // those words beside it.
    if (Value() == 0.0f && fmaxParam_) return FormatValue(float(fs_for_fmax(fmaxParam_->Value())));
    return FormatValue(Value());
}

std::string ParamDstFs::GetNote() const {
    if (!fmaxParam_) return {};
    if (Value() == 0.0f) return ValueWord(core_texts().ByFmax);
    const uint32_t k = oversampling_factor(Value(), fmaxParam_->Value());
    // A factor of 0 or 1 is not worth a note. A factor of 4 ends the note with ": 4x".
    if (k <= 1) return {};
    return catalogue_texts().Oversampling.Get() + ": " + std::to_string(k) + "x";
}

void ParamDstFs::CheckValue(const float& value) const {
    if (fmaxParam_) {
        const float fmax = fmaxParam_->Value();
        if (fmax != 0.0f && !freeFs_) {
            // Here the rate is tied to fmax, so an explicit rate is refused even when it equals
            // the derived one.
            if (value != 0.0f) throw Exceptions::InvalidValue(this);
            return;
        }
        // With both at zero neither could be derived from the other, so at least one has to be
        // set.
        if (fmax == 0.0f && value == 0.0f) throw Exceptions::InvalidValue(this);
    }
    FindInList(value, kFs);
}

// Offers the whole list, including 0. Which entry is acceptable at the moment depends on fmax and
// is left to CheckValue.
ChoiceList ParamDstFs::GetChoices() const { return MakeChoices(kFs, false); }

void ParamDstFs::FollowFmax(float fmax, float oldFmax) {
    const float fs = Value();
    if (fs != 0.0f) {
        // Removing fmax leaves an explicit sampling frequency valid, so it is kept.
        if (fmax == 0.0f) return;
        // An explicit rate is given up when it may not be chosen freely or is too low for the new
        // fmax. With 4096 set, a needed 8192 resets it to 0, while a needed 2048 leaves it.
        // Setting 0 passes CheckValue because fmax is non-zero at this point.
        if (!freeFs_ || float(fs_for_fmax(fmax)) > fs) SetValue(0.0f);
        return;
    }
    // The rate is already derived and fmax still exists, so GetValueText works out the new rate
    // without anything being stored.
    if (fmax != 0.0f) return;
    // Keep the sampling frequency the old fmax used; one the list lacks (the
    // table's lowest row) is raised to the nearest listed one.
    const float derived = float(fs_for_fmax(oldFmax));
    float chosen = 0.0f;
    // Since the list descends, the last match is the smallest rate that is high enough. For a
    // derived 100 the loop passes 196608 down to 128 and stops changing at 64, so 128 is chosen.
    for (float f : kFs)
        if (f != 0.0f && f >= derived) chosen = f;
    // A derived rate above the highest entry finds no match, and the value is then left as it is.
    if (chosen != 0.0f) SetValue(chosen);
}

// Runs as a validator but does not refuse anything: it adjusts fmax to suit the new rate and
// returns true on every path.
bool ParamDstFs::LimitFmax(float fs) {
    // A rate of 0 follows fmax and cannot limit it, and an fmax of 0 has nothing to be lowered.
    if (fs == 0.0f || fmaxParam_->Value() == 0.0f) return true;
    const uint32_t fsWord = uint32_t(fs);
    float pairFmax = 0.0f;
    uint32_t pairFs = 0;
    // A rate without a row in the table sets no limit, so fmax stays unchanged.
    if (!fs_fmax_pair_for_fs(&fsWord, pairFmax, pairFs)) return true;
    // Lowers fmax only when it exceeds what the rate supports and does not raise it. The call
    // triggers FollowFmax while this parameter still holds its old rate, because validators run
    // before the new value is stored.
    if (fmaxParam_->Value() > pairFmax) fmaxParam_->SetValue(pairFmax);
    return true;
}

} // namespace k2200
