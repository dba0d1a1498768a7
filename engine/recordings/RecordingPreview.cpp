/*
 * Reduces a range of samples to minimum and maximum per column on a worker thread. Build takes the
 * layout from the recording and creates the channels, and SetRange picks the source, sizes the
 * columns and starts the worker. The worker fills the work arrays and reports through progress_,
 * under its lock, how many leading columns are finished. GetProgress copies those to the shown
 * arrays, so the two threads do not write the same columns. What changes the range or the channels
 * must call Stop first, because the worker uses them without a lock.
 */
#include "engine/recordings/RecordingPreview.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "core/recordings/ProjectRecorder.h"
#include "core/streams/StreamFile.h"
#include "core/texts/ErrorSection.h"
#include "engine/sources/BoardDataDecoder.h"
#include "platform/ByteOrder.h"
#include "system/threads/WorkerThread.h"

// ---- PreviewChannel ----------------------------------------------------------------------

void PreviewChannel::Init(int32_t kind_, int32_t channel_, size_t columns, bool icp, bool over) {
    kind = kind_;
    channel = channel_;
    icpError = icp;
    overload = over;
    shownMin.assign(columns, 0.0);
    shownMax.assign(columns, 0.0);
    // The shown arrays start at zero so they can be drawn before the first Publish.
    Reset(columns);
}

// The limits start inverted, minimum at the largest double and maximum at the lowest, so the first
// Update of a column replaces both. A column that gets no value keeps the inverted pair.
void PreviewChannel::Reset(size_t columns) {
    workMin.assign(columns, std::numeric_limits<double>::max());
    workMax.assign(columns, -std::numeric_limits<double>::max());
}

// The count is cut to the array sizes, so a progress value beyond them cannot write past the end.
void PreviewChannel::Publish(size_t count) {
    count = std::min({count, workMin.size(), shownMin.size()});
    std::copy_n(workMin.begin(), count, shownMin.begin());
    std::copy_n(workMax.begin(), count, shownMax.begin());
}

void PreviewChannel::Update(size_t column, double low, double high) {
    if (column >= workMin.size()) return;
    if (low < workMin[column]) workMin[column] = low;
    if (high > workMax[column]) workMax[column] = high;
}

std::string PreviewChannel::GetDescription() const {
    std::string text;
    if (icpError) text = k2200::texts::Error.Icp;
    if (overload) text += (text.empty() ? "" : ", ") + k2200::texts::Error.Overload;
    return text;
}

// ---- RecordingPreview --------------------------------------------------------------------

RecordingPreview::RecordingPreview()
    : decoder_(std::make_unique<BoardDataDecoder>()), worker_(std::make_unique<WorkerThread>()) {}

// Reset ends the worker before the members it uses are destroyed.
RecordingPreview::~RecordingPreview() { Reset(); }

// Clearing running_ ends the worker's block loop at its next test. busy_ is the last thing the
// worker touches, so once it is false the arrays and the decoder belong to the caller again.
void RecordingPreview::Stop() {
    running_ = false;
    while (busy_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    worker_->Stop(1000);
}

// Leaves running_ set, unlike Stop, so the worker goes on to the end of its range.
void RecordingPreview::Wait() {
    while (busy_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker_->Stop(1000);
}

void RecordingPreview::Reset() {
    Stop();
    ac_.clear();
    dc_.clear();
    tacho_.clear();
    columns_ = progress_ = blockCount_ = totalSamples_ = blocksInRange_ = rangeLength_ = 0;
    shown_ = 0;
}

// Each failure after the argument test calls Reset, which leaves no channels; a channel count of
// zero therefore means that no preview was built. error_ is set after Reset and survives it.
bool RecordingPreview::Build(const k2200::ProjectRecorder* rec, bool headFirst) {
    Reset();
    error_.clear();
    if (!rec) {
        error_ = "invalid arg";
        return false;
    }
    if (!rec->IsOpen() || !rec->GetDataPath(dataPath_) || !rec->GetPreviewPath(previewPath_)) {
        Reset();
        error_ = "record not opened";
        return false;
    }
    setup_ = rec->GetHeader().setup;
    headFirst_ = headFirst;
    blockCount_ = rec->GetBlockCount();
    previewCount_ = rec->GetPreviewEntryCount();
    // A negative block length counts as 0, which makes totalSamples_ 0 and ends below as "no
    // data".
    samplesPerBlock_ = int64_t(k2200::SignalSourceSetup::kSamplesPerFrame) * std::max(0, setup_.blockLength);
    totalSamples_ = blockCount_ * samplesPerBlock_;
    const int64_t blockSize = setup_.GetBlockSize();
    // A block size that does not fit 32 bits becomes 0 and is refused the same way.
    blockSize_ = blockSize > 0 && blockSize <= int64_t(UINT32_MAX) ? uint32_t(blockSize) : 0;
    previewSize_ = rec->GetPreviewEntrySize();
    blockDuration_ = int64_t(rec->GetBlockDuration());
    if (totalSamples_ <= 0 || blockSize_ == 0) {
        Reset();
        error_ = "no data";
        return false;
    }
    workMarks_.assign(kColumns, 0);
    shownMarks_.assign(kColumns, 0);
    const k2200::RecordingTail& tail = rec->GetTail();
    for (uint32_t c = 0; c < 4; ++c) {
        if (!setup_.IsAcEnabled(c)) continue;
        ac_.push_back(std::make_unique<PreviewChannel>());
        ac_.back()->Init(PreviewChannel::kAc, int32_t(c), kColumns, tail.acFlags[c] != 0, tail.acFlags2[c] != 0);
    }
    for (uint32_t c = 0; c < 4; ++c) {
        if (!setup_.IsDcEnabled(c)) continue;
        dc_.push_back(std::make_unique<PreviewChannel>());
        dc_.back()->Init(PreviewChannel::kDc, int32_t(c), kColumns, false, tail.dcFlags[c] != 0);
    }
    if (setup_.settings.HasTacho()) {
        tacho_.push_back(std::make_unique<PreviewChannel>());
        tacho_.back()->Init(PreviewChannel::kTacho, 0, kColumns, false, false);
    }
    const bool decodes = decoder_->Init(setup_, headFirst, true, false);
    if (GetChannelCount() == 0 || !decodes) {
        Reset();
        error_ = "no measurements in preview";
        return false;
    }
    SetFullRange();
    return true;
}

void RecordingPreview::SetFullRange() {
    int64_t start = 0, end = totalSamples_ - 1;
    SetRange(start, end);
}

// With no channels the arguments come back unchanged and no worker starts. Otherwise they are
// limited to the recording, and an empty or reversed range becomes the whole of it: with 5000
// samples, 4000 to 4000 turns into 0 to 4999.
void RecordingPreview::SetRange(int64_t& start, int64_t& end) {
    Stop();
    {
        std::lock_guard lock(progressLock_);
        progress_ = 0;
    }
    if (GetChannelCount() == 0) return;
    if (start < 0) start = 0;
    if (end >= totalSamples_) end = totalSamples_ - 1;
    if (start >= end) {
        start = 0;
        end = totalSamples_ - 1;
    }
    std::fill(workMarks_.begin(), workMarks_.end(), 0);
    for (auto* list : {&ac_, &dc_, &tacho_})
        for (auto& ch : *list) ch->Reset(kColumns);
    rangeStart_ = start;
    rangeEnd_ = end;
    firstBlock_ = std::min(start / samplesPerBlock_, blockCount_ - 1);
    lastBlock_ = std::min(end / samplesPerBlock_, blockCount_ - 1);
    blocksInRange_ = lastBlock_ - firstBlock_ + 1;
    rangeLength_ = end - start + 1;
    // Above 1000 blocks a column spans at least one block, so one stored minimum and maximum per
    // block is fine enough. The preview file is sought by block number, hence the demand that its
    // entry count equals the block count.
    if (blocksInRange_ > kColumns) {
        columns_ = kColumns;
        fromPreview_ = previewCount_ == blockCount_;
    } else {
        // A short range gets one column per sample: 300 samples make 300 columns, and 1000 or more
        // make 1000.
        columns_ = std::min(rangeLength_, kColumns);
        fromPreview_ = false;
    }
    Stop();
    // Both flags are set before Start: a quick worker could otherwise clear busy_ first, and
    // setting it afterwards would leave Stop waiting forever.
    running_ = true;
    busy_ = true;
    const bool started = worker_->Start([this] { fromPreview_ ? RunPreview() : RunData(); });
    // No worker will clear the flags in this case, so it is done here.
    if (!started) {
        running_ = false;
        busy_ = false;
    }
}

// The lock also orders memory: a reader that sees this progress sees the column values written
// before it.
void RecordingPreview::SetProgress(int64_t p) {
    std::lock_guard lock(progressLock_);
    progress_ = p;
}

void RecordingPreview::RunData() {
    k2200::StreamFile file;
    std::vector<uint8_t> block(blockSize_);
    // A failure just clears running_, so control still reaches the end of the function, where
    // busy_ is cleared.
    if (!file.OpenRead(dataPath_) || !file.Seek(firstBlock_ * int64_t(blockSize_))) running_ = false;
    int64_t sample = firstBlock_ * samplesPerBlock_;
    int64_t column = 0;
    decoder_->Reset();
    for (int64_t b = firstBlock_; running_; ++b) {
        if (b > lastBlock_) {
            // The range is done: its last column is finished too.
            column = columns_;
            running_ = false;
            break;
        }
        if (!file.Read(block.data(), blockSize_)) {
            running_ = false;
            break;
        }
        decoder_->DecodeFrame(block.data(), block.size());
        const uint8_t* marks = decoder_->GetTachoBits();
        const double* speeds = decoder_->GetSpeeds();
        for (int64_t l = 0; l < samplesPerBlock_; ++l, ++sample) {
            // Whole-number scaling: with 10000 samples in 1000 columns, the sample 25 after the
            // range start falls in column 2.
            column = (sample - rangeStart_) * columns_ / rangeLength_;
            // The last block can reach beyond the range end; the rest of it is skipped.
            if (column >= columns_) {
                column = columns_;
                break;
            }
            if (column < 0) continue;
            const size_t col = size_t(column);
            // When several marks fall in one column, the last nonzero one stays.
            if (marks[l]) workMarks_[col] = marks[l];
            for (auto& ch : tacho_) ch->Update(col, speeds[l], speeds[l]);
            for (auto& ch : dc_) {
                // The decoder gives one DC value per block, which goes into every column the block
                // touches.
                const double v = decoder_->GetDcValue(uint32_t(ch->channel));
                ch->Update(col, v, v);
            }
            for (auto& ch : ac_) {
                const double v = decoder_->GetSamples(uint32_t(ch->channel))[l];
                ch->Update(col, v, v);
            }
        }
        // The current column can still receive samples from the next block, so it is held back. At
        // column 5 the progress is 4, which publishes columns 0 to 3; the -1 or 0 of the first
        // columns publishes nothing.
        SetProgress(column - 1);
    }
    SetProgress(column);
    busy_ = false;
}

// Same course as RunData, but with one ready entry per block instead of decoded samples.
void RecordingPreview::RunPreview() {
    k2200::StreamFile file;
    std::vector<uint8_t> entry(previewSize_);
    if (!file.OpenRead(previewPath_) || !file.Seek(firstBlock_ * int64_t(previewSize_))) running_ = false;
    int64_t column = 0;
    for (int64_t b = firstBlock_; running_; ++b) {
        if (b > lastBlock_) {
            column = columns_;
            running_ = false;
            break;
        }
        if (previewSize_ == 0 || !file.Read(entry.data(), previewSize_)) {
            running_ = false;
            break;
        }
        // With 2500 blocks in 1000 columns, the block 7 after the first goes to column 2.
        column = std::clamp<int64_t>((b - firstBlock_) * columns_ / blocksInRange_, 0, columns_ - 1);
        const size_t col = size_t(column);
        const uint8_t* p = entry.data();
        // An entry is a row of little-endian floats: one for the tacho, one per DC channel, then
        // minimum and maximum per AC channel. With a tacho, one DC and two AC channels, six floats
        // or 24 bytes are taken. The loops below must keep this order.
        auto next = [&] {
            const float v = plat::load_le<float>(p);
            p += 4;
            return double(v);
        };
        for (auto& ch : tacho_) {
            const double v = next();
            ch->Update(col, v, v);
        }
        for (auto& ch : dc_) {
            const double v = next();
            ch->Update(col, v, v);
        }
        for (auto& ch : ac_) {
            const double lo = next();
            const double hi = next();
            ch->Update(col, lo, hi);
        }
        SetProgress(column - 1);
    }
    // The final progress is stored before busy_ clears, because GetProgress cuts its result to the
    // progress once the worker is idle.
    SetProgress(column);
    busy_ = false;
}

// While the worker runs, the result does not fall back to the new progress: after a range of 1000
// columns, a new one at progress 200 still returns 1000, with the old picture beyond column 199.
// It is limited to the new column count at once and to the real progress when the worker has
// ended.
int32_t RecordingPreview::GetProgress() {
    int32_t p;
    {
        std::lock_guard lock(progressLock_);
        p = int32_t(progress_);
    }
    if (p > 0) {
        const size_t n = std::min<size_t>(size_t(p), workMarks_.size());
        std::copy_n(workMarks_.begin(), n, shownMarks_.begin());
        for (auto* list : {&ac_, &dc_, &tacho_})
            for (auto& ch : *list) ch->Publish(size_t(p));
        if (shown_ < p) shown_ = p;
    }
    if (shown_ > columns_) shown_ = int32_t(columns_);
    if (busy_) return shown_;
    if (shown_ > p) shown_ = std::max(p, 0);
    return shown_;
}

// The index runs through the three lists in turn. With one tacho, two DC and three AC channels,
// index 4 is the second AC channel; past the end the result is null.
PreviewChannel* RecordingPreview::GetChannel(size_t index) {
    if (index < tacho_.size()) return tacho_[index].get();
    index -= tacho_.size();
    if (index < dc_.size()) return dc_[index].get();
    index -= dc_.size();
    return index < ac_.size() ? ac_[index].get() : nullptr;
}

int64_t RecordingPreview::BlockOfSample(int64_t sample) const {
    if (samplesPerBlock_ <= 0) return 0;
    return std::min(sample / samplesPerBlock_, blockCount_ - 1);
}

// Uses the same scaling as RunData, and samples outside the range go to the first or last column.
int64_t RecordingPreview::ColumnOfSample(int64_t sample) const {
    if (rangeLength_ <= 0 || columns_ <= 0) return 0;
    return std::clamp<int64_t>((sample - rangeStart_) * columns_ / rangeLength_, 0, columns_ - 1);
}

int64_t RecordingPreview::ColumnOfBlock(int64_t block) const {
    if (blocksInRange_ <= 0 || columns_ <= 0) return 0;
    return std::clamp<int64_t>((block - firstBlock_) * columns_ / blocksInRange_, 0, columns_ - 1);
}

// Gives the first block of a column when there are more blocks than columns: from block 0 with
// 2500 blocks in 1000 columns, column 2 gives block 5. With fewer blocks, neighbouring columns
// share one.
int64_t RecordingPreview::BlockOfColumn(int64_t column) const {
    if (columns_ <= 0) return 0;
    const int64_t b = firstBlock_ + column * blocksInRange_ / columns_;
    return std::clamp<int64_t>(b, 0, std::max<int64_t>(lastBlock_, 0));
}

// Whole blocks and the rest are converted separately, which keeps the products small. With 1000
// samples and a duration of 250 per block, sample 2500 gives 2 x 250 + 125 = 625. The difference
// is negative when the second sample is the earlier one.
void RecordingPreview::GetTimes(int64_t s1, int64_t s2, int64_t& t1, int64_t& t2, int64_t& difference) const {
    auto time = [&](int64_t s) {
        if (samplesPerBlock_ <= 0) return int64_t(0);
        return (s / samplesPerBlock_) * blockDuration_ + (s % samplesPerBlock_) * blockDuration_ / samplesPerBlock_;
    };
    t1 = time(s1);
    t2 = time(s2);
    difference = t2 - t1;
}
