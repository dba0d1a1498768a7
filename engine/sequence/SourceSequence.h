#pragma once
// The recordings the user chose to measure one after another: one of them is
// the instrument's signal source at a time; the screen advances the sequence
// when a measurement of the analyser screen ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RecordWav;


// Where the sequence puts its sources: the instrument, or a test's recorder.
class SourceTarget {
public:
    virtual ~SourceTarget() = default;
    // Makes folder/name the source of the slot that recorded it.
    virtual bool OpenRecordAsSource(const std::string& folder, const std::string& name, bool withProcessors) = 0;
    // Opens a WAV file of the WAV folder; empty when it cannot be read.
    virtual std::shared_ptr<RecordWav> OpenWav(const std::string& name) = 0;
    // The WAV recording becomes the only source.
    virtual bool SetWavAsSource(std::shared_ptr<RecordWav> wav) = 0;
};

// The instrument's slots, the recordings folder and the installed WAV opener.
class InstrumentSourceTarget : public SourceTarget {
public:
    bool OpenRecordAsSource(const std::string& folder, const std::string& name, bool withProcessors) override;
    std::shared_ptr<RecordWav> OpenWav(const std::string& name) override;
    bool SetWavAsSource(std::shared_ptr<RecordWav> wav) override;
};

class SourceSequence {
public:
    // The signal-source kinds of the instrument's slots that a sequence holds.
    static constexpr int32_t kRecording = 1;
    static constexpr int32_t kWav = 4;

    struct Entry {
        int32_t kind = 0;
        std::string name;
    };

    // Without a target the instrument's; recordings are opened in folder
    // (the recordings folder when empty).
    explicit SourceSequence(std::vector<Entry> entries, std::shared_ptr<SourceTarget> target = nullptr,
                            std::string folder = {});

    // Makes entry index the current source. False (no change) past the end;
    // true otherwise, also when the source could not be opened.
    bool Select(int32_t index);
    // The next entry; after Hold stays where it is (false) and clears the hold.
    bool Next();
    bool AtEnd() const;
    // An entry at or after the current one (from the first before any
    // selection) has this kind and exactly this name.
    bool Contains(int32_t kind, const std::string& name) const;
    // The user stopped a measurement: the next advance stays on this entry.
    void Hold() { hold_ = true; }

    int32_t GetIndex() const { return index_; }
    const std::vector<Entry>& GetEntries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    int32_t index_ = -1;
    bool hold_ = false;
    std::shared_ptr<SourceTarget> target_;
    std::string folder_;
};

// The recordings of folder (the recordings folder when empty) that can be
// chosen: entries that open as a recording and hold data, sorted.
void ListRecordings(std::vector<std::string>& names, const std::string& folder = {});

