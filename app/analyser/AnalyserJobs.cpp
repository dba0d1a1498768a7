/*
 * Works in two layers: free functions that build one project folder and take it back on failure,
 * and jobs that call them, report progress and put questions to the user. Both copiers pass each
 * entry through SettleTarget and then SaveCopy, sharing targetFolder_ and currentName_; the
 * returned Step decides whether the entry is saved, skipped or ends the loop. The buffer exporter
 * makes a single attempt and reports a failure in a message. Setup has to come before Run, because
 * it fills the members Run reads and resets the progress.
 */
#include "app/analyser/AnalyserJobs.h"

#include <chrono>
#include <thread>

#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/records/ProjectItem.h"
#include "core/texts/AnalyzerExportSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "ui/dialogs/MsgDlg.h"

namespace texts = k2200::texts;

namespace analyser {

// The reset below changes the project object that is passed in, so the callers hand over one made
// for the purpose: freshly loaded, or built from a place's subtree.
int SaveProjectCopy(k2200::ProjectAnalyser& project, const std::string& folder, const std::string& name) {
    if (!k2200::is_safe_name(name)) return k2200::RC_INVALID_NAME;
    const std::string target = k2200::path_join(folder, name);
    // An existing folder is never written into: it may be another project.
    if (k2200::path_exists(target)) return k2200::RC_EXISTS;
    // From here on the folder belongs to this call, which is what permits removing it below. A
    // failure of make_dirs itself returns without any removal.
    if (const int r = k2200::make_dirs(target); r != k2200::RC_OK) return r;
    // The copy starts unmeasured: no check marks, no results (its data stays behind).
    for (k2200::k2200_item* item : project.GetItems()) {
        if (item->Kind() != k2200::kItemMeasurement) continue;
        item->Cell().status = 0;
        item->Cell().ClearResults();
    }
    // The extension is written only after the item file was saved, so r holds the first failure,
    // and either failure takes the whole folder away again.
    int r = project.SaveAs(folder, name);
    if (r == k2200::RC_OK) r = project.SaveExtension();
    if (r != k2200::RC_OK) k2200::remove_dir(target, nullptr);
    return r;
}

// Goes over the buffers twice: first each reading is stored in the data folder, then each buffer's
// item is appended to a new tree that is saved last. The marker file brackets both passes, so a
// folder left by an interrupted export still carries it.
int ExportBuffers(const std::string& folder, const std::string& name, const k2200::MeasPlaceSettings* settings,
                  const std::vector<k2200::DataBuffer*>& buffers) {
    if (!k2200::is_safe_name(name)) return k2200::RC_INVALID_NAME;
    const std::string target = k2200::path_join(folder, name);
    // Only what this export made is ever removed again.
    if (k2200::path_exists(target)) return k2200::RC_EXISTS;
    // RC_EXISTS passes through, so a folder that appears between the check and the creation is
    // still reported as existing; other failures become RC_WRITE.
    if (const int r = k2200::make_dirs(target); r != k2200::RC_OK)
        return r == k2200::RC_EXISTS ? r : k2200::RC_WRITE;
    // Removes the whole target, so it may be used only once make_dirs has succeeded.
    const auto fail = [&target] {
        k2200::remove_dir(target, nullptr);
        return k2200::RC_WRITE;
    };
    if (k2200::create_marker_file(target, k2200::kErrorMarker) != k2200::RC_OK) return fail();
    const std::string data = k2200::data_dir(target);
    if (k2200::make_dirs(data) != k2200::RC_OK) return fail();
    for (k2200::DataBuffer* buffer : buffers) {
        // Run checks just the first buffer. A null further on is caught here and also undoes the
        // readings already stored; the second pass relies on this and dereferences without a
        // check.
        if (!buffer) return fail();
        std::lock_guard lock(buffer->Mutex());
        // Noted before the save and put back before the result is tested, so success and failure
        // alike leave the flag as it was found. The lock spans all of it.
        const bool pending = buffer->notInFile;
        const bool stored = buffer->SaveCurrentRecord(data, buffer->CurrentHeader().timeStamp, target);
        // The source keeps its reading for its own saving.
        buffer->notInFile = pending;
        if (!stored) return fail();
    }

    k2200::ProjectAnalyser project;
    k2200::k2200_item place;
    k2200::make_default_measplace_item(place);
    // The place is the root of the tree: its id 0 is the parent that the Append calls below name
    // for each measurement.
    place.id = 0;
    place.parentId = 0;
    place.settings.kind = k2200::kItemMeasPlace;
    if (settings) place.Place() = *settings;
    place.SetName(name, 0);
    project.NewWithRoot(&place);
    for (const k2200::DataBuffer* buffer : buffers) {
        std::lock_guard lock(buffer->Mutex());
        project.Append(&buffer->Item(), 0);
    }
    if (project.SaveAs(folder, name) != k2200::RC_OK) return fail();
    // The marker goes last. If it cannot be deleted, the export counts as failed, since the
    // finished project would still be marked as broken.
    if (k2200::delete_marker_file(target, k2200::kErrorMarker) != k2200::RC_OK) return fail();
    return k2200::RC_OK;
}

} // namespace analyser

namespace {

std::string two_lines(const std::string& first, const std::string& second) { return first + "\n" + second; }

} // namespace

// ---- the copiers' shared steps ----

AnalyserCopyJob::~AnalyserCopyJob() {
    // Run reads the members: it ends before they go.
    Stop();
}

// The name is tested before it is joined to the folder; the && stops at an unusable one.
bool AnalyserCopyJob::AcceptName(const std::string& name) {
    return k2200::is_safe_name(name) && !k2200::path_exists(k2200::path_join(targetFolder_, name));
}

// Only kCancel ends the job; any other answer counts as Skip.
AnalyserCopyJob::Step AnalyserCopyJob::AskSkip(const std::string& caption) {
    return Ask(caption, msgbits::kSkip | msgbits::kCancel, {}) == msgbits::kCancel ? Step::Stop : Step::Skip;
}

// Each round asks at most one question. If "Pump" exists and the user renames it to "Pump2", the
// next round tests "Pump2" and returns Go when that name is free.
AnalyserCopyJob::Step AnalyserCopyJob::SettleTarget() {
    while (KeepRunning()) {
        int answer = 0;
        if (!k2200::is_safe_name(currentName_)) {
            // Rewrite is not offered here, because it would delete a path built from the unusable
            // name.
            answer = Ask(two_lines(k2200::FormatText(texts::AnalyzerExport, texts::AnalyzerExport.CannotExport,
                                                 currentName_),
                               texts::Messages.InvalidName),
                         msgbits::kRename | msgbits::kSkip | msgbits::kCancel, {});
        } else if (k2200::path_exists(k2200::path_join(targetFolder_, currentName_))) {
            answer = Ask(k2200::FormatText(texts::Common, texts::Common.Exists, currentName_),
                         msgbits::kRewrite | msgbits::kRename | msgbits::kSkip | msgbits::kCancel, {});
            if (answer == msgbits::kRewrite) {
                const int r = k2200::delete_safe(k2200::path_join(targetFolder_, currentName_));
                if (r != k2200::RC_OK)
                    return AskSkip(two_lines(k2200::FormatText(texts::AnalyzerExport, texts::AnalyzerExport.CannotSave,
                                                           currentName_),
                                         k2200::InterfaceErrorToText(r)));
                // The name is tested again rather than accepted, so an entry that is still there
                // leads to another question.
                continue;
            }
        } else {
            return Step::Go;
        }
        // A Rewrite answer does not get this far: its branch has either returned or started a new
        // round.
        if (answer == msgbits::kCancel) return Step::Stop;
        if (answer != msgbits::kRename) return Step::Skip;
        // The answer is checked like any other name on the next round.
        currentName_ = GetQuestionCaption();
    }
    return Step::Stop;
}

AnalyserCopyJob::Step AnalyserCopyJob::SaveCopy(k2200::ProjectAnalyser& project) {
    // The target is checked once more inside, so an entry created since SettleTarget comes back as
    // RC_EXISTS instead of being overwritten.
    const int r = analyser::SaveProjectCopy(project, targetFolder_, currentName_);
    if (r == k2200::RC_OK) return Step::Go;
    k2200::app_log().Logf(0, "Analyser copy of %s failed (%d)", currentName_.c_str(), r);
    return AskSkip(two_lines(k2200::FormatText(texts::AnalyzerExport, texts::AnalyzerExport.CannotSave, currentName_),
                         k2200::InterfaceErrorToText(r)));
}

void AnalyserCopyJob::EndPause() { std::this_thread::sleep_for(std::chrono::milliseconds(endPauseMs)); }

// ---- AnalyzerCopier ----

void AnalyzerCopier::Setup(const std::vector<std::string>& names, const std::string& sourceFolder,
                           const std::string& targetFolder) {
    names_ = names;
    sourceFolder_ = sourceFolder;
    targetFolder_ = targetFolder;
    SetDone(0);
    SetTotal(names.size());
}

// Skipped entries count as done just like copied ones. With three names and Cancel at the second,
// the progress stays at 1.
void AnalyzerCopier::Run() {
    for (size_t i = 0; i < names_.size(); ++i) {
        SetDone(i);
        if (!KeepRunning()) break;
        currentName_ = names_[i];
        k2200::ProjectAnalyser project;
        // A listed name that is no plain entry is never joined to the source folder.
        const int loaded = k2200::is_safe_name(currentName_) ? project.Load(sourceFolder_, currentName_, false)
                                                               : k2200::RC_INVALID_NAME;
        Step step = Step::Go;
        if (loaded != k2200::RC_OK) {
            step = AskSkip(two_lines(k2200::FormatText(texts::AnalyzerExport, texts::AnalyzerExport.CannotOpen,
                                                   currentName_),
                                 k2200::InterfaceErrorToText(loaded)));
        } else if (const k2200::k2200_item* root = project.GetRoot();
                   root && root->Kind() != k2200::kItemMeasPlace) {
            step = AskSkip(two_lines(k2200::FormatText(texts::AnalyzerExport, texts::AnalyzerExport.CannotExport,
                                                   currentName_),
                                 texts::AnalyzerExport.ProjectIsStructured));
        } else {
            // The target is settled only after the source has proved usable, so Rewrite cannot
            // delete an existing entry for a project that could not be copied anyway.
            step = SettleTarget();
            if (step == Step::Go) step = SaveCopy(project);
        }
        if (step == Step::Stop) break;
        SetDone(i + 1);
    }
    EndPause();
}

// ---- SetCopier ----

void SetCopier::Setup(const std::vector<uint32_t>& placeIds, const k2200::ProjectAnalyser* project,
                      const std::string& targetFolder) {
    placeIds_ = placeIds;
    project_ = project;
    targetFolder_ = targetFolder;
    SetDone(0);
    SetTotal(placeIds.size());
}

void SetCopier::Run() {
    if (placeIds_.empty() || !project_ || targetFolder_.empty()) return;
    for (size_t c = 0; c < placeIds_.size(); ++c) {
        SetDone(c);
        if (!KeepRunning()) break;
        const std::vector<k2200::k2200_item*> subtree = project_->GetSubtree(placeIds_[c]);
        // Only a measuring place makes a project of its own.
        if (subtree.empty() || !subtree.front() || subtree.front()->Kind() != k2200::kItemMeasPlace) {
            // An id that is gone or is no place is passed over without a question, yet counted, so
            // the progress still reaches the total.
            SetDone(c + 1);
            continue;
        }
        currentName_ = subtree.front()->GetName();
        Step step = SettleTarget();
        if (step == Step::Go) {
            // Built only once the target is settled, so a skipped place costs no copy. After a
            // rename, currentName_ differs from the place's display name.
            k2200::ProjectAnalyser copy;
            copy.BuildFromMeasuringPlace(subtree);
            step = SaveCopy(copy);
        }
        if (step == Step::Stop) break;
        SetDone(c + 1);
    }
    EndPause();
}

// ---- AnalyzerBufExporter ----

AnalyzerBufExporter::AnalyzerBufExporter() = default;

// Ends the job while the members Run reads still exist. It is defined here because unique_ptr
// needs the complete MeasPlaceSettings to delete it, and the header only declares that class.
AnalyzerBufExporter::~AnalyzerBufExporter() { Stop(); }

void AnalyzerBufExporter::Setup(const std::string& folder, const std::string& name,
                                const k2200::MeasPlaceSettings* settings,
                                const std::vector<k2200::DataBuffer*>& buffers) {
    folder_ = folder;
    name_ = name;
    // The settings are copied, so the caller's object may change or go; the buffers stay the
    // caller's and are kept as pointers.
    settings_ = settings ? std::make_unique<k2200::MeasPlaceSettings>(*settings) : nullptr;
    buffers_ = buffers;
    SetDone(0);
    SetTotal(1);
}

void AnalyzerBufExporter::Run() {
    // This exit leaves result_ untouched, so a first run that ends here still reports -1.
    if (buffers_.empty() || !buffers_.front()) {
        Ask("Error pointer", msgbits::kOk, {});
        return;
    }
    const int r = analyser::ExportBuffers(folder_, name_, settings_.get(), buffers_);
    // Stored before the message is opened, so Result() already gives the outcome while the
    // question waits.
    result_ = r;
    if (r == k2200::RC_OK) {
        SetDone(1);
    } else {
        k2200::app_log().Logf(0, "Export of the buffers to %s failed (%d)", name_.c_str(), r);
        Ask(k2200::InterfaceErrorToText(r), msgbits::kOk, {});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(endPauseMs));
}
