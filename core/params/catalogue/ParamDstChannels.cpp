/*
 * Implements channel numbers that are stored from 0 and shown from 1, and the captions of recorder
 * inputs. Channels of one measurement share a ChannelGroup that points straight at their bound
 * bytes; the first channel creates it and later ones join through their sibling. A change runs the
 * hook added in the constructor, which rearranges the whole group, while CheckValue verifies the
 * stored arrangement without changing it. The bound bytes must outlive the group, since the hook
 * and the check dereference them.
 */
#include "core/params/catalogue/ParamDstChannels.h"

#include <algorithm>

#include "core/exceptions/ChannelExceptions.h"
#include "core/exceptions/TextConversionError.h"
#include "core/params/Choices.h"
#include "core/params/ValueTexts.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/text/NumberText.h"

namespace k2200 {

namespace {

// A zero count per board would divide by zero: one channel per board then.
uint8_t per_board(uint8_t count) { return count == 0 ? 1 : count; }

// Moves the group to the board of the new channel c and swaps with a member
// that holds c, writing the fields directly (the other members' hooks do not
// run). own is the changing channel's field.
void relayout_group(ChannelGroup& group, uint8_t* own, uint8_t c) {
    // With 4 channels per board and fields 0, 1, 2, setting the second to 6 selects board 1 and
    // lays the group out as 4, 5, 6. The third field then holds the wanted 6 and takes the
    // second's 5, which leaves 4, 6, 5. The parameter c is a copy, so rewriting the fields cannot
    // alter it.
    const unsigned perBoard = per_board(group.perBoard);
    const unsigned board = c / perBoard;
    // A group already on the target board keeps its channels, and only the swap below applies: 4,
    // 5, 6 with the first set to 6 becomes 6, 5, 4.
    const bool spread = std::any_of(group.fields.begin(), group.fields.end(),
                                    [&](const uint8_t* f) { return *f / perBoard != board; });
    if (spread) {
        for (size_t j = 0; j < group.fields.size(); ++j)
            // A group larger than the channel range stops at the last channel.
            *group.fields[j] = uint8_t(std::min<size_t>(board * perBoard + j, 255));
    }
    // Read after the move, so that the displaced member receives a channel on the new board and
    // not the old value of the changing one.
    const uint8_t mine = *own;
    for (uint8_t* f : group.fields)
        if (f != own && *f == c) *f = mine;
    *own = c;
}

} // namespace

ParamDstChannel::ParamDstChannel(uint8_t* bound, const ChannelConditions& conditions,
                                 std::shared_ptr<ParamDstGroup> group, std::shared_ptr<ParamDstAllChannels> all,
                                 std::shared_ptr<ParamDstChannel> sibling, std::shared_ptr<ParamDstNumChannels> count,
                                 uint32_t index)
    : ParamDstTemplate<uint8_t>(bound),
      conditions_(conditions),
      groupParam_(std::move(group)),
      all_(std::move(all)),
      sibling_(std::move(sibling)),
      count_(std::move(count)),
      index_(index) {
    // Corrected before the group copies it, which keeps the divisor in a new group at 1 or more.
    conditions_.groupSize = per_board(conditions_.groupSize);
    if (sibling_ && sibling_->group_) {
        // A joining channel adopts the group's existing board size; its own groupSize is not used
        // for the group.
        group_ = sibling_->group_;
    } else {
        group_ = std::make_shared<ChannelGroup>();
        group_->perBoard = conditions_.groupSize;
    }
    group_->fields.push_back(bound);
    // The group is held by every member; the hook keeps it alive with them.
    AddValidator([group = group_, own = bound](const uint8_t& value, const uint8_t&) {
        relayout_group(*group, own, value);
        return true;
    });
}

// A stored channel other than 0 keeps the parameter shown even when lastIndex is 0. Index 0 passes
// the count test whatever the count is.
bool ParamDstChannel::IsVisible() const {
    if (conditions_.lastIndex == 0 && Value() == 0) return false;
    return !count_ || count_->Value() >= index_;
}

bool ParamDstChannel::IsEditable() const { return !(all_ && all_->Value()); }

std::string ParamDstChannel::GetCaption() const {
    const CatalogueTexts& t = catalogue_texts();
    const TrText* text = nullptr;
    switch (conditions_.role) {
        case 0: text = &t.Channel; break;
        case 1: text = &t.ChannelA; break;
        case 2: text = &t.ChannelB; break;
        case 3: text = &t.FrespInput; break;
        case 4: text = &t.FrespOutput; break;
        case 5: text = &t.TresholdChannel; break;
        case 6: text = &t.ChannelX; break;
        case 7: text = &t.ChannelY; break;
        case 8: text = &t.ChannelZ; break;
        default: throw Exceptions::UnknownConstrain(this);
    }
    std::string caption = text->Get();
    // Index 0 means an unnumbered channel, and without a count parameter no number is added
    // either.
    if (count_ && count_->Value() > 1 && index_ != 0) caption += " " + ValueToText(index_);
    return caption;
}

std::string ParamDstChannel::GetKey() const {
    // The key depends on role and index but not on the current count, so it stays the same when
    // the number of channels changes. An unknown role gets "channel" here, whereas GetCaption
    // throws.
    switch (conditions_.role) {
        case 0:
        case 5: return index_ != 0 ? "channel_" + ValueToText(index_) : std::string("channel");
        case 1:
        case 3:
        case 6: return "channel_1";
        case 2:
        case 4:
        case 7: return "channel_2";
        case 8: return "channel_3";
        default: return "channel";
    }
}

std::string ParamDstChannel::FormatValue(const uint8_t& value) const {
    std::string text;
    if (groupParam_ && groupParam_->IsVisible()) text = index_to_letter(groupParam_->Value());
    return text + ValueToText(uint32_t(value) + 1);
}

uint8_t ParamDstChannel::ParseValue(const std::string& text) const {
    // Read whole: "2.5" names no channel.
    int64_t n = 0;
    // The lower limit matters for the cast: "0" would otherwise wrap round to channel 255. "256"
    // gives 255, the largest value the byte holds.
    if (!text_to_exact_int64(text, n) || n < 1 || n > 256) throw Exceptions::InvalidText(this);
    return uint8_t(n - 1);
}

void ParamDstChannel::CheckValue(const uint8_t& value) const {
    // Only the stored value is held against the group. A different candidate may clash with a
    // member for now, because relayout_group resolves such clashes by moving and swapping.
    if (value == Value() && group_->fields.size() > 1) {
        const std::vector<uint8_t*>& fields = group_->fields;
        for (size_t i = 0; i < fields.size(); ++i)
            for (size_t j = i + 1; j < fields.size(); ++j)
                if (*fields[i] == *fields[j]) throw Exceptions::ChannelsNotDifferent();
        // With 4 channels per board, channels 3 and 4 are neighbours but lie on boards 0 and 1, so
        // they are refused.
        const unsigned perBoard = per_board(group_->perBoard);
        const unsigned board = *fields.front() / perBoard;
        for (const uint8_t* f : fields)
            if (*f / perBoard != board) throw Exceptions::ChannelsNotOnSameBoard();
    }
    // The limit in the message is formatted like a value: lastIndex 3 is reported as channel 4,
    // with the group letter if that is shown.
    if (value > conditions_.lastIndex) throw Exceptions::MustBeLessOrEq(this, FormatValue(conditions_.lastIndex));
}

ChoiceList ParamDstChannel::GetChoices() const { return MakeRangeChoices<uint8_t>(0, conditions_.lastIndex); }

std::string ParamDstRecordChannel::GetCaption() const {
    const CatalogueTexts& t = catalogue_texts();
    std::string caption;
    switch (conditions_.kind) {
        case 0: caption = t.InputAc.Get(); break;
        case 1: caption = t.InputDc.Get(); break;
        case 2: caption = t.Speed.Get(); break;
        default: throw Exceptions::UnknownConstrain(this);
    }
    // The group formats its own value, so the caption shows the same letter as the group
    // parameter.
    if (group_ && group_->IsVisible()) caption += " " + group_->FormatValue(group_->Value());
    if (conditions_.showNumber) caption += ValueToText(uint32_t(conditions_.input) + 1);
    return caption;
}

} // namespace k2200
