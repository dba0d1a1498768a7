#pragma once
// Input channel parameters: the channel number of an input (grouped channels
// of one measurement stay distinct and on one measurement board) and the
// on/off switch of a recorder input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/params/ParamDstBool.h"
#include "core/params/ParamDstTemplate.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstSwitches.h"

namespace k2200 {

// What a channel parameter is for and what it may hold.
struct ChannelConditions {
    int32_t role = 0;         // caption and key (0-8)
    uint8_t lastIndex = 0;    // highest channel allowed
    uint8_t groupSize = 1;    // channels per measurement board
};

// The channel fields of the channels of one measurement, in the order in which
// they joined, and the channels per board (at least 1).
struct ChannelGroup {
    std::vector<uint8_t*> fields;
    uint8_t perBoard = 1;
};

class ParamDstChannel final : public ParamDstTemplate<uint8_t> {
public:
    // Without a sibling the channel starts a group of its own; with one it
    // joins the sibling's group. Every link may be null.
    ParamDstChannel(uint8_t* bound, const ChannelConditions& conditions, std::shared_ptr<ParamDstGroup> group,
                    std::shared_ptr<ParamDstAllChannels> all, std::shared_ptr<ParamDstChannel> sibling,
                    std::shared_ptr<ParamDstNumChannels> count, uint32_t index);

    // While there are channels to choose or one is chosen, and while the
    // channel count reaches this channel's index.
    bool IsVisible() const override;
    // Not while "all channels" is set.
    bool IsEditable() const override;
    // The role's text; with more than one channel counted, " " and the index.
    // A role without a text throws UnknownConstrain.
    std::string GetCaption() const override;
    std::string GetKey() const override;
    std::string GetHint() const override { return "ch"; }
    uint8_t GetDefault() const override { return 0; }
    // The group's letter when the group is shown, then the channel from 1.
    std::string FormatValue(const uint8_t& value) const override;
    // "1" to "256"; anything else throws InvalidText.
    uint8_t ParseValue(const std::string& text) const override;
    // A check of the stored value also checks the group: distinct channels on
    // one board. Above the highest channel: MustBeLessOrEq.
    void CheckValue(const uint8_t& value) const override;
    ChoiceList GetChoices() const override;
    bool AcceptsUserValue() const override { return false; }

    const std::shared_ptr<ChannelGroup>& GetGroup() const { return group_; }

private:
    ChannelConditions conditions_;
    std::shared_ptr<ParamDstGroup> groupParam_;
    std::shared_ptr<ParamDstAllChannels> all_;
    std::shared_ptr<ParamDstChannel> sibling_;
    std::shared_ptr<ParamDstNumChannels> count_;
    uint32_t index_;
    std::shared_ptr<ChannelGroup> group_;
};

// A recorder input: kind 0 AC, 1 DC, 2 speed; the input number and whether the
// caption shows it.
struct RecordChannelConditions {
    int32_t kind = 0;
    uint8_t input = 0;
    uint8_t showNumber = 0;
};

class ParamDstRecordChannel final : public ParamDstBoolOnOff {
public:
    ParamDstRecordChannel(bool* bound, const RecordChannelConditions& conditions,
                          std::shared_ptr<ParamDstGroup> group)
        : ParamDstBoolOnOff(bound), conditions_(conditions), group_(std::move(group)) {}

    // "AC", "DC" or "Speed"; then " " and the group letter while the group is
    // shown; then the input from 1 when asked for ("AC A5", "AC5"). Another
    // kind throws UnknownConstrain.
    std::string GetCaption() const override;
    bool GetDefault() const override { return false; }

private:
    RecordChannelConditions conditions_;
    std::shared_ptr<ParamDstGroup> group_;
};

} // namespace k2200
