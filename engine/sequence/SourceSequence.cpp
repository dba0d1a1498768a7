#include "engine/sequence/SourceSequence.h"

#include "core/files/FileSystem.h"
#include "core/recordings/ProjectRecorder.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/paths/AppPaths.h"
#include "system/text/TextLines.h"


bool InstrumentSourceTarget::OpenRecordAsSource(const std::string& folder, const std::string& name,
                                                bool withProcessors) {
    return Instrument::Global().OpenRecordAsSource(folder, name, withProcessors);
}

std::shared_ptr<RecordWav> InstrumentSourceTarget::OpenWav(const std::string& name) { return OpenRecordWav(name); }

bool InstrumentSourceTarget::SetWavAsSource(std::shared_ptr<RecordWav> wav) {
    return Instrument::Global().SetWavAll(std::move(wav));
}

SourceSequence::SourceSequence(std::vector<Entry> entries, std::shared_ptr<SourceTarget> target, std::string folder)
    : entries_(std::move(entries)),
      target_(target ? std::move(target) : std::make_shared<InstrumentSourceTarget>()),
      folder_(folder.empty() ? AppPaths::RecorderDir() : std::move(folder)) {}

bool SourceSequence::Select(int32_t index) {
    hold_ = false;
    index_ = index;
    if (AtEnd() || index < 0) return false;
    const Entry& e = entries_[static_cast<size_t>(index)];
    if (e.kind == kRecording) {
        target_->OpenRecordAsSource(folder_, e.name, true);
    } else if (e.kind == kWav) {
        // A WAV file that cannot be read leaves the current source as it was.
        if (auto wav = target_->OpenWav(e.name)) target_->SetWavAsSource(std::move(wav));
    }
    return true;
}

bool SourceSequence::Next() {
    if (hold_) {
        hold_ = false;
        return false;
    }
    return Select(index_ + 1);
}

bool SourceSequence::AtEnd() const { return index_ >= static_cast<int32_t>(entries_.size()); }

bool SourceSequence::Contains(int32_t kind, const std::string& name) const {
    for (size_t i = index_ < 0 ? 0 : static_cast<size_t>(index_); i < entries_.size(); ++i)
        if (entries_[i].kind == kind && entries_[i].name == name) return true;
    return false;
}

void ListRecordings(std::vector<std::string>& names, const std::string& folder) {
    const std::string dir = folder.empty() ? AppPaths::RecorderDir() : folder;
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, dir, "*");
    for (const auto& entry : entries) {
        k2200::ProjectRecorder rec;
        if (rec.Open(dir, entry.name) == k2200::RC_OK && rec.GetDataFileSize() > 0) names.push_back(entry.name);
        rec.Close();
    }
    utils::SortStrings(names);
}

