#include "app/screens/PreviewStripLayer.h"

#include <algorithm>

#include "engine/recordings/AudioPlayer.h"
#include "engine/recordings/StoredRecording.h"
#include "platform/audio/AudioPlayback.h"
#include "settings/instrument/Instrument.h"
#include "ui/text/ChannelTexts.h"
#include "ui/widgets/ScreenLayout.h"

namespace {
uint32_t to_u32(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); }
} // namespace

void StoredRecordPreview::EnsurePreview() { rec_.EnsurePreview(); }
std::string StoredRecordPreview::Name() const { return rec_.GetName(); }
bool StoredRecordPreview::IsBusy() const { return rec_.Preview().IsBusy(); }
uint32_t StoredRecordPreview::Update() { return to_u32(rec_.Preview().GetProgress()); }
uint32_t StoredRecordPreview::PointCount() const { return to_u32(rec_.Preview().GetColumns()); }
std::string StoredRecordPreview::Reason() const { return rec_.Preview().GetErrorText(); }
uint32_t StoredRecordPreview::ItemCount() const { return to_u32(static_cast<int64_t>(rec_.Preview().GetChannelCount())); }
uint32_t StoredRecordPreview::CurrentItem() const { return rec_.GetSelectedIndex(); }
void StoredRecordPreview::NextItem() { rec_.SelectNextChannel(); }
void StoredRecordPreview::PrevItem() { rec_.SelectPreviousChannel(); }

RecordPreview::Item StoredRecordPreview::GetItem(uint32_t i) const {
    Item item = ItemOf(rec_.GetChannel(i));
    rec_.GetChannelScale(i, item.scale, item.offset, item.unit);
    return item;
}

RecordPreview::Item StoredRecordPreview::GetCurrentItem() const {
    Item item = ItemOf(rec_.GetSelectedChannel());
    rec_.GetSelectedChannelScale(item.scale, item.offset, item.unit);
    return item;
}

RecordPreview::Item StoredRecordPreview::ItemOf(const PreviewChannel* ch) const {
    Item item;
    if (!ch) return item;
    item.kind = ch->kind == PreviewChannel::kDc ? kDc : ch->kind == PreviewChannel::kTacho ? kSpeed : kAc;
    item.channel = static_cast<unsigned>(std::max(0, ch->channel));
    // The channel as the recording's board names it ("AC1", "AC B1" with more boards).
    const int board = static_cast<int>(rec_.GetSourceIndex());
    if (item.kind == kAc) item.channelName = ui::AcBoardChannelNameToText(ch->channel, board);
    if (item.kind == kDc) item.channelName = ui::DcBoardChannelNameToText(ch->channel, board);
    item.minimum = ch->shownMin.empty() ? nullptr : ch->shownMin.data();
    item.maximum = ch->shownMax.empty() ? nullptr : ch->shownMax.data();
    const std::vector<uint8_t>& marks = rec_.Preview().GetShownMarks();
    if (item.kind == kSpeed && !marks.empty()) item.flags = reinterpret_cast<const char*>(marks.data());
    item.note = ch->GetDescription();
    return item;
}

uint32_t StoredRecordPreview::LastBlock() const {
    const uint64_t n = rec_.GetBlockCount();
    return n > 0 ? to_u32(static_cast<int64_t>(n - 1)) : 0;
}
uint32_t StoredRecordPreview::Position() const { return to_u32(rec_.GetPosition()); }
void StoredRecordPreview::SetPosition(uint32_t block) { rec_.SetPosition(block); }
double StoredRecordPreview::BlockToPoint(uint32_t block) const {
    return static_cast<double>(rec_.Preview().ColumnOfBlock(block));
}
uint32_t StoredRecordPreview::PointToBlock(double point) const {
    return to_u32(rec_.Preview().BlockOfColumn(static_cast<int64_t>(std::max(0.0, point))));
}
int64_t StoredRecordPreview::PositionTime() const { return static_cast<int64_t>(rec_.GetPositionTime()); }
int64_t StoredRecordPreview::Duration() const { return static_cast<int64_t>(rec_.GetDuration()); }
int64_t StoredRecordPreview::SampleCount() const { return rec_.Preview().GetTotalSamples(); }
int64_t StoredRecordPreview::SamplingFrequency() const {
    k2200::SignalSourceSetup setup;
    return rec_.GetSetup(setup) ? setup.GetFs() : 0;
}
int64_t StoredRecordPreview::StartTime() const { return rec_.Project().GetStartTime(); }
double StoredRecordPreview::SampleToPoint(int64_t sample) const {
    return static_cast<double>(rec_.Preview().ColumnOfSample(sample));
}
void StoredRecordPreview::SetRange(int64_t low, int64_t high) { rec_.Preview().SetRange(low, high); }
void StoredRecordPreview::SelectionToBlocks(int64_t start, int64_t end, uint32_t& startBlock,
                                            uint32_t& endBlock) const {
    startBlock = to_u32(rec_.Preview().BlockOfSample(start));
    endBlock = to_u32(rec_.Preview().BlockOfSample(end));
}
void StoredRecordPreview::SelectionTimes(int64_t start, int64_t end, int64_t& startOffset, int64_t& length) const {
    int64_t t2 = 0;
    rec_.Preview().GetTimes(start, end, startOffset, t2, length);
}

bool PreviewStripLayer::Create(plat::Window& parent, const plat::Rect& rect) {
    return layer_.Create(&preview_, &parent, rect, 0);
}

screens::KeyPairCmds PreviewStripLayer::Cursor() {
    return {{&layer_.cmdStepBack, layer_.CanStepBack()}, {&layer_.cmdStepForward, layer_.CanStepForward()}};
}

screens::KeyPairCmds PreviewStripLayer::Channel() {
    return {{&layer_.cmdPrevChannel, layer_.HasPrev()}, {&layer_.cmdNextChannel, layer_.HasNext()}};
}

bool PreviewStripLayer::Overloaded() const { return GetAudioClip(); }
int PreviewStripLayer::VolumeStep() const { return GetAudioVolumeStep(); }

bool PreviewStripLayer::Muted() const {
    bool muted = false;
    return plat::IsSpeakerMuted(muted) && muted;
}

void InstallPreviewStripLayer(ModuleScreenServices& services) {
    services.previewStrip = []() -> std::unique_ptr<PreviewStrip> {
        auto* stored = dynamic_cast<StoredRecording*>(Instrument::Global().GetPreviewRecord());
        if (!stored) return nullptr;
        return std::make_unique<PreviewStripLayer>(*stored);
    };
    services.previewHeight = [] { return GetRecPreviewHeight(); };
}
