#include "core/params/catalogue/ParamDstCounts.h"

#include <stdexcept>

#include "core/params/Choices.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/text/UnitCaption.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

namespace {

ChoiceList user_only() { return MakeChoices(std::vector<uint32_t>{}, true); }

} // namespace

std::string index_to_letter(uint32_t index) {
    std::string letters;
    uint64_t n = uint64_t(index) + 1;
    while (n > 0) {
        --n;
        letters.insert(letters.begin(), char('A' + n % 26));
        n /= 26;
    }
    return letters;
}

uint32_t letter_to_index(const std::string& text) {
    if (text.empty()) throw std::invalid_argument("no letters");
    uint64_t n = 0;
    for (char ch : text) {
        const char up = (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
        if (up < 'A' || up > 'Z') throw std::invalid_argument("not a letter");
        n = n * 26 + uint64_t(up - 'A' + 1);
        if (n > uint64_t(UINT32_MAX) + 1) throw std::out_of_range("too many letters");
    }
    return uint32_t(n - 1);
}

std::string ParamDstHits::GetCaption() const { return catalogue_texts().Hits.Get(); }
std::string ParamDstHits::FormatValue(const uint32_t& value) const {
    // No hit counted yet still reads as the first one.
    return value == 0 ? std::string("1") : ParamDstUInt32Common::FormatValue(value);
}
void ParamDstHits::CheckValue(const uint32_t& value) const {
    if (value >= 1000) throw Exceptions::MustBeLess(this, FormatValue(1000));
}
ChoiceList ParamDstHits::GetChoices() const { return user_only(); }

std::string ParamDstMachineId::GetCaption() const { return catalogue_texts().MachineId.Get(); }
ChoiceList ParamDstMachineId::GetChoices() const { return MakeChoices(std::vector<uint32_t>{0}, true); }

std::string ParamDstMachinePartId::GetCaption() const { return catalogue_texts().MachinePartId.Get(); }
ChoiceList ParamDstMachinePartId::GetChoices() const { return MakeChoices(std::vector<uint32_t>{0}, true); }

std::string ParamDstSourceId::GetCaption() const { return catalogue_texts().SourceID.Get(); }
ChoiceList ParamDstSourceId::GetChoices() const { return user_only(); }

std::string ParamDstNumChannels::GetCaption() const { return catalogue_texts().NumberOfChannels.Get(); }
void ParamDstNumChannels::CheckValue(const uint32_t& value) const {
    if (value > maxCount_) throw Exceptions::MustBeLessOrEq(this, FormatValue(maxCount_));
}
ChoiceList ParamDstNumChannels::GetChoices() const { return MakeRangeChoices<uint32_t>(1, maxCount_); }

std::string ParamDstGroup::GetCaption() const { return catalogue_texts().Group.Get(); }
void ParamDstGroup::CheckValue(const uint32_t& value) const {
    if (value > maxGroup_) throw Exceptions::MustBeLessOrEq(this, FormatValue(maxGroup_));
}
std::string ParamDstGroup::FormatValue(const uint32_t& value) const { return index_to_letter(value); }
uint32_t ParamDstGroup::ParseValue(const std::string& text) const {
    // Letters as shown; a number as older settings files hold it.
    try {
        return letter_to_index(text);
    } catch (const std::exception&) {
        return ParamDstUInt32Common::ParseValue(text);
    }
}
ChoiceList ParamDstGroup::GetChoices() const { return MakeRangeChoices<uint32_t>(0, maxGroup_); }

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
void ParamDstTime::CheckValue(const int32_t& value) const {
    if (value < 1) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(1));
    if (value >= 100000) throw Exceptions::MustBeLess(this, FormatValue(100000));
}
ChoiceList ParamDstTime::GetChoices() const { return MakeChoices(std::vector<int32_t>{}, true); }

std::string ParamDstBandsPerInterval::GetCaption() const {
    const CatalogueTexts& t = catalogue_texts();
    const uint32_t interval = interval_ ? *interval_ : 0;
    if (interval == 2) return t.BandsPerOctave.Get();
    if (interval == 10) return t.BandsPerDecade.Get();
    return t.BandsPerInterval.Get();
}
ChoiceList ParamDstBandsPerInterval::GetChoices() const { return user_only(); }

std::string ParamDstDurationSeconds::GetCaption() const {
    const CatalogueTexts& t = catalogue_texts();
    const std::string& h = t.HourShortcut.Get();
    const std::string& m = t.MinuteShortcut.Get();
    std::string hint = h + h + ":" + m + m;
    if (Value() % 60 != 0) hint += ":" + t.SecondShortcut.Get() + t.SecondShortcut.Get();
    return t.Duration.Get() + " [" + hint + "]";
}
void ParamDstDurationSeconds::CheckValue(const uint32_t& value) const {
    if (value < 10) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(10));
    if (value > 3600000) throw Exceptions::MustBeLessOrEq(this, FormatValue(3600000));
}
ChoiceList ParamDstDurationSeconds::GetChoices() const {
    return MakeChoices(std::vector<uint32_t>{3600, 10800, 21600}, true);
}

} // namespace k2200
