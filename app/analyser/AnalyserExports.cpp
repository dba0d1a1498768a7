// The analyser screen's data exports to the data disc (all shown graphs or the
// selected one as CSV, the selected one as UFF or WAV), the predicates of
// their menu entries, the note of the CSV export and the text dump of the
// readings prepared before a run.
#include "app/analyser/AnalyserExports.h"

#include <unistd.h>

#include <cmath>
#include <mutex>

#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/notes/NotesFile.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/scales/ScaleRounding.h"
#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "core/time/DateTime.h"
#include "core/time/FileTime.h"
#include "engine/meas/MeasEngine.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "modules/export/CsvConvertor.h"
#include "modules/export/UffConvertor.h"
#include "modules/export/WavConvertor.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/ProcessorsDlg.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TypeNames.h"
#include "ui/text/ValueTexts.h"

using k2200::texts::Messages;

// ---- names, note and full scale ----

namespace analyser {

// The folder set is applied, dot included, because the result goes into file names and, through
// MakeIndexedExportName in ExportUff, into a folder name as well. A refused character is dropped,
// not replaced, so the text can get shorter.
std::string ExportTypeText(const k2200::DataCellTypeParam& cell) {
    const k2200::DataType type = cell.type;
    std::string out;
    for (char c : ui::MeasQuantityToText(&type))
        if (std::string_view(kRefusedFolderNameChars).find(c) == std::string_view::npos) out += c;
    return out;
}

std::string MakeIndexedExportName(const k2200::DataBuffer& buffer, int position) {
    // The position is padded to three digits, so 7 gives "_007" and names sort in graph order up
    // to 999. No time goes in: exporting the same graph position again proposes the same name.
    return k2200::format("%s_%03d", ExportTypeText(buffer.CellParams()).c_str(), position);
}

std::string MakeTimedExportName(const k2200::DataBuffer& buffer, int position) {
    plat::FileTime time = 0;
    {
        // The time stamp is copied out under the buffer's mutex, so the header can't change during
        // the read by another holder of that mutex; formatting then works on the copy without the
        // lock.
        std::lock_guard<std::recursive_mutex> guard(buffer.Mutex());
        time = buffer.CurrentHeader().timeStamp;
    }
    return k2200::format("%s_%d_%s", ExportTypeText(buffer.CellParams()).c_str(), position,
                         k2200::time_name(time).c_str());
}

std::string ExportHostName() {
    char name[256] = {};
    // One byte is held back from gethostname, so the zero-filled array stays terminated even when
    // a long name is cut. On failure the name is emptied, and make_valid_file_name then works on
    // an empty string.
    if (gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    std::string out = name;
    k2200::make_valid_file_name(out);
    return out;
}

std::string CsvAllFileName(const std::string& host, const k2200::DataCellTypeParam& cell,
                           const std::string& indexedName) {
    std::string hostPart = host;
    std::string channels = ui::ChannelPairToText(cell, 3, "and");
    // Host and channels are cleaned one by one before joining; indexedName is taken as it comes.
    // The check of the joined name below therefore still matters.
    k2200::make_valid_file_name(hostPart);
    k2200::make_valid_file_name(channels);
    const std::string name = hostPart + "_" + channels + "_" + indexedName;
    // An empty string is the refusal: ExportCsvAll logs it and leaves that graph out, while the
    // others are still exported.
    return k2200::is_valid_file_name(name) && k2200::is_safe_name(name) ? name : std::string();
}

std::string JoinExportNote(const std::vector<k2200::Note>& notes, const k2200::DateTime& time) {
    std::string out;
    for (const k2200::Note& note : notes) {
        if (note.time != time) continue;
        std::string text = note.text;
        const size_t end = text.find_last_not_of(" \t\r\n\v\f");
        // For a text of nothing but white space find_last_not_of gives npos, so everything is
        // erased from 0. Otherwise the cut starts behind the last visible character: "ok \n" has
        // it at 1 and is erased from 2.
        text.erase(end == std::string::npos ? 0 : end + 1);
        if (!out.empty()) out += ' ';
        out += text;
    }
    // Pairs of "\r\n" go first so that each becomes one space; with only the loop below, the "\r"
    // would stay in the note. The search resumes at the space just written, so it moves forward
    // and ends.
    for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at)) out.replace(at, 2, " ");
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out;
}

bool ParseFullScale(const std::string& text, double& out) {
    double value = 0.0;
    // The sign is accepted and dropped: "-2.5" gives 2.5. Since out is written only after both
    // tests pass, the caller's value survives a refused entry.
    if (!k2200::text_to_finite_double(text, value) || value == 0.0) return false;
    out = std::fabs(value);
    return true;
}

double ProposedFullScale(double largest) {
    static constexpr double kSteps[] = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
    // An infinite or NaN maximum has no decade to round in. The 0 returned instead is a value
    // ParseFullScale refuses, so the user has to type a scale.
    if (!std::isfinite(largest)) return 0.0;
    // For example 3.2 becomes 4 and 0.037 becomes 0.04. The last argument is the number of entries
    // in kSteps and must follow any change to that table.
    return k2200::RoundUpToSteps(std::fabs(largest), kSteps, 10);
}

} // namespace analyser

namespace {

// The name dialog until a name passing valid() or a cancel (false).
bool ask_export_name(const std::string& title, std::string& name, const std::string& refused,
                     bool (*valid)(std::string_view)) {
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    // The name is both proposal and answer: after a refusal the dialog opens again with the name
    // as it was typed, not with the first proposal.
    while (prompt.EditText(title, name, analyser::kExportNameLength, refused, std::string())) {
        // The caller chooses the file or folder rule through valid; is_safe_name applies in both
        // cases, because the name is joined to a path on the disc afterwards.
        if (valid(name) && k2200::is_safe_name(name)) return true;
        MsgBoxLines(Messages.InvalidName, {});
    }
    return false;
}

// These two give the library checks the exact signature that the valid parameter of
// ask_export_name takes.
bool valid_file_name(std::string_view name) { return k2200::is_valid_file_name(name); }
bool valid_folder_name(std::string_view name) { return k2200::is_valid_name(name); }

// disc/sub made (with its message when that fails); empty without a disc or
// when it could not be made.
std::string disc_folder(const std::string& sub) {
    const std::string disc = utils::WaitForDataDisc();
    if (disc.empty()) return {};
    const std::string folder = k2200::path_join(disc, sub);
    return utils::CreateDirWithMessage(folder) ? folder : std::string();
}

// The selected graph's buffer when the job can take it, else null.
k2200::DataBuffer* exportable_active(const k2200::CGraphWnd* wnd, bool (*can)(const k2200::DataBuffer*)) {
    k2200::DataBuffer* buffer = wnd ? wnd->GetActiveData() : nullptr;
    // Without a graph window the predicate is called with null, so a function passed as can must
    // accept null and answer false for it.
    return can(buffer) ? buffer : nullptr;
}

// Every set proposes the same folder name, and the folder may hold another
// set's export or the user's own files: it is replaced only on yes, as the
// recordings' exports ask before replacing a file.
bool may_replace(const std::string& path, const std::string& name) {
    // The question comes up only when the path exists. Nothing is deleted here: a yes merely lets
    // the caller go on.
    return !k2200::path_exists(path) ||
           utils::GetUserPrompt().AskYesNo(k2200::FormatText(Messages, Messages.OverwriteQuestion, name));
}

void run_saving(Processor& job) {
    ProcessorsDlg dlg;
    // The dialog gets only the job's address. The job is a local of the export method, which stays
    // in scope because DoModal is waited for.
    dlg.SetProcessor(Messages.Saving, &job);
    dlg.DoModal();
}

} // namespace

// ---- the screen ----

// The graph window's mode decides, in every variant: its history view works
// on all stored readings, its actual view on the current ones (whether the
// place keeps a history at all is another question).
bool ScreenModulAnalyser::IsMultiReadingMode() const { return ShowsHistoryView(); }

// no program calls this: one of the analyser's export predicates; no menu entry or key names it
bool ScreenModulAnalyser::IsSingleItemView() const {
    // This is not the plain opposite of IsMultiReadingMode: with neither a subscreen nor a graph
    // window it is false.
    return subscreen_ != nullptr || (graphWnd_ && !ShowsHistoryView());
}

int ScreenModulAnalyser::ActiveGraphPosition() const {
    if (!graphWnd_) return 0;
    const int index = graphWnd_->GetActiveIndex();
    // Positions count from 1, as in the export names; 0 stands for no window or no selected graph.
    return index < 0 ? 0 : index + 1;
}

bool ScreenModulAnalyser::CanExportCsvAny() const {
    if (!graphWnd_) return false;
    const bool current = !IsMultiReadingMode();
    // One exportable graph is enough. ExportCsvAll applies the same test to each graph and passes
    // over those that fail it.
    for (k2200::CGraph* graph : graphWnd_->ShownGraphs())
        if (graph && CanExportCsv(graph->Buffer(), current)) return true;
    return false;
}

bool ScreenModulAnalyser::CanExportCsvActive() const {
    return graphWnd_ && CanExportCsv(graphWnd_->GetActiveData(), !IsMultiReadingMode());
}

bool ScreenModulAnalyser::CanExportUffActive() const {
    return exportable_active(graphWnd_.get(), CanExportUff) != nullptr;
}

bool ScreenModulAnalyser::CanExportWavActive() const {
    return exportable_active(graphWnd_.get(), CanExportWav) != nullptr;
}

void ScreenModulAnalyser::BuildExportNote(std::string& out) const {
    // Cleared first, so every early return below leaves an empty note and the export runs without
    // one.
    out.clear();
    // The note is matched to a single time stamp, whereas the history view covers many readings.
    if (IsMultiReadingMode()) return;
    const k2200::k2200_item* place = analyzer_.GetSetPlace();
    if (!place) return;
    plat::FileTime first = 0;
    analyzer_.GetFirstTimeStamp(first, false);
    if (k2200::filetime_is_zero(first)) return;
    k2200::DateTime time;
    if (!k2200::filetime_to_datetime(first, time)) return;
    std::vector<k2200::Note> notes;
    k2200::NotesFile file;
    // A missing or unreadable notes file gives no note; the export goes on.
    if (!file.Load(k2200::notices_file_path(analyzer_.GetProjectPath(), place->id), notes)) return;
    // Notes are selected by comparing their time with this one, so only notes carrying the same
    // time as the reading are exported.
    out = analyser::JoinExportNote(notes, time);
}

void ScreenModulAnalyser::ExportCsvAll() {
    if (!graphWnd_) return;
    const std::vector<k2200::CGraph*> graphs = graphWnd_->ShownGraphs();
    if (graphs.empty()) return;
    // The name asked for here is that of a folder under "csv"; the files inside get their names
    // from CsvAllFileName.
    std::string name = analyzer_.GetTitle();
    if (!ask_export_name(Messages.EnterName, name, analyser::kRefusedFileNameChars, valid_file_name)) return;
    const std::string disc = utils::WaitForDataDisc();
    if (disc.empty()) return;
    const std::string csvFolder = k2200::path_join(disc, "csv");
    const std::string folder = k2200::path_join(csvFolder, name);
    const bool current = !IsMultiReadingMode();
    std::string note;
    BuildExportNote(note);
    CsvConvertor job(current, note);
    const std::string host = analyser::ExportHostName();
    int added = 0;
    // Files are numbered by place among all shown graphs, so skipped ones leave gaps: if only
    // graphs 1 and 3 can be exported, the names end in _001 and _003.
    for (size_t i = 0; i < graphs.size(); ++i) {
        k2200::DataBuffer* buffer = graphs[i] ? graphs[i]->Buffer() : nullptr;
        if (!CanExportCsv(buffer, current)) continue;
        const std::string file = analyser::CsvAllFileName(
            host, buffer->CellParams(), analyser::MakeIndexedExportName(*buffer, static_cast<int>(i) + 1));
        if (file.empty()) {
            k2200::app_log().Logf(0, "Export to csv: no valid file name for graph %d", static_cast<int>(i) + 1);
            continue;
        }
        job.AddFile(buffer, k2200::path_join(folder, file));
        ++added;
    }
    // Tested before the disc is changed: with no file to write, no folder is created and no
    // earlier export is deleted.
    if (added == 0) return;
    if (!utils::CreateDirWithMessage(csvFolder) || !may_replace(folder, name)) return;
    // The old folder must be gone before the new one is made, otherwise files of the earlier
    // export could remain among the new ones. If deleting fails, the export stops here.
    if (k2200::path_exists(folder) && k2200::delete_safe(folder) != k2200::RC_OK) {
        k2200::app_log().Logf(0, "Export to csv: %s not deleted", folder.c_str());
        return;
    }
    if (!utils::CreateDirWithMessage(folder)) return;
    run_saving(job);
}

void ScreenModulAnalyser::ExportCsvActive() {
    if (!graphWnd_) return;
    k2200::DataBuffer* buffer = graphWnd_->GetActiveData();
    const bool current = !IsMultiReadingMode();
    if (!CanExportCsv(buffer, current)) return;
    const int position = ActiveGraphPosition();
    // The actual view exports one reading, so its time tells exports apart. The history view has
    // no single time to use and gets the indexed name.
    std::string name = current ? analyser::MakeTimedExportName(*buffer, position)
                               : analyser::MakeIndexedExportName(*buffer, position);
    if (!ask_export_name(Messages.EnterCsvName, name, analyser::kRefusedFileNameChars, valid_file_name)) return;
    const std::string folder = disc_folder("csv");
    if (folder.empty()) return;
    std::string note;
    BuildExportNote(note);
    CsvConvertor job(current, note);
    job.AddFile(buffer, k2200::path_join(folder, name));
    run_saving(job);
}

void ScreenModulAnalyser::ExportUff() {
    k2200::DataBuffer* buffer = exportable_active(graphWnd_.get(), CanExportUff);
    if (!buffer) return;
    UffConvertor job;
    bool all = false;
    // Only the history view offers the choice between all readings and one; in the actual view all
    // stays false and no question appears.
    if (IsMultiReadingMode()) {
        const int answer = CMsgDlg(Messages.ExportAllOneQuestion,
                                   msgbits::kExportAll | msgbits::kExportOne | msgbits::kCancel, 0, std::string())
                               .DoModal();
        if (answer == msgbits::kExportAll)
            all = true;
        else if (answer != msgbits::kExportOne)
            return;
    }
    // What counts as data follows the choice just made: stored records for all readings, the
    // current data for one. Checking before the name dialog spares the user typing a name for an
    // empty export.
    const bool data = all ? BufferHasRecords(buffer) : BufferHasData(buffer);
    if (!data) {
        MsgBoxLines(Messages.Error, {k2200::texts::Error.NoData});
        return;
    }
    const int position = ActiveGraphPosition();
    // All readings go into a folder, so that proposal has no extension, and ExportTypeText has
    // already removed the dots the folder rule refuses.
    std::string name = all ? analyser::MakeIndexedExportName(*buffer, position)
                           : analyser::MakeTimedExportName(*buffer, position) + ".uff";
    if (!ask_export_name(Messages.EnterUffName, name,
                         all ? analyser::kRefusedFolderNameChars : analyser::kRefusedFileNameChars,
                         all ? valid_folder_name : valid_file_name))
        return;
    const std::string folder = disc_folder("uff");
    if (folder.empty()) return;
    job.allRecords = all;
    // One reading is a file: a typed name gets the extension it lacks.
    const std::string target = k2200::path_join(folder, name);
    // All readings go into a folder that the job empties first.
    if (all && !may_replace(target, name)) return;
    // The extension is forced only on the single file; the folder keeps the name as typed.
    job.Init(buffer, all ? target : k2200::with_extension(target, "uff"));
    run_saving(job);
}

void ScreenModulAnalyser::ExportWav() {
    k2200::DataBuffer* buffer = exportable_active(graphWnd_.get(), CanExportWav);
    if (!buffer) return;
    std::string name = analyser::MakeTimedExportName(*buffer, ActiveGraphPosition()) + ".wav";
    if (!ask_export_name(Messages.EnterWavName, name, analyser::kRefusedFileNameChars, valid_file_name)) return;
    const std::string folder = disc_folder("wav");
    if (folder.empty()) return;
    const std::string path = k2200::path_join(folder, name);

    double largest = 0.0;
    const k2200::Unit* unit = nullptr;
    {
        // Maximum and unit are taken under one lock, so the proposed scale and the unit in the
        // dialog title belong to the same state of the buffer.
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        largest = GetSignalAbsMax(buffer);
        unit = buffer->CellParams().GetUnit();
    }
    const std::string title = k2200::format("%s [%s]", Messages.EnterWavFullscaleValue.c_str(),
                                            ui::UnitToText(unit).c_str());
    // Set before the loop, so a refused entry is offered again for correction instead of being
    // overwritten by the proposal.
    std::string typed = ui::GraphValueToTextPlain(analyser::ProposedFullScale(largest));
    double fullScale = 0.0;
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    for (;;) {
        // Cancelling ends the whole export; no WAV job has been set up yet, though the "wav"
        // folder already exists.
        if (!prompt.EditText(title, typed, analyser::kExportNameLength, std::string(), std::string())) return;
        // The samples are divided by the full scale: zero or no number is asked again.
        if (analyser::ParseFullScale(typed, fullScale)) break;
        MsgBoxLines(Messages.InvalidValue, {});
    }
    int32_t encoding = InstrumentGlobals::Global().wavEncoding;
    // A stored setting other than 0 or 1 doesn't stop the export: it is logged and 0 is used for
    // this job, while the setting itself stays unchanged.
    if (encoding != 0 && encoding != 1) {
        k2200::app_log().Logf(0, "Export to wav: encoding %d unknown, 24 bit written", encoding);
        encoding = 0;
    }
    WavConvertor job;
    job.Init(buffer, path, fullScale, encoding);
    run_saving(job);
}

// True means the run may start, whether or not a dump is written; false comes only after the user
// has been shown an error.
bool ScreenModulAnalyser::PrepareTxtDump() {
    const std::string folder = k2200::path_join(AppPaths::DataDir(), "txt");
    // The dump of the last run goes in any case.
    k2200::remove_dir(folder, nullptr);
    if (!InstrumentGlobals::Global().txtExport) return true;
    try {
        // The data folder is made first so that "txt" has a parent to be created in.
        k2200::make_dirs(AppPaths::DataDir());
        utils::CreateDir(folder);
    } catch (const utils::UtilsError& e) {
        e.Show();
        return false;
    }
    // The engine must exist before this is called with the dump switched on, since it opens the
    // files; without one the same message appears as for a failed opening.
    if (!Engine() || !Engine()->OpenTxtDumps(folder)) {
        MsgBoxLines("Txt Export Error", {});
        return false;
    }
    return true;
}
