// The recorder screen's commands on records: menu 1 of the record list (new,
// copy, rename, delete, clear, notes, the exports, the WAV export settings,
// the speed change) and saving the view's selection as a new record.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/analyser/ProjectList.h"
#include "app/screens/ScreenUtils.h"
#include "app/projectscreen/ProjectListCommands.h"
#include "app/recorder/RecordEditing.h"
#include "app/recorder/ScreenModulRecorder.h"
#include "app/screens/NotesFiles.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/CommonSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/RecorderSection.h"
#include "engine/recordings/EncoderConversion.h"
#include "graphs/preview/RecPreviewLayers.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "platform/ResultCodes.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/paramdlg/RecordingDlgs.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/MyStatusBar.h"

namespace texts = k2200::texts;

namespace {

// These ids link FillMenu1 to the switch in OnMenu1Command; a new entry needs a line in both.
enum Command : int {
    kNew = 1,
    kCopy = 5,
    kRename = 6,
    kDelete = 7,
    kClear = 8,
    kNotices = 10,
    kExport = 11,
    kExportWav = 16,
    kWavSettings = 19,
    kExportCsv = 20,
    kChangeSpeed = 52,
};

bool confirmed(const std::string& question) {
    // Only an explicit Yes confirms; closing the box counts as No.
    return CMsgDlg(question, msgbits::kYes | msgbits::kNo, 0, std::string()).DoModal() == msgbits::kYes;
}

// "Delete Run?" for one name, "Delete (3 items)?" for more: the text of the
// language file is never used as a format, its first "%d" is replaced.
std::string record_question(const std::vector<std::string>& names, const std::string& verb,
                         const std::string& manyText) {
    // A name is inserted as an argument, so a percent sign in it does no harm. With three names,
    // "Delete (%d items)?" becomes "Delete (3 items)?"; a text without "%d" is shown unchanged.
    if (names.size() == 1) return k2200::format("%s %s?", verb.c_str(), names[0].c_str());
    std::string out = manyText;
    if (const size_t at = out.find("%d"); at != std::string::npos) out.replace(at, 2, std::to_string(names.size()));
    return out;
}

// The name entry until make() succeeds or the user cancels; a refusal shows
// the text of its code and asks again with the typed name. The name made,
// empty when none.
std::string name_until_made(std::string name, const std::function<k2200::ResultCode(const std::string&)>& make) {
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    while (prompt.EditText(texts::Messages.EnterNewName, name, ScreenModulRecorder::kNameLength,
                           analyser::kRefusedNameCharacters, std::string())) {
        // Typed names become one folder of the records folder.
        const k2200::ResultCode code = k2200::is_safe_name(name) ? make(name) : k2200::ResultCode(12);
        if (code == k2200::RC_OK) return name;
        prompt.ShowMessage(k2200::InterfaceErrorToText(code), std::string());
    }
    return {};
}

} // namespace

// ---- the list ----

std::vector<std::string> ScreenModulRecorder::ChosenRecords(int& first) const {
    return projectscreen::ChosenNames(RecordList(), first);
}

bool ScreenModulRecorder::ChosenRecordHasData() const {
    // ChosenNames requires this output, but the position is not needed here.
    int first = 0;
    for (const std::string& name : ChosenRecords(first))
        if (k2200::is_safe_name(name) && k2200::ProjectRecorder::HasDataFile(recordsFolder_, name)) return true;
    return false;
}

void ScreenModulRecorder::RefillAt(int position) {
    FillRecordList();
    MySelectDlg* list = RecordList();
    if (!list || list->GetCount() == 0) return;
    const unsigned last = list->GetCount() - 1;
    // Keeps the selection near its old place after rows have gone: position 4 with three rows left
    // selects row 2. The negative test comes before the cast, which would turn -1 into a huge
    // number and select the last row.
    list->SelectCell(position < 0 ? 0 : std::min(static_cast<unsigned>(position), last), true);
}

void ScreenModulRecorder::RefillSelecting(const std::string& name) {
    // The list is filled again first, because a record just created or renamed has no row under
    // its new name yet.
    FillRecordList();
    if (MySelectDlg* list = RecordList()) list->SelectCellByTextOnly(name);
}

void ScreenModulRecorder::FillMenu1(MyListBox& menu) {
    MySelectDlg* list = RecordList();
    if (!list) return;
    const bool rows = list->GetCount() > 0;
    const bool checked = list->HasCheckedCell();
    // The disk is asked only if there are rows. The result enables Clear and both conversions,
    // which need recorded data, while Export needs no more than a row.
    const bool data = rows && ChosenRecordHasData();
    menu.AddTextItem(texts::MenuProject.New, kNew, true);
    // Copy, Rename and Notices act on the current row, so they are disabled as soon as check marks
    // select a set.
    menu.AddTextItem(texts::MenuProject.Copy, kCopy, rows && !checked);
    menu.AddTextItem(texts::MenuProject.Rename, kRename, rows && !checked);
    menu.AddTextItem(texts::MenuProject.Delete, kDelete, rows);
    menu.AddTextItem(texts::MenuProject.ClearData, kClear, data);
    menu.AddTextItem(texts::MenuProject.Notices, kNotices, rows && !checked);
    menu.AddTextItem(texts::MenuProject.Export, kExport, rows);
    menu.AddTextItem(texts::MenuMeas.ExportToWav, kExportWav, data);
    menu.AddTextItem(texts::Recorder.ExportToWavSettings, kWavSettings, true);
    menu.AddTextItem(texts::MenuMeas.ExportToCsv, kExportCsv, data);
    if (InstrumentGlobals::Global().enableChangeSpeed) menu.AddTextItem("Change speed", kChangeSpeed, true);
}

void ScreenModulRecorder::OnMenu1Command(int index, int id, std::string& text) {
    (void)index, (void)text;
    // The commands read their names from the list, so without one there is nothing to act on.
    if (!RecordList()) return;
    switch (id) {
    case kNew: OnNewRecord(); break;
    case kCopy: OnCopyRecord(); break;
    case kRename: OnRenameRecord(); break;
    case kDelete: OnDeleteRecords(); break;
    case kClear: OnClearRecords(); break;
    case kNotices: OnRecordNotices(); break;
    case kExport: OnExportRecords(); break;
    case kExportWav: OnExportToWav(); break;
    case kWavSettings: OnWavExportSettings(); break;
    case kExportCsv: OnExportToCsv(); break;
    case kChangeSpeed: ChangeSpeed(); break;
    default: break;
    }
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulRecorder::OnNewRecord() {
    const std::string name =
        name_until_made(screens::MakeUniqueName(recordsFolder_, texts::Moduls.Recorder), [this](const std::string& n) {
            // CreateRecording returns the code that decides whether the name is asked for again,
            // for example when it is refused.
            return k2200::ProjectRecorder::CreateRecording(recordsFolder_, n);
        });
    if (!name.empty()) RefillSelecting(name);
}

void ScreenModulRecorder::OnCopyRecord() {
    MySelectDlg* list = RecordList();
    // The menu disables Copy in these cases too; the check is repeated here so that the method
    // does not depend on its caller.
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const std::string source = list->GetCurCellText();
    if (!k2200::is_safe_name(source)) return;
    const std::string name = name_until_made(
        screens::MakeUniqueName(recordsFolder_, analyser::CopyBaseName(source)), [&](const std::string& n) {
            // Has to come before anything is created: the cleanup below deletes folder n, which
            // must not be a record that was there before.
            if (k2200::path_exists(k2200::path_join(recordsFolder_, n))) return k2200::ResultCode(9);
            const std::string to = k2200::path_join(recordsFolder_, n);
            k2200::ResultCode rc = k2200::make_dir(to);
            // The copy runs only into a folder made here. A failure of either step reaches the
            // cleanup, and its code makes name_until_made ask again.
            if (rc == k2200::RC_OK) rc = k2200::copy_directory(k2200::path_join(recordsFolder_, source), to, nullptr, nullptr);
            // No half copy stays behind.
            if (rc != k2200::RC_OK) k2200::ProjectRecorder::DeleteRecording(recordsFolder_, n);
            return rc;
        });
    if (!name.empty()) RefillSelecting(name);
}

void ScreenModulRecorder::OnRenameRecord() {
    MySelectDlg* list = RecordList();
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const std::string source = list->GetCurCellText();
    if (!k2200::is_safe_name(source)) return;
    // The entry starts with the old name, and after a refusal it shows what was typed last.
    std::string typed = source;
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    while (prompt.EditText(texts::Messages.EnterNewName, typed, kNameLength, analyser::kRefusedNameCharacters,
                           std::string())) {
        // Confirming the unchanged name ends the command; otherwise the record's own folder would
        // be reported as already existing.
        if (typed == source) return;
        k2200::ResultCode code = k2200::ResultCode(12);
        if (k2200::is_safe_name(typed)) {
            const std::string to = k2200::path_join(recordsFolder_, typed);
            std::error_code failed;
            // Checked explicitly because a rename may replace an existing empty folder on some
            // systems instead of failing.
            if (k2200::path_exists(to))
                code = k2200::ResultCode(9);
            else {
                // The overload with an error code does not throw, so a failed rename becomes a
                // message and another try.
                std::filesystem::rename(k2200::path_join(recordsFolder_, source), to, failed);
                code = failed ? k2200::ResultCode(24) : k2200::RC_OK;
            }
        }
        if (code == k2200::RC_OK) {
            RefillSelecting(typed);
            return;
        }
        prompt.ShowMessage(k2200::InterfaceErrorToText(code), std::string());
    }
}

void ScreenModulRecorder::OnDeleteRecords() {
    int first = 0;
    // The names are taken before the question, and first keeps the list position for the selection
    // afterwards.
    const std::vector<std::string> names = ChosenRecords(first);
    if (names.empty()) return;
    if (!confirmed(record_question(names, texts::Messages.Delete, texts::Messages.DeleteItems))) return;
    // The records folder and the names are passed in one call, which also covers the copies on the
    // data disc. RefillAt then selects the row that moved up into the old place, or the last one.
    datadisc::DeleteItemsAndDiscCopies(std::string(), recordsFolder_, names);
    RefillAt(first);
}

void ScreenModulRecorder::OnClearRecords() {
    int first = 0;
    const std::vector<std::string> names = ChosenRecords(first);
    if (names.empty()) return;
    if (!confirmed(record_question(names, texts::Messages.Clear, texts::Messages.ClearItems))) return;
    k2200::ResultCode failed = k2200::RC_OK;
    {
        utils::BusyScope busy(texts::Messages.Clearing);
        for (const std::string& name : names) {
            failed = k2200::ProjectRecorder::ClearKeepHeader(recordsFolder_, name);
            // The first failure ends the loop: if the second of three records fails, the first
            // stays cleared and the third is not touched. The message therefore shows the code of
            // that one failure.
            if (failed != k2200::RC_OK) break;
        }
    }
    if (failed != k2200::RC_OK) MsgBoxLines(texts::Messages.CannotClearItem, {k2200::InterfaceErrorToText(failed)});
    RefillAt(first);
}

void ScreenModulRecorder::OnRecordNotices() {
    MySelectDlg* list = RecordList();
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const std::string name = list->GetCurCellText();
    // The position is read before the editor opens, so that refilling the list afterwards can
    // return to the same row.
    const int position = static_cast<int>(list->GetCurIndex());
    const std::string path = k2200::ProjectRecorder::GetNoticesPath(recordsFolder_, name);
    if (path.empty()) return;
    notes::EditNoticesFile(path, texts::MenuProject.Notices);
    RefillAt(position);
}

void ScreenModulRecorder::OnExportRecords() {
    int first = 0;
    const std::vector<std::string> names = ChosenRecords(first);
    if (names.empty()) return;
    datadisc::ExportToDataDisc(kRecordsFolderName, recordsFolder_, names);
}

std::vector<std::string> ScreenModulRecorder::ChosenForConversion() {
    int first = 0;
    const std::vector<std::string> names = ChosenRecords(first);
    if (!names.empty()) {
        // Done before the conversion starts, so the keys and the status line are up to date while
        // it runs. An empty choice changes nothing.
        UpdateKeys();
        UpdateStatusBar();
    }
    return names;
}

void ScreenModulRecorder::OnExportToWav() {
    const std::vector<std::string> names = ChosenForConversion();
    if (!names.empty()) datadisc::ExportWavToDataDisc(recordsFolder_, names);
}

void ScreenModulRecorder::OnExportToCsv() {
    const std::vector<std::string> names = ChosenForConversion();
    if (names.empty()) return;
    datadisc::ConvertToDataDisc(
        recordsFolder_, "csv", names,
        std::make_shared<Tools::RecordConverterCreator>(std::make_shared<Tools::EcoderCsvCreator>()));
}

void ScreenModulRecorder::OnWavExportSettings() {
    StatusMessageScope info(texts::Recorder.ExportToWavSettings);
    // The dialog edits a copy, so Cancel leaves the global settings as they were. They are
    // replaced and saved only when the dialog returns true.
    WavExportSettings copy = ModuleSettings::Global().wavExport;
    // The dialog is a replaceable hook; if none is set, the command does nothing.
    if (Dialogs().wavExport && Dialogs().wavExport(copy)) {
        ModuleSettings::Global().wavExport = copy;
        SettingsStore::Global().SaveWavExport();
    }
}

void ScreenModulRecorder::ChangeSpeed() {
    MySelectDlg* list = RecordList();
    if (!list || list->GetCount() == 0) return;
    // Uses the current row and ignores check marks, so one record is changed at a time.
    const std::string name = list->GetCurCellText();
    std::string typed;
    const std::string title = "Enter the speed [" + ui::GetSpeedUnitName() + "] for " + name;
    if (!utils::GetUserPrompt().EditText(title, typed, kNameLength, std::string(), std::string())) return;
    // A decimal comma is accepted: "12,5" is parsed as "12.5". The sign is dropped afterwards, so
    // "-50" gives the same speed as "50".
    std::replace(typed.begin(), typed.end(), ',', '.');
    const double hz = std::fabs(ui::ParseSpeed(typed));
    std::vector<std::string> errors;
    float actual = 0.0f;
    {
        utils::BusyScope busy(texts::Common.Wait);
        k2200::ProjectRecorder record;
        if (const k2200::ResultCode rc = record.Open(recordsFolder_, name); rc != k2200::RC_OK) {
            // The first element is the caption of the message box, and the rest are its lines. The
            // tacho is written only if the record could be opened, so at most one of the two
            // errors is reported.
            errors = {texts::Messages.ErrOpeningProject, k2200::InterfaceErrorToText(rc)};
        } else if (const k2200::ResultCode rc2 = record.SetSyntheticTacho(hz, actual); rc2 != k2200::RC_OK) {
            errors = {"Error while changing speed", k2200::InterfaceErrorToText(rc2)};
        }
    }
    if (!errors.empty()) {
        // Shown after the inner block, when the record object and the busy display are already
        // gone.
        MsgBoxLines(errors.front(), std::vector<std::string>(errors.begin() + 1, errors.end()));
        return;
    }
    // Shows the value SetSyntheticTacho reported back, which may differ from the typed one.
    const std::string value = ui::SpeedToText(double(actual), 3, true);
    MsgBoxLines("Done", {k2200::format("Speed = %s %s", value.c_str(), ui::GetSpeedUnitName().c_str())});
}

// ---- the selection ----

bool ScreenModulRecorder::SaveSelectionAs() {
    if (!view_ || !HasOpenRecord()) return false;
    uint32_t firstBlock = 0, lastBlock = 0;
    // Without a selection the method returns quietly; the message about an unsaved selection
    // belongs to SaveBlocksAs.
    if (!view_->GetSelection(firstBlock, lastBlock)) return false;
    return SaveBlocksAs(firstBlock, lastBlock);
}

bool ScreenModulRecorder::SaveBlocksAs(int64_t firstBlock, int64_t lastBlock) {
    if (!HasOpenRecord()) return false;
    // An empty selection saves nothing and leaves no record behind.
    if (firstBlock < 0 || lastBlock < firstBlock) {
        MsgBoxLines(texts::Messages.RecSelNotSaved, {});
        return false;
    }
    // The suggestion is the open record's name with an underscore, so "Run" gives "Run_". It is
    // not checked for being free; an existing name is left to CreateRecording to refuse.
    std::string name = record_.GetName() + "_";
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    while (prompt.EditText(texts::Messages.EnterNewName, name, kNameLength, analyser::kRefusedNameCharacters,
                           std::string())) {
        // The safety test comes first, so an unsafe name never reaches the disk. After a refusal
        // the loop asks again with the typed name still in the field.
        if (!k2200::is_safe_name(name) ||
            k2200::ProjectRecorder::CreateRecording(recordsFolder_, name) != k2200::RC_OK) {
            MsgBoxLines(texts::Messages.InvalidName, {});
            continue;
        }
        bool saved = false;
        k2200::ProjectRecorder target;
        // CreateRecording has only made the record; it must also be opened before CopyRecordBlocks
        // accepts it as a target.
        if (target.Open(recordsFolder_, name) == k2200::RC_OK) {
            utils::BusyScope busy(texts::Recorder.RecSavingSelection);
            saved = CopyRecordBlocks(record_, target, firstBlock, lastBlock);
            // Closed before a possible deletion below, because files still open can keep a folder
            // from being removed.
            target.Close();
        }
        // A failed copy leaves no partial record.
        if (!saved) k2200::ProjectRecorder::DeleteRecording(recordsFolder_, name);
        MsgBoxLines(saved ? texts::Messages.RecSelSaved : texts::Messages.RecSelNotSaved, {});
        // Once a record has been created, the loop ends with this attempt: a failed copy is
        // reported but does not ask for another name. Only a cancelled entry reaches the return
        // below the loop.
        return saved;
    }
    return false;
}
