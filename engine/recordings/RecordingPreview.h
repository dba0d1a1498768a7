#pragma once
// The overview of a recording: for every channel at most 1000 columns, each
// the smallest and largest value of the samples in it (and for the tacho a
// mark where a pulse fell), computed for a range of samples on a worker
// thread. Long ranges (more blocks than columns) are read from the recording's
// "preview" file when it holds one entry per block; otherwise the raw blocks
// are decoded. The window polls GetProgress and draws the columns finished so
// far; the shown arrays change only there, on the drawing thread.
//
// Channel order for an index: tacho, then DC, then AC channels.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/recordings/SignalSourceSetup.h"

class BoardDataDecoder;
class WorkerThread;

namespace k2200 {
class ProjectRecorder;
}

struct PreviewChannel {
    static constexpr int32_t kAc = 0;
    static constexpr int32_t kDc = 1;
    static constexpr int32_t kTacho = 2;

    void Init(int32_t kind, int32_t channel, size_t columns, bool icpError, bool overload);
    void Reset(size_t columns);
    void Publish(size_t count);
    void Update(size_t column, double low, double high);
    // "ICP error", "overload", both joined by ", "; empty for neither.
    std::string GetDescription() const;

    int32_t kind = kAc;
    int32_t channel = 0;
    bool icpError = false;
    bool overload = false;
    std::vector<double> workMin, workMax;
    std::vector<double> shownMin, shownMax;
};

class RecordingPreview {
public:
    static constexpr int64_t kColumns = 1000;

    RecordingPreview();
    ~RecordingPreview();
    RecordingPreview(const RecordingPreview&) = delete;
    RecordingPreview& operator=(const RecordingPreview&) = delete;

    // From an opened recording (its recorded settings); false with the error
    // text "invalid arg", "record not opened", "no data" or "no measurements
    // in preview".
    bool Build(const k2200::ProjectRecorder* recording, bool headFirst);
    // Corrects the range, writes it back and starts the worker.
    void SetRange(int64_t& start, int64_t& end);
    void SetFullRange();
    // Stops the worker and empties the preview.
    void Reset();
    // The columns the window may draw.
    int32_t GetProgress();
    PreviewChannel* GetChannel(size_t index);
    size_t GetChannelCount() const { return tacho_.size() + dc_.size() + ac_.size(); }
    bool IsBusy() const { return busy_; }
    // Waits for the worker (tests, conversions).
    void Wait();

    const std::string& GetErrorText() const { return error_; }
    int64_t GetColumns() const { return columns_; }
    const std::vector<uint8_t>& GetShownMarks() const { return shownMarks_; }
    bool ReadsPreviewFile() const { return fromPreview_; }
    int64_t GetTotalSamples() const { return totalSamples_; }

    int64_t BlockOfSample(int64_t sample) const;
    int64_t ColumnOfSample(int64_t sample) const;
    int64_t ColumnOfBlock(int64_t block) const;
    int64_t BlockOfColumn(int64_t column) const;
    void GetTimes(int64_t sample1, int64_t sample2, int64_t& time1, int64_t& time2, int64_t& difference) const;

private:
    void Stop();
    void RunData();
    void RunPreview();
    void SetProgress(int64_t p);

    std::atomic<bool> running_{false};
    std::atomic<bool> busy_{false};
    std::mutex progressLock_;
    std::unique_ptr<BoardDataDecoder> decoder_;
    std::unique_ptr<WorkerThread> worker_;
    k2200::SignalSourceSetup setup_;
    bool headFirst_ = false;
    std::vector<uint8_t> workMarks_, shownMarks_;
    std::vector<std::unique_ptr<PreviewChannel>> ac_, dc_, tacho_;
    std::string previewPath_, dataPath_;
    int64_t blockCount_ = 0;
    int64_t previewCount_ = 0;
    int64_t samplesPerBlock_ = 0;
    int64_t totalSamples_ = 0;
    uint32_t blockSize_ = 0;
    uint32_t previewSize_ = 0;
    int64_t blockDuration_ = 0;
    int64_t rangeStart_ = 0, rangeEnd_ = 0, rangeLength_ = 0;
    int64_t firstBlock_ = 0, lastBlock_ = 0, blocksInRange_ = 0;
    int64_t columns_ = 0;
    int64_t progress_ = 0;
    int32_t shown_ = 0;
    bool fromPreview_ = false;
    std::string error_;
};
