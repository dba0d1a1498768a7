// The recorder screen's life, its views and keys: start-up from the start
// argument or the record list, opening and closing records, the record view,
// the status line and the soft and instrument keys per state.
#include "app/recorder/ScreenModulRecorder.h"

#include <algorithm>
#include <filesystem>

#include "app/analyser/ProjectList.h"
#include "app/recorder/RecordEditing.h"
#include "app/screens/PreviewStripLayer.h"
#include "app/screens/ScreenSources.h"
#include "app/shell/ShellScreen.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/RecordDlgSection.h"
#include "core/texts/ZEVSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/recordings/RecConverter.h"
#include "engine/recordings/StoredRecording.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/preview/RecPreviewLayers.h"
#include "platform/ResultCodes.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/GuiLongProcessDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"
#include "ui/paramdlg/RecordingDlgs.h"
#include "ui/text/DateTexts.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// The modification time of the record's "data", else of its "header".
plat::FileTime record_time(const std::string& folder, const std::string& name) {
    // The data file is looked for first and the header only when there is none. A record with
    // neither gives 0, which the record list shows as an empty date.
    const std::string dir = k2200::path_join(folder, name);
    for (const char* file : {k2200::ProjectRecorder::kDataFile, k2200::ProjectRecorder::kHeaderFile}) {
        std::vector<k2200::DirEntry> entries;
        k2200::list_dir(entries, dir, file);
        if (!entries.empty()) return entries.front().writeTime;
    }
    return 0;
}

} // namespace

std::string ScreenModulRecorder::HmsText(uint64_t ticks) {
    // A tick is 100 ns, so 10,000,000 make a second and fractions are cut off. 37,250,000,000
    // ticks are 3725 s and give "01:02:05". Hours do not wrap at a day: 100 hours read
    // "100:00:00".
    const uint64_t s = ticks / 10000000u;
    return k2200::format("%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
}

RecorderDialogs& ScreenModulRecorder::Dialogs() {
    // One set of dialog functions shared by all recorder screens and handed out by reference, so
    // an entry can be exchanged. Callers therefore test an entry before they call it.
    static RecorderDialogs dialogs{
        [](k2200::SignalSourceSettings& source, k2200::RecordSettings& record) {
            RecordParamsDlg dlg;
            dlg.Load(source, record);
            // On cancel the function leaves before the assignments, so the caller's settings stay
            // untouched.
            if (!dlg.DoModal()) return false;
            source = dlg.GetRecordSettings();
            record = dlg.GetTriggerBlock();
            return true;
        },
        [](const std::string& name, const RecordingProperties& properties, int64_t lengthSeconds,
           bool lostTriggers) { ShowRecordingProperties(name, &properties, lengthSeconds, lostTriggers); },
        [](WavExportSettings& settings) { return RunWavExportDialog(settings) == 1; },
    };
    return dialogs;
}

// The key commands store only the screen and a member function of the preview layer. They can be
// built before any view exists, because ViewKeyCmd::Call looks up the current view at each key
// press.
ScreenModulRecorder::ScreenModulRecorder()
    : recordCell_(std::make_unique<k2200::CellWrapper>()),
      recordsFolder_(AppPaths::RecorderDir()),
      shorterCmd_(this, &LayerWndRecPreviewAll::SelectionShorter),
      longerCmd_(this, &LayerWndRecPreviewAll::SelectionLonger),
      zoomInXCmd_(this, &LayerWndRecPreviewAll::ZoomInX),
      zoomOutXCmd_(this, &LayerWndRecPreviewAll::ZoomOutX),
      zoomInYCmd_(this, &LayerWndRecPreviewAll::ZoomInY),
      zoomOutYCmd_(this, &LayerWndRecPreviewAll::ZoomOutY),
      moveUpCmd_(this, &LayerWndRecPreviewAll::MoveYUp),
      moveDownCmd_(this, &LayerWndRecPreviewAll::MoveYDown),
      moveLeftCmd_(this, &LayerWndRecPreviewAll::MoveXLeft),
      moveRightCmd_(this, &LayerWndRecPreviewAll::MoveXRight) {
    // The leading dot keeps this folder out of the record list, since FillRecordList skips such
    // names.
    writeFolder_ = k2200::path_join(recordsFolder_, ".writing");
    // A record played as the instrument's source is let go while the
    // recorder records the live inputs, and attached again when it closes.
    Instrument& instrument = Instrument::Global();
    if (Recording* playing = instrument.GetFirstRecording()) {
        // The name is saved before the sources are released, as the playing recording may not be
        // used after that. An empty sourceRecord_ means there is nothing to attach again.
        sourceRecord_ = playing->GetName();
        instrument.ReleaseSources();
    }
}

// Shuts down without OnMeasStopped, which would reopen the record and build a new view in a screen
// that is going away. The engine goes first, then the writer factory that points at record_, then
// the windows, and the record itself last.
ScreenModulRecorder::~ScreenModulRecorder() {
    // The engine writes into the open record and reads the record cell.
    if (Engine()) {
        Screen::KillTimer(kMeasTimer);
        if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
        Engine()->Close();
    }
    ReleaseEngine();
    RemoveWriteFolder();
    DestroyView();
    DeleteLivePanel();
    record_.Close();
}

// Can be null, for instance when CreateBuffer gave no buffer; callers test the result.
k2200::DataBuffer* ScreenModulRecorder::RecordBuffer() const { return recordCell_->GetBuffer(); }

// ---- start-up and closing ----

void ScreenModulRecorder::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    k2200::make_dirs(recordsFolder_);
    SetBoardChannels(this);
    bool opened = false;
    if (!startArgument.empty()) {
        // The name comes from the start command: one entry of the records folder only.
        if (!k2200::is_safe_name(startArgument)) {
            // Only this cleaned copy goes to the log; the refused name itself is not used to open
            // anything.
            std::string shown = startArgument;
            k2200::make_valid_file_name(shown);
            k2200::app_log().Logf(0, "ScreenModulRecorder: start record name refused (%s)", shown.c_str());
        } else {
            opened = OpenRecord(startArgument);
        }
    }
    // A start argument that was refused or could not be opened ends up in the same place as no
    // argument: the record list, with the record that was playing before selected.
    if (opened) {
        BuildRecordView();
    } else {
        FillRecordList();
        if (MySelectDlg* list = RecordList(); list && !sourceRecord_.empty()) list->SelectCellByTextOnly(sourceRecord_);
        SetFocus();
    }
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulRecorder::OnScreenOpened() {
    // A record without data asks at once what its recording is to capture.
    if (HasOpenRecord() && !view_) {
        // No view means there are no blocks to show or that they could not be opened.
        EditRecordSettings();
        UpdateKeys();
        UpdateStatusBar();
    }
}

// Ends a run at once instead of waiting for the timer to notice it. CloseRecord makes the same
// test, but finds no engine by then.
void ScreenModulRecorder::Close(bool programEnds) {
    if (Engine()) {
        Engine()->Stop(false, false);
        OnMeasStopped();
    }
    CloseRecord();
    // The former source is attached only after the record is closed, and not when the whole
    // program ends.
    if (!sourceRecord_.empty() && !programEnds)
        Instrument::Global().OpenRecordAsSource(recordsFolder_, sourceRecord_, false);
}

// ---- records ----

MySelectDlg* ScreenModulRecorder::RecordList() const {
    // The first list slot can hold other lists too, so the id is compared and a foreign list
    // counts as none.
    MySelectDlg* list = List1();
    return list && list->GetId() == kRecordList ? list : nullptr;
}

void ScreenModulRecorder::FillRecordList() {
    utils::BusyScope busy(texts::Messages.Loading);
    MySelectDlg* list = OpenProjectList1(kRecordList, &texts::MenuProject.ProjectList, &texts::Menu.Project);
    if (!list) return;
    // Right shows the current record's properties.
    list->screenF2Shown = 1;
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, recordsFolder_, "*");
    std::vector<std::string> names;
    // The names become path parts later on, so an entry that is not a safe name is not offered at
    // all.
    for (const k2200::DirEntry& e : entries) {
        // Hidden entries are the recorder's own work folders.
        if (e.name.empty() || e.name[0] == '.' || !k2200::is_safe_name(e.name)) continue;
        std::error_code failed;
        // symlink_status looks at the entry itself, so a link to a folder is not listed as a
        // record. With the error code an entry that vanished since the listing is skipped instead
        // of raising an exception.
        const auto status = std::filesystem::symlink_status(k2200::path_join(recordsFolder_, e.name), failed);
        if (!failed && status.type() == std::filesystem::file_type::directory) names.push_back(e.name);
    }
    // Sorted without regard to case, so "alpha" stands before "Beta", which a plain byte order
    // would turn round.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return k2200::ascii_compare_no_case(a, b) < 0; });
    // The mark is built from the first character of the text: "Notices" would give "(N)". The test
    // for an empty text comes before that character is read.
    const std::string noticeMark = texts::MenuProject.Notices.empty()
                                       ? std::string()
                                       : k2200::format("(%c)", texts::MenuProject.Notices[0]);
    for (const std::string& name : names) {
        const bool notices = k2200::ProjectRecorder::HasNotices(recordsFolder_, name);
        const plat::FileTime time = record_time(recordsFolder_, name);
        list->AddItem(name, 0, std::string(), std::string(), time ? ui::FileTimeToText(time) : std::string(),
                      notices ? " " + noticeMark : std::string());
    }
    RefreshList();
}

// Returns true only when record_ is open afterwards. Every failure has already been shown to the
// user, so callers need no message of their own.
bool ScreenModulRecorder::OpenRecord(const std::string& name) {
    utils::BusyScope busy(texts::Messages.Loading);
    const k2200::ResultCode rc = record_.Open(recordsFolder_, name);
    if (rc == k2200::RC_OK) {
        k2200::app_log().Logf(0, "project \"%s\" opened", name.c_str());
        return true;
    }
    // This result offers a conversion. Even after one the function returns false, since the record
    // is converted but not opened; the list is filled again with the name selected, ready to be
    // opened.
    if (rc == 4) {
        if (CMsgDlg(texts::Messages.Convert, msgbits::kYes | msgbits::kNo, 0, std::string()).DoModal() ==
            msgbits::kYes) {
            GuiLongProcessDlg dlg;
            // Dialog and job point at each other, and both live on this stack frame until the
            // modal loop has ended.
            RecConverter job(recordsFolder_, name, &dlg);
            dlg.SetJob(texts::Messages.Converting, &job);
            dlg.DoModal();
            FillRecordList();
            if (MySelectDlg* list = RecordList()) list->SelectCellByTextOnly(name);
        }
        return false;
    }
    MsgBoxLines(texts::Messages.CannotOpen, {k2200::InterfaceErrorToText(rc)});
    return false;
}

// The windows and the playback go before the record. The cell is replaced last among them, when no
// engine is left that could still write into its buffer.
void ScreenModulRecorder::CloseRecord() {
    if (Engine()) {
        Engine()->Stop(false, false);
        OnMeasStopped();
    }
    DestroyView();
    DeleteLivePanel();
    ResetRecordBuffer();
    record_.Close();
}

void ScreenModulRecorder::BackToList() {
    // Taken before CloseRecord, to select the same record again in the new list.
    const std::string name = HasOpenRecord() ? record_.GetName() : std::string();
    CloseRecord();
    FillRecordList();
    if (MySelectDlg* list = RecordList(); list && !name.empty()) list->SelectCellByTextOnly(name);
    UpdateKeys();
    UpdateStatusBar();
}

// Goes from user to used: the view reads the preview and the preview refers to the playback, so
// turning the order round would leave one of them with a dangling reference. Calling it without a
// view does no harm.
void ScreenModulRecorder::DestroyView() {
    if (view_) view_->Destroy();
    view_.reset();
    preview_.reset();
    if (playback_) playback_->Close();
    playback_.reset();
    keyPreview = nullptr;
}

void ScreenModulRecorder::DeleteLivePanel() {
    if (live_) live_->Destroy();
    live_.reset();
}

void ScreenModulRecorder::ResetRecordBuffer() { recordCell_ = std::make_unique<k2200::CellWrapper>(); }

// Replaces the live panel or an older view by a view of the stored data. view_ stays null when
// this fails, and the rest of the screen takes that as a record without a view.
void ScreenModulRecorder::BuildRecordView() {
    // A record without blocks returns here, before any window is touched, so a live panel still
    // standing from the run stays up.
    if (!HasOpenRecord() || record_.GetBlockCount() <= 0) return;
    auto playback = std::make_unique<StoredRecording>();
    // Opened into a local first; if that fails, the present windows remain.
    if (!playback->Open(recordsFolder_, record_.GetName(), true)) {
        k2200::app_log().Logf(0, "ScreenModulRecorder: record \"%s\" not opened for the view",
                              record_.GetName().c_str());
        return;
    }
    DeleteLivePanel();
    DestroyView();
    playback_ = std::move(playback);
    // The preview keeps a reference to the playback, which therefore has to be in its member
    // before this line.
    preview_ = std::make_unique<StoredRecordPreview>(*playback_);
    view_ = std::make_unique<LayerWndRecPreviewAll>();
    if (!view_->Create(preview_.get(), this, GetWorkRect(), 1)) {
        DestroyView();
        return;
    }
    PlaceWindow(view_.get(), plat::Rect{});
}

// Expects an open record and no view from an earlier one; OnList1Command closes the old record
// before it gets here.
void ScreenModulRecorder::AfterOpened() {
    CloseAll();
    BuildRecordView();
    if (!view_) EditRecordSettings();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulRecorder::OnSize(int cx, int cy) {
    ScreenModul::OnSize(cx, cy);
    if (view_) PlaceWindow(view_.get(), plat::Rect{});
    if (live_) PlaceWindow(live_.get(), plat::Rect{});
}

void ScreenModulRecorder::EditRecordSettings() {
    if (!HasOpenRecord()) return;
    StatusMessageScope info(texts::RecordDlg.EditRecord);
    // The dialog works on copies, so cancelling changes neither the record in memory nor its
    // header file.
    k2200::SignalSourceSettings source = record_.GetHeader().requested;
    k2200::RecordSettings record = record_.GetHeader().configured;
    if (!Dialogs().recordSettings || !Dialogs().recordSettings(source, record)) return;
    record_.SetRecordSettings(&record);
    record_.SetSignalSourceSettings(&source);
    if (const k2200::ResultCode rc = record_.WriteHeader(); rc != k2200::RC_OK)
        MsgBoxLines(texts::Messages.Error, {k2200::InterfaceErrorToText(rc)});
}

// Takes any record, so it serves both the open one and the temporary one that the list's right key
// opens. The duration is passed on in whole seconds.
void ScreenModulRecorder::ShowProperties(const k2200::ProjectRecorder& record) {
    if (!Dialogs().properties) return;
    const RecordingProperties p = RecordingPropertiesOf(record);
    Dialogs().properties(record.GetName(), p, int64_t(record.GetDuration() / 10000000u), record.GetTail().ended);
}

// ---- status line ----

void ScreenModulRecorder::UpdateStatusBar() {
    // The bar may not exist yet or any more; there is nothing to update then.
    if (!TopBar().IsCreated()) return;
    std::string text;
    if (HasOpenRecord()) {
        text = record_.GetName();
        // Start time and duration are shown only with a view, that is, when there is stored data
        // on screen.
        if (view_)
            text = k2200::format("%s - %s (%s)", record_.GetName().c_str(),
                                 ui::FileTimeToText(record_.GetStartTime()).c_str(),
                                 HmsText(record_.GetDuration()).c_str());
    }
    TopBar().SetPaneText(text, 0, CMyStatusBar::kLeft);
    // Pane 1 shows the progress during a run, which OnTimer writes. Clearing it then would make
    // the time vanish until the next data arrive.
    if (!Engine()) TopBar().SetPaneText(std::string(), 1, CMyStatusBar::kLeft);
    UpdateInfoBar();
}

// ---- keys ----

void ScreenModulRecorder::SetupKeys() {
    if (SetNotificationKeys()) return;
    BtnPanel& p = ScreenBtnPanel;
    const bool recording = Engine() != nullptr;
    const bool open = HasOpenRecord();
    if (recording) {
        for (int b : {5, 6, 7, 8, 9}) p.SetButton(b, nullptr, nullptr, 0);
    } else {
        // With a list on screen button 5 is left alone here, because the list branch below fills
        // it from the record list.
        if (!List1() && !List2()) p.SetButton(5, nullptr, nullptr, 0);
        p.SetButton(6, nullptr, &texts::Menu.Sensors, 1);
        p.SetButton(7, nullptr, &texts::Moduls.Recorder, open ? 1 : 0);
        p.SetButton(8, nullptr, &texts::Menu.Global, 1);
        p.SetButton(9, nullptr, open ? &texts::Menu.CloseProject : &texts::Menu.MainScreen, 1);
    }
    if (MenuBox()) {
        SetupMenuSoftKeys();
        return;
    }
    if (List1() || List2()) {
        if (const MySelectDlg* list = RecordList()) p.SetButton(5, nullptr, list->f8Text, list->f8Enabled);
        SetupListSoftKeys();
        return;
    }
    if (!open) {
        ShowInfoTexts(false);
        for (int b : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
        return;
    }
    if (view_ && !recording) {
        // The view's own keys: the arrows move or size the selection.
        ShowInfoTexts(false);
        p.SetButton(14, &BtnIconUp, &EmptyButtonText(), 1);
        p.SetButton(13, &BtnIconDown, &EmptyButtonText(), 1);
        p.SetButton(11, &BtnIconLeft, &EmptyButtonText(), 1);
        p.SetButton(10, &BtnIconRight, &EmptyButtonText(), 1);
        p.SetButton(0, nullptr, nullptr, 0);
        p.SetButton(1, nullptr, &texts::Graph.Length, 1);
        p.SetButton(3, nullptr, &texts::Buttons.SaveSelectionAs, 1);
        p.SetButton(2, &BtnIconStop, &texts::Menu.CloseProject, 1);
        p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, 1);
        p.SetButton(4, nullptr, &texts::Buttons.Properties, 1);
        return;
    }
    ShowInfoTexts(false);
    // Buttons 2 and 12 are missing from this row because both branches below set them.
    for (int b : {0, 1, 3, 4, 10, 11, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
    if (recording) {
        p.SetButton(2, &BtnIconStop, &texts::Buttons.Stop, 1);
        // Start stays visible during a run but is disabled.
        p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, 0);
    } else {
        p.SetButton(2, &BtnIconStop, &texts::Menu.CloseProject, 1);
        p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, 1);
    }
}

void ScreenModulRecorder::UpdateKeyBar() {
    // While the keys are held or an overlay has set its own, nothing here may overwrite them, and
    // keysSet is left as it is.
    if (HwKeysHeld() || SetupOverlayHwKeys() != OverlayKeys::None) return;
    KeyPanel& panel = KeyPanel::Global();
    const bool recording = Engine() != nullptr;
    if (HasOpenRecord()) {
        panel.SetKey(KeyPanel::kEnter, nullptr, recording ? 0 : 1, nullptr, &enterKeyCmd);
        panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
        if (view_ && !recording) {
            SetupViewKeys();
            // The zoom page has cleared keys 8 and 9 itself. Going on would assign them again
            // below, so this page returns early.
            if (KeyLayer() == 1) {
                keysSet = true;
                return;
            }
        } else {
            if (recording)
                panel.SetKey(0, &texts::Buttons.Stop, 1, nullptr, &escKeyCmd);
            else
                panel.SetKey(0, &texts::Buttons.Start, 1, nullptr, &enterKeyCmd);
            // Removes what SetupViewKeys assigned before, such as the arrows, which have no view
            // to act on now.
            for (int k = 1; k <= 5; ++k) panel.ClearKey(k);
            for (int k : {KeyPanel::kUp, KeyPanel::kLeft, KeyPanel::kRight, KeyPanel::kDown}) panel.ClearKey(k);
        }
    } else {
        for (int k = 0; k <= 5; ++k) panel.ClearKey(k);
        panel.ClearKey(KeyPanel::kEnter);
        panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
    }
    panel.ClearKey(6);
    panel.SetKey(8, &texts::Moduls.Recorder, HasOpenRecord() && !recording ? 1 : 0, nullptr, &menuKey3Cmd);
    panel.SetKey(9, &texts::MenuGlobals.MENU, recording ? 0 : 1, nullptr, &menuKey4Cmd);
    keysSet = true;
}

void ScreenModulRecorder::SetupViewKeys() {
    KeyPanel& panel = KeyPanel::Global();
    panel.SetKey(KeyPanel::kLeft, nullptr, 1, nullptr, &leftKeyCmd);
    panel.SetKey(KeyPanel::kRight, nullptr, 1, nullptr, &rightKeyCmd);
    panel.SetKey(KeyPanel::kUp, nullptr, 1, nullptr, &upKeyCmd);
    panel.SetKey(KeyPanel::kDown, nullptr, 1, nullptr, &downKeyCmd);
    if (KeyLayer() == 1) {
        // The zoom page: zoom and move in both directions.
        panel.SetKeyPairA(0, texts::Graph.ZoomX, 1, &zoomOutXCmd_, 1, &zoomInXCmd_);
        panel.SetKeyPairB(1, texts::Graph.ZoomY, 1, &zoomOutYCmd_, 1, &zoomInYCmd_);
        panel.SetKeyPairB(2, texts::Graph.MoveY, 1, &moveDownCmd_, 1, &moveUpCmd_);
        panel.SetKeyPairA(3, texts::Graph.MoveX, 1, &moveLeftCmd_, 1, &moveRightCmd_);
        panel.ClearKey(8);
        panel.ClearKey(9);
        return;
    }
    panel.SetKeyPairA(0, texts::Graph.Length, 1, &shorterCmd_, 1, &longerCmd_);
    panel.SetKey(2, &texts::ZEV.Zoom, 1, nullptr, &setLayer1Cmd);
    panel.ClearKey(3);
    panel.SetKey(4, &texts::Buttons.SaveSelectionAs, 1, nullptr, &f2KeyCmd);
    panel.SetKey(5, &texts::Buttons.Properties, 1, nullptr, &f3KeyCmd);
}

void ScreenModulRecorder::ViewKeyCmd::Call() {
    // The view may have gone since the key was set up; the press then does nothing. The key
    // panel's repeat count is passed as the step.
    if (LayerWndRecPreviewAll* view = screen_->View()) (view->*step_)(KeyPanel::RepeatCount);
}

bool ScreenModulRecorder::OnMenuKey3() {
    // During a run the key is used up without effect, so the settings cannot be edited while they
    // are in use.
    if (Engine()) return true;
    if (!HasOpenRecord()) return Screen::OnMenuKey3();
    EditRecordSettings();
    UpdateKeys();
    UpdateStatusBar();
    return true;
}

bool ScreenModulRecorder::OnCloseKey() {
    // Unlike Esc, this key does not stop a run; it is simply swallowed.
    if (Engine()) return true;
    if (HasOpenRecord()) {
        BackToList();
        return true;
    }
    return Screen::OnCloseKey();
}

bool ScreenModulRecorder::OnEnterKey() {
    // A pending continue takes the key first, so that one press does not also start a recording.
    if (OnContinueKey()) return true;
    if (!HasOpenRecord()) return false;
    StartRecording();
    return true;
}

// Each press goes back one level: from a run to the stopped record, from the record to the list,
// and from the list out of the screen.
bool ScreenModulRecorder::OnEscKey() {
    if (Engine()) {
        StopMeas();
        return true;
    }
    if (HasOpenRecord()) {
        BackToList();
        return true;
    }
    return CloseScreen();
}

bool ScreenModulRecorder::OnTabKey() {
    if (!view_) return false;
    view_->NextMode();
    UpdateKeys();
    return true;
}

bool ScreenModulRecorder::OnF2Key() {
    if (!view_ || Engine()) return false;
    SaveSelectionAs();
    UpdateKeys();
    UpdateStatusBar();
    return true;
}

bool ScreenModulRecorder::OnF3Key() {
    // Needs an open record but no view, so the properties of a record without data can be shown as
    // well.
    if (!HasOpenRecord() || Engine()) return false;
    ShowProperties(record_);
    return true;
}

bool ScreenModulRecorder::OnArrowKey(int vk) {
    // Returning false hands the key back as not handled, which also happens for keys other than
    // the four arrows.
    if (!view_ || Engine()) return false;
    switch (vk) {
    case plat::VK_LEFT: view_->KeyLeft(1); break;
    case plat::VK_RIGHT: view_->KeyRight(1); break;
    case plat::VK_UP: view_->KeyUp(1); break;
    case plat::VK_DOWN: view_->KeyDown(1); break;
    default: return false;
    }
    return true;
}

bool ScreenModulRecorder::OnList1RightKey() {
    MySelectDlg* list = RecordList();
    if (!list) return false;
    // An empty list still uses up the key, as there is no current cell to read a name from.
    if (list->GetCount() == 0) return true;
    // A separate object, so looking at another record's properties does not disturb record_. If it
    // cannot be opened, nothing is shown.
    k2200::ProjectRecorder shown;
    if (shown.Open(recordsFolder_, list->GetCurCellText()) == k2200::RC_OK) ShowProperties(shown);
    return true;
}

void ScreenModulRecorder::OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) {
    // lp carries the id of the list the command came from; commands of other lists go to the base
    // class.
    if (lp != kRecordList) {
        Screen::OnList1Command(wp, lp, id, index, text);
        return;
    }
    const int code = static_cast<int>(wp);
    if (code == 1 || code == 4) {
        CloseRecord();
        // The name is tested again before it becomes part of a path. AfterOpened closes the list,
        // so it runs only on success, and after a failure the user still has a list to choose
        // from.
        if (!text.empty() && k2200::is_safe_name(text) && OpenRecord(text)) AfterOpened();
    } else if (code == 2) {
        CloseScreen();
    }
}

void ScreenModulRecorder::OnGlobalsChanged() {
    // Only the window that exists is drawn again: the live panel from liveRecord_, the view
    // through its own refresh.
    if (live_) live_->Redraw();
    if (view_) view_->Refresh();
}

void ScreenModulRecorder::OnMeasSettingsChanged() { OnGlobalsChanged(); }

void RegisterRecorderScreen() {
    // Registers a function rather than a screen, so each call builds a fresh recorder screen that
    // belongs to the caller.
    shell::RegisterModuleScreen(ScreenModulRecorder::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulRecorder>());
    });
}
