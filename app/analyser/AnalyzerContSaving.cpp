// Continuous saving of the open set while a measurement runs, and the trend
// history opened beside the live set.
//
// The program-wide continuous-saving record (core/buffers ContSavingLimits)
// tells whether saving is in use for this run, when the run (or period)
// started and whether the source replays recorded data; its switch request
// asks for the next run's files, and its error flag stops the measurement.
// The run-up variant writes each run into a history folder of its own inside
// the project folder, described by a small trend project of the same name;
// the other variants append to the project's data files.
#include "app/analyser/Analyzer.h"
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ProjectList.h"

#include <mutex>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "core/text/Format.h"
#include "core/texts/MessagesSection.h"
#include "core/time/FileTime.h"
#include "platform/ResultCodes.h"
#include "processing/processors/RecordingTarget.h"
#include "system/utils/UtilsError.h"

namespace {

// A recording has files of its own; every other reading goes into the data file.
bool can_save_continuously(const k2200::DataBuffer& b) {
    return b.CellParams().type != k2200::DataType::Record && b.Item().Cell().valid;
}

bool make_folder(const std::string& path) {
    return k2200::make_dirs(path) == k2200::RC_OK || k2200::is_dir(path);
}

// Logs the line and raises the error that stops the measurement; a folder or
// a file that could not be written is a failed write, which the screen reports
// at the run's end (a start refused for want of a set only stops).
enum class Failure { Refused, Write };
void start_failed(const std::string& line, Failure failure = Failure::Refused) {
    k2200::app_log().Log(0, line);
    if (failure == Failure::Write)
        k2200::cont_saving_limits().SetWriteFailed();
    else
        k2200::cont_saving_limits().SetWriteError(true);
}

bool open_continuous(k2200::DataBuffer& b, const std::string& folder) {
    std::lock_guard<std::recursive_mutex> guard(b.Mutex());
    return b.OpenForAppend(folder);
}

plat::FileTime local_time_now() {
    plat::FileTime t = 0;
    k2200::get_local_filetime(t);
    return t;
}

// The opened history set reads its records; references and limits are the
// analyser project's, the view the live set's.
bool read_history(AnalyzerSet& history, k2200::ProjectAnalyser* project, const AnalyzerSet& live) {
    const bool read = history.OpenDataFiles();
    history.LoadReferences(project);
    history.SyncFrom(live);
    return read;
}

} // namespace

void Analyzer::StartContSaving(bool inHistory) {
    k2200::ContSavingLimits& checker = k2200::cont_saving_limits();
    trendInHistory_ = inHistory;
    if (!IsProjectOpen() || !treeActual_) return start_failed("ERR START CONT SAVING: m_treeActual == NULL");
    if (!setActual_) return start_failed("ERR START CONT SAVING: m_setActual == NULL");
    if (!checker.IsEnabled()) return start_failed("ERR START CONT SAVING: runup checker not used");
    const std::string project = GetProjectPath();

    if (!inHistory) {
        const std::string data = k2200::data_dir(project);
        // Without a folder nothing of the run could be kept: the run stops.
        if (!make_folder(data))
            return start_failed(k2200::format("ERR START CONT SAVING: datadir not created (%s)", data.c_str()),
                                Failure::Write);
        for (k2200::DataBuffer* b : setActual_->AllBuffers())
            if (can_save_continuously(*b) && !open_continuous(*b, data))
                k2200::app_log().Logf(0, "ERR START CONT SAVING: datafile not opened (%s)", data.c_str());
        if (project_->IsStructureModified() || project_->IsContentModified()) {
            try {
                utils::WrapUtilsErrors(k2200::texts::Messages.ErrSavingProject, "Error while saving project script",
                                       [&] { utils::ThrowOnError(project_->Save()); });
                diskChanged_ = true;
            } catch (...) {
                // The readings still go into the data files.
            }
        }
        return;
    }

    const plat::FileTime now = localClock_ ? localClock_() : local_time_now();
    const analyser::HistoryRunNames names =
        analyser::MakeHistoryRunNames(checker.GetSegmentStart(), checker.GetSourceFlag(), now);
    SignalAnalysis::RecordingTarget::Set(SignalAnalysis::RecordingTarget::Get().directory, names.record);
    const std::string history = k2200::path_join(project, names.folder);
    diskChanged_ = true;
    if (!make_folder(history))
        return start_failed(k2200::format("ERR START CONT SAVING: datadir not created (%s)", history.c_str()),
                            Failure::Write);
    const std::string data = k2200::data_dir(history);
    if (!make_folder(data))
        return start_failed(k2200::format("ERR START CONT SAVING: datadir not created (%s)", data.c_str()),
                            Failure::Write);

    const k2200::k2200_item* place = setActual_->Place();
    trendProject_ = std::make_unique<k2200::ProjectAnalyser>();
    trendProject_->NewWithRoot(nullptr);
    trendProject_->Append(place, 0);
    for (k2200::DataBuffer* b : setActual_->AllBuffers()) {
        if (!can_save_continuously(*b)) continue;
        if (open_continuous(*b, data))
            trendProject_->Append(&b->Item(), place->id);
        else
            k2200::app_log().Logf(0, "ERR START CONT SAVING: datafile not opened (%s)", data.c_str());
    }
    if (trendProject_->SaveAs(project, names.folder) != k2200::RC_OK)
        start_failed("ERR START CONT SAVING: trend not saved", Failure::Write);
}

void Analyzer::StopContSaving() {
    if (!setActual_) {
        trendProject_.reset();
        return;
    }
    for (k2200::DataBuffer* b : setActual_->AllBuffers()) {
        std::lock_guard<std::recursive_mutex> guard(b->Mutex());
        // Writes a waiting record and the item's summary, then closes.
        if (b->IsFileOpen()) b->Close();
    }
    if (trendInHistory_ && trendProject_) {
        const std::string folder = trendProject_->GetDirectory();
        const std::string name = trendProject_->GetName();
        const std::string history = k2200::path_join(folder, name);
        const k2200::k2200_item* place = setActual_->Place();
        trendProject_->NewWithRoot(nullptr);
        trendProject_->Append(place, 0);
        diskChanged_ = true;
        // Here also the recordings: their files lie with the run's data.
        for (k2200::DataBuffer* b : setActual_->AllBuffers())
            if (b->Item().Cell().valid) trendProject_->Append(&b->Item(), place->id);
        if (k2200::is_empty_dir(k2200::data_dir(history))) {
            // Nothing of the run was kept: no folder lists an empty run.
            if (k2200::remove_dir(history, nullptr) != k2200::RC_OK)
                k2200::app_log().Logf(0, "ERR STOP CONT SAVING: empty run not removed (%s)", history.c_str());
        } else if (trendProject_->SaveAs(folder, name) != k2200::RC_OK) {
            k2200::app_log().Log(0, "ERR STOP CONT SAVING: trend not saved");
            k2200::cont_saving_limits().SetWriteFailed();
        }
    } else if (!trendInHistory_ && IsProjectOpen()) {
        const std::string data = k2200::data_dir(GetProjectPath());
        if (k2200::is_dir(data) && k2200::is_empty_dir(data)) k2200::remove_dir(data, nullptr);
    }
    trendProject_.reset();
}

// ---- the history shown beside the live set ----

bool Analyzer::OpenHistoryFromFolder(const std::string& folderName) {
    CloseHistory();
    const std::string folder = GetProjectPath();
    if (!IsProjectOpen() || !setActual_ || folder.empty()) return false;
    // Only a folder directly in the project folder.
    if (!k2200::is_safe_name(folderName) || !analyser::IsHistoryFolderName(folderName)) return false;
    historyProject_ = std::make_unique<k2200::ProjectAnalyser>();
    if (historyProject_->Load(folder, folderName, true) != k2200::RC_OK) {
        CloseHistory();
        return false;
    }
    k2200::k2200_item* top = historyProject_->GetRoot();
    if (!top || top->Kind() != k2200::kItemMeasPlace || historyProject_->GetItem(top->id) != top) {
        CloseHistory();
        return false;
    }
    setHistory_ = std::make_unique<AnalyzerSet>();
    if (!setHistory_->OpenAll(historyProject_.get(), top, false)) {
        CloseHistory();
        return false;
    }
    return read_history(*setHistory_, project_.get(), *setActual_);
}

bool Analyzer::OpenOwnHistory() {
    CloseHistory();
    if (!IsProjectOpen() || !setActual_ || !setActual_->Place()) return false;
    k2200::k2200_item* place = project_->GetItem(setActual_->Place()->id);
    if (!place || place->Kind() != k2200::kItemMeasPlace) return false;
    setHistory_ = std::make_unique<AnalyzerSet>();
    bool opened = false;
    if (setActual_->Single()) {
        const AnalyzerSet::Buffers& live = setActual_->GetBuffers();
        opened = !live.empty() && setHistory_->OpenOne(project_.get(), place, live.front()->ItemId());
    } else {
        opened = setHistory_->OpenAll(project_.get(), place, false);
    }
    if (!opened) {
        CloseHistory();
        return false;
    }
    return read_history(*setHistory_, project_.get(), *setActual_);
}

bool Analyzer::OpenHistoryDataFiles() { return setHistory_ && setHistory_->OpenDataFiles(); }
