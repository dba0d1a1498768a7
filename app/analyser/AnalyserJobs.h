#pragma once
// The background jobs that move analyser data between project folders while
// the processors dialog shows them: whole flat projects copied to another
// module's folder (AnalyzerCopier), measuring places of the open project
// written out as projects of their own (SetCopier), and measured buffers
// turned into a new one-place project (AnalyzerBufExporter, over
// ExportBuffers). Copies carry the tree and settings only, never measured
// data; jobs never delete their source.
//
// Every name joined to a folder is one plain entry (is_safe_name): a listed
// project, a place's display name or a rename answer that is not becomes the
// job's Skip/Rename/Cancel question.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/threads/Processor.h"

namespace k2200 {
class DataBuffer;
class MeasPlaceSettings;
class ProjectAnalyser;
class k2200_item;
} // namespace k2200

namespace analyser {

// Writes a loaded project as a new project folder/name: the folder is made
// (an existing one is refused with 9 and left alone), the items' check marks
// and results cleared, the item file and the limits document written. On a
// failure after the folder was made it is removed again. 0 or a result code.
int SaveProjectCopy(k2200::ProjectAnalyser& project, const std::string& folder, const std::string& name);

// A new one-place project folder/name from the buffers' current readings: the
// place made from the given settings (the default place settings when null),
// one measurement per buffer with its reading stored in the project's data
// folder. The target must not exist (9, nothing touched); while it is written
// it carries the marker "error.qr7", and on any failure everything made is
// removed (24). The buffers keep their readings pending. 0 or a result code.
int ExportBuffers(const std::string& folder, const std::string& name, const k2200::MeasPlaceSettings* settings,
                  const std::vector<k2200::DataBuffer*>& buffers);

} // namespace analyser

// What the two copiers share: the target folder, the name in work and the
// questions about an existing or unusable target.
class AnalyserCopyJob : public Processor {
public:
    ~AnalyserCopyJob() override;
    // The name in work, proposed for a rename.
    const char* GetProposedName() override { return currentName_.c_str(); }
    // A plain entry that names nothing in the target folder.
    bool AcceptName(const std::string& name) override;

    // The pause before the job reports its end (tests shorten it).
    uint32_t endPauseMs = 1000;

protected:
    enum class Step { Go, Skip, Stop };
    // Settles the target of the current name: asks while the name is no plain
    // entry or names an existing entry (Rewrite deletes it, Rename takes the
    // answer). Go: save under the current name.
    Step SettleTarget();
    // A Skip/Cancel question: Skip or Stop.
    Step AskSkip(const std::string& caption);
    // Saves the project under the current name; a failure is the Skip/Cancel question.
    Step SaveCopy(k2200::ProjectAnalyser& project);
    void EndPause();

    std::string targetFolder_;
    std::string currentName_;
};

// Copies flat projects from one folder to another.
class AnalyzerCopier : public AnalyserCopyJob {
public:
    // Run reads the members: it ends before they go.
    ~AnalyzerCopier() override { Stop(); }
    void Setup(const std::vector<std::string>& names, const std::string& sourceFolder,
               const std::string& targetFolder);
    void Run() override;

private:
    std::vector<std::string> names_;
    std::string sourceFolder_;
};

// Writes measuring places of an open project out as projects of their own,
// each named by the place's display name.
class SetCopier : public AnalyserCopyJob {
public:
    ~SetCopier() override { Stop(); }
    // The project must outlive the job and stay unchanged while it runs.
    void Setup(const std::vector<uint32_t>& placeIds, const k2200::ProjectAnalyser* project,
               const std::string& targetFolder);
    void Run() override;

private:
    std::vector<uint32_t> placeIds_;
    const k2200::ProjectAnalyser* project_ = nullptr;
};

// Turns measured buffers into a new analyser project (ExportBuffers); one
// message at the end when it fails.
class AnalyzerBufExporter : public Processor {
public:
    AnalyzerBufExporter();
    ~AnalyzerBufExporter() override;
    // The buffers must outlive the job and stay unmeasured while it runs.
    void Setup(const std::string& folder, const std::string& name, const k2200::MeasPlaceSettings* settings,
               const std::vector<k2200::DataBuffer*>& buffers);
    void Run() override;
    // The result of the export (0 after success; -1 before a run).
    int Result() const { return result_; }

    uint32_t endPauseMs = 500;

private:
    std::string folder_;
    std::string name_;
    std::unique_ptr<k2200::MeasPlaceSettings> settings_;
    std::vector<k2200::DataBuffer*> buffers_;
    std::atomic<int> result_{-1};
};
