/*
 * Runs a project screen that pairs a machine model, on which directions are selected, with the
 * graph of the record belonging to the first selected direction. The binder's buffer is the shared
 * centre: the project loads records into it, the engine measures into it and the graph window
 * draws it, so graph windows are removed before the binder is replaced. Opening builds the model
 * windows, then binder and graph, then loads the direction's record; SetLayout decides which view
 * is visible and which one has the keys. Most project calls are wrapped so that a failure ends in
 * ReportError, which works only inside a catch block.
 */
#include "app/zev/ScreenModulZEV.h"

#include <cmath>
#include <exception>
#include <limits>
#include <mutex>

#include "app/analyser/ScreenModulAnalyser.h"
#include "app/screens/ScreenKeys.h"
#include "app/shell/ShellScreen.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/sensors/Sensor.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ZEVSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "modules/zev/Binders.h"
#include "modules/zev/Manager.h"
#include "modules/zev/ZevDialog.h"
#include "modules/zev/ZevProject.h"
#include "modules/zev/ZevWindow.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TextUtils.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/DoubleBuffer.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// Results carry phases in radians and the status line shows degrees: 1.5708 becomes about 90.
constexpr double kDegreesPerRadian = 57.29577951308232;

// The request is written only after the dialog was accepted, so after a cancel it still equals
// what the caller put in.
bool run_zev_dialog(ZevSettingsRequest& request) {
    zev::ZevDialog dlg;
    dlg.Init(request.cell, request.settings, false);
    if (!dlg.DoModal()) return false;
    request.cell = dlg.Result();
    request.settings = dlg.GetSettings();
    return true;
}

// The title, message and detail of the exception being handled.
struct ErrorTexts {
    // Title and message go to the message box, detail goes to the log. A failed record load uses
    // the title alone, as the text of the empty graph.
    std::string title, message, detail;
};

// Call this only while an exception is being handled: it rethrows that exception to sort it by
// type, and a bare throw with none active ends the program.
ErrorTexts describe_current_exception() {
    ErrorTexts out;
    try {
        throw;
    } catch (const zev::Exception& e) {
        out.title = k2200::InterfaceErrorToText(e.Code());
        out.message = e.what();
        out.detail = "code: " + std::to_string(e.Code()) + "detail: " + out.message + " file: " + e.File() +
                     " line: " + std::to_string(e.Line());
    } catch (const utils::UtilsError& e) {
        // The platform's errors carry their own message.
        out.title = texts::InterfaceError.SystError;
        // At most 255 bytes of the message are kept; a shorter or empty one passes unchanged.
        out.message = e.GetFirstMessage().substr(0, 255);
        out.detail = out.title + " " + out.message;
    } catch (const std::exception& e) {
        out.title = k2200::InterfaceErrorToText(13);
        out.message = out.detail = e.what();
    } catch (...) {
        out.title = k2200::InterfaceErrorToText(13);
        // The message stays empty here, so the box shows just the title while the log gets this
        // text.
        out.detail = "unknown exception";
    }
    return out;
}

// The project keeps direction ids unsigned, the model window uses int. The order is kept, which
// matters because the front id counts as the first selected direction.
std::vector<int> as_ints(const std::vector<uint32_t>& ids) {
    std::vector<int> out;
    for (uint32_t id : ids) out.push_back(static_cast<int>(id));
    return out;
}

// The way back from the window to the project. A negative id would wrap, -1 becoming 4294967295,
// so a "no direction" value must not be passed through here.
std::vector<uint32_t> as_ids(const std::vector<int>& ids) {
    std::vector<uint32_t> out;
    for (int id : ids) out.push_back(static_cast<uint32_t>(id));
    return out;
}

} // namespace

// Returns a reference to one static function object, so assigning to the result replaces the
// dialog for later calls. An emptied slot is treated by ShowSettingsDialog as a cancelled dialog.
ZevSettingsDialog& ZevSettingsDialogSlot() {
    static ZevSettingsDialog slot = run_zev_dialog;
    return slot;
}

// The manager receives a bare pointer to the disc jobs, so they must be constructed before it and
// outlive it. That order follows the member declarations in the class, not the order of this list.
ScreenModulZEV::ScreenModulZEV()
    : discJobs_(std::make_unique<datadisc::DiscJobs>()),
      zevManager_(std::make_unique<zev::Manager>(k2200::path_join(AppPaths::DataDir(), kFolderName), discJobs_.get())),
      project_(std::make_unique<zev::ZevProject>()),
      storeReadingCmd_(this, &ScreenModulZEV::CmdStoreReading, false),
      toggle180Cmd_(this, &ScreenModulZEV::CmdToggle180, false),
      prevPointCmd_(this, &ScreenModulZEV::CmdPrevPoint, true),
      nextPointCmd_(this, &ScreenModulZEV::CmdNextPoint, true),
      nextDirCmd_(this, &ScreenModulZEV::CmdNextDir, true),
      prevDirCmd_(this, &ScreenModulZEV::CmdPrevDir, true),
      zoomInCmd_(this, &ScreenModulZEV::CmdZoomIn, true),
      zoomOutCmd_(this, &ScreenModulZEV::CmdZoomOut, true),
      moveUpCmd_(this, &ScreenModulZEV::CmdMoveUp, true),
      moveDownCmd_(this, &ScreenModulZEV::CmdMoveDown, true),
      moveRightCmd_(this, &ScreenModulZEV::CmdMoveRight, true),
      moveLeftCmd_(this, &ScreenModulZEV::CmdMoveLeft, true),
      elevationMinusCmd_(this, &ScreenModulZEV::CmdElevationMinus, true),
      elevationPlusCmd_(this, &ScreenModulZEV::CmdElevationPlus, true),
      azimuthPlusCmd_(this, &ScreenModulZEV::CmdAzimuthPlus, true),
      azimuthMinusCmd_(this, &ScreenModulZEV::CmdAzimuthMinus, true),
      toggleBlinkCmd_(this, &ScreenModulZEV::CmdToggleBlink, false),
      toggleHideCmd_(this, &ScreenModulZEV::CmdToggleHide, false),
      zoomPageCmd_(this, &ScreenModulZEV::CmdZoomPage, false) {
    listTitle = &texts::MenuProject.ProjectList;
    listMenuCaption = &texts::Menu.Project;
    manager = zevManager_.get();
}

ScreenModulZEV::~ScreenModulZEV() {
    // The engine measures into the binder's buffer: it ends first.
    ReleaseEngine();
    // Called from this body because virtual calls still reach this class's overrides here; from
    // the base class's destructor they no longer would.
    CloseProject(true);
    // Users go before what they use: the key handler before its graph window, that window before
    // the binder whose buffer it draws, and the model window before the frame that is its parent.
    graphHwKeys_.reset();
    graphWnd_.reset();
    binder_.reset();
    project_->Close();
    modelWnd_.reset();
    frameWnd_.reset();
}

// ---- the project ----

bool ScreenModulZEV::IsProjectChanged() { return project_->MeasurementsChanged(); }

// Returns true only when the windows exist and the record was loaded. A failure at any step is
// reported and the part already built is taken down again, which works because CloseWindows checks
// each window for null.
bool ScreenModulZEV::OpenProjectData(const std::string& name) {
    const std::string folder = k2200::path_join(zevManager_->GetBaseDirectory(), name);
    // Opening reads defaults for missing files: a start argument naming no
    // project must not become a new project folder.
    if (!k2200::is_dir(folder)) return false;
    try {
        utils::BusyScope busy(texts::Messages.Loading);
        project_->Open(folder);
        windowsDirty_ = true;
        phaseShift180_ = false;
        // The model windows come first because loading with -1 asks the model window for its first
        // selected direction, and the graph step creates the binder that the record is loaded
        // into.
        CreateModelWindows();
        CreateGraph();
        LoadDirectionRecord(-1);
        return true;
    } catch (...) {
        ReportError();
        CloseWindows();
        return false;
    }
}

void ScreenModulZEV::CreateModelWindows() {
    const plat::Rect work = GetWorkRect();
    if (frameWnd_) frameWnd_->Destroy();
    frameWnd_ = std::make_unique<CWndFramed>(this, work);
    frameWnd_->SetFrameWidth(3);
    frameWnd_->SetFrameColor(GuiResources::Global().colGraphNotSelected);
    if (modelWnd_) modelWnd_->Destroy();
    modelWnd_ = std::make_unique<zev::ZevWindow>();
    modelWnd_->Create(frameWnd_.get(), frameWnd_->GetInnerRect());
    modelWnd_->LoadModel(project_->ModelPath());
    modelWnd_->SetShowDirLabels(true);
    modelWnd_->SetVibrationScale(project_->GetSettings().vibrationScale);
    modelWnd_->Fit();
    const zev::Settings& s = project_->GetSettings();
    // Without a stored selection list the single first direction is used: an empty list with first
    // direction 4 selects {4}, while {2, 7} is selected as it stands.
    SelectDirections(s.selectedDirections.empty() ? std::vector<int>{static_cast<int>(s.firstSelectedDirection)}
                                                   : as_ints(s.selectedDirections));
}

void ScreenModulZEV::SelectDirections(const std::vector<int>& ids) {
    if (!modelWnd_) return;
    try {
        modelWnd_->SelectDirs(ids);
        // What the window reports back is stored, not the ids passed in, so the project follows
        // the selection that really took effect.
        project_->SetSelectedDirections(as_ids(modelWnd_->GetSelectedDirs()));
    } catch (...) {
        ReportError();
    }
}

// Builds the binder that fits the project type. Any type other than 9, 10 or 11 leaves binder_
// null, which is why the other methods test it before use. The old buffer dies here, so no graph
// window may still be showing it.
void ScreenModulZEV::CreateBinder() {
    windowsDirty_ = true;
    const k2200::DataCell& cell = project_->MeasurementItem().Cell();
    std::unique_ptr<zev::Binder> made;
    switch (project_->ProjectType()) {
    case 9: made = std::make_unique<zev::BinderOrda>(cell); break;
    case 10: made = std::make_unique<zev::BinderAps>(cell); break;
    case 11: made = std::make_unique<zev::BinderFresp>(cell); break;
    default: break;
    }
    // The old binder must still be alive at this point: its channel records are copied before the
    // move below destroys it.
    if (made && binder_) {
        k2200::DataBuffer& from = binder_->Buffer();
        k2200::DataBuffer& to = made->Buffer();
        // The channels the new record measures keep their settings.
        for (uint8_t ch : made->Params().GetAcChannels()) to.SetChannelRecord(ch, from.GetChannelRecord(ch));
    }
    newReading_ = false;
    // Added after the channel records were copied, so that the copying cannot count as a new
    // reading. From here on a notification from the buffer sets the flag, and PrepareRecord resets
    // it.
    if (made) made->Buffer().AddListener([this](const k2200::DataBuffer*) { newReading_ = true; });
    binder_ = std::move(made);
}

void ScreenModulZEV::CreateGraph() {
    if (graphWnd_) {
        graphHwKeys_.reset();
        graphWnd_->Destroy();
        graphWnd_.reset();
    }
    CreateBinder();
    // The provider holds plain pointers to buffers, and the one listed so far belonged to the
    // binder just replaced. With no binder the list stays empty and the graph window is still
    // created.
    provider_.actual.clear();
    if (binder_) provider_.actual.push_back(&binder_->Buffer());
    provider_.name = projectName;
    graphWnd_ = std::make_unique<k2200::CGraphWnd>(this, &TopBar(), &provider_, GetWorkRect());
    graphWnd_->SetClassHeights(k2200::GraphClassHeights(GraphHeights()));
    graphWnd_->ShowActual(0, 0);
    graphHwKeys_ = MakeGraphWindowKeys(*graphWnd_);
    // Stays hidden until PlaceWindows shows it according to the layout, so a caller that rebuilds
    // the graph in an open project has to set the layout again.
    graphWnd_->ShowWindow(false);
}

// Leaves the model view and the project open. ShowSettingsDialog later takes the null graphWnd_ as
// the sign that binder and graph must be rebuilt.
void ScreenModulZEV::RemoveGraph() {
    graphHwKeys_.reset();
    if (graphWnd_) {
        graphWnd_->Destroy();
        graphWnd_.reset();
    }
    binder_.reset();
    provider_.actual.clear();
    ShowInfoTexts(false);
}

// Also closes the project, so anything to be kept from the windows has to be saved before;
// OnProjectClosing does this. Each window is tested first, so a repeated call or a half-built
// screen is allowed.
void ScreenModulZEV::CloseWindows() {
    RemoveGraph();
    if (modelWnd_) {
        modelWnd_->StopAnimation();
        modelWnd_->Destroy();
        modelWnd_.reset();
    }
    if (frameWnd_) {
        frameWnd_->Destroy();
        frameWnd_.reset();
    }
    project_->Close();
}

// Layout 0 gives the model the whole area, 3 gives it to the graph, and 1 and 2 share it in
// halves. A work area from 40 to 480 is split at 260.
void ScreenModulZEV::PlaceWindows() {
    const plat::Rect work = GetWorkRect();
    const int middle = (work.top + work.bottom) / 2;
    const plat::Rect upper{work.left, work.top, work.right, middle};
    const plat::Rect lower{work.left, middle, work.right, work.bottom};
    if (frameWnd_) {
        frameWnd_->MoveWindow(layout_ == 0 ? work : upper);
        frameWnd_->ShowWindow(layout_ != 3);
        // The model fills the inside of the frame, so it is placed after the frame has its new
        // size.
        if (modelWnd_) modelWnd_->MoveWindow(frameWnd_->GetInnerRect());
    }
    if (graphWnd_) {
        graphWnd_->MoveWindow(layout_ == 3 ? work : lower);
        graphWnd_->ShowWindow(layout_ != 0);
    }
}

// Layouts 1 and 2 look alike in size and differ in which half is highlighted and has the keys: the
// model up to 1, the graph from 2. Values outside 0 to 3 are ignored.
void ScreenModulZEV::SetLayout(int n) {
    if (n < 0 || n > 3) return;
    // Read before layout_ changes, to be compared with the new state at the end.
    const bool hadKeys = IsGraphActive();
    layout_ = n;
    const GuiResources& g = GuiResources::Global();
    if (frameWnd_) {
        frameWnd_->SetFrameColor(n <= 1 ? g.colGraphSelected : g.colGraphNotSelected);
        frameWnd_->Invalidate();
    }
    if (graphWnd_) graphWnd_->SetHighlight(n >= 2);
    PlaceWindows();
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
    if (modelWnd_) modelWnd_->Invalidate();
    // The key layer goes back to 0 only when the keys pass to the other view: 1 to 2 resets it, 2
    // to 3 keeps it.
    if (hadKeys != IsGraphActive()) SetKeyLayer(0);
}

bool ScreenModulZEV::IsGraphActive() const { return graphWnd_ && layout_ >= 2; }

// Without a graph window the model view counts as active in every layout, even 3.
bool ScreenModulZEV::IsModelViewActive() const { return modelWnd_ && !IsGraphActive(); }

void ScreenModulZEV::OnSize(int cx, int cy) {
    ScreenModulProject::OnSize(cx, cy);
    // Sizes can arrive while no project is open; PlaceWindows then finds no windows and does
    // nothing.
    PlaceWindows();
}

// ---- the record ----

void ScreenModulZEV::StoreWindows() {
    // The flag is false after LoadDirectionRecord, so the windows in effect while a loaded record
    // is shown are not written back as the project's own.
    if (!windowsDirty_ || !binder_) return;
    try {
        const k2200::DataCellTypeParam& p = binder_->Params();
        project_->SetWindows(p.GetWindow(), p.GetSecondWindow());
    } catch (...) {
        ReportError();
    }
}

void ScreenModulZEV::PrepareRecord() {
    // Has to come before the flag is set in the next line; otherwise the windows of a loaded
    // record would be stored in the project.
    StoreWindows();
    windowsDirty_ = true;
    phaseShift180_ = false;
    if (!binder_) return;
    {
        k2200::DataBuffer& b = binder_->Buffer();
        // Held until the buffer is cleared and has its new parameters, so that a thread taking the
        // same mutex never sees the record half reset.
        std::lock_guard<std::recursive_mutex> hold(b.Mutex());
        b.hasData = false;
        newReading_ = false;
        binder_->Clear();
        // The record measures with the project's cell as it is now.
        if (!binder_->Params().IsEqual(project_->ProjectParams()))
            b.SetCellTypeParam(project_->ProjectParams(), false);
    }
    if (graphWnd_) {
        if (k2200::CGraph* graph = graphWnd_->GetActiveGraph()) {
            // Removes the error text that an earlier failed load may have left in the graph.
            graph->SetNoDataDetail(std::string());
            graph->SetCustomTitle(std::to_string(modelWnd_ ? modelWnd_->GetFirstSelectedDir() : 0) + " ");
        }
        graphWnd_->RefreshGraphs(false);
    }
}

// An id of -1 means the first selected direction, or 0 without a model window. The buffer is
// emptied first in any case, so a direction without a measurement shows an empty graph and not the
// previous direction's record.
void ScreenModulZEV::LoadDirectionRecord(int id) {
    if (id == -1) id = modelWnd_ ? modelWnd_->GetFirstSelectedDir() : 0;
    PrepareRecord();
    // PrepareRecord has just set the flag, so it can only be cleared after that call.
    windowsDirty_ = false;
    if (!binder_) return;
    k2200::CGraph* graph = graphWnd_ ? graphWnd_->GetActiveGraph() : nullptr;
    // Only project type 11 has a reference direction; its record is shown without the averaging
    // display.
    const bool reference =
        project_->ProjectType() == 11 && static_cast<uint32_t>(id) == project_->GetSettings().referenceDirection;
    if (graph) graph->showAveraging = !reference;
    try {
        // The sign is tested before the cast, since a negative id would turn into a huge unsigned
        // one.
        if (id >= 0 && project_->HasMeasurement(static_cast<uint32_t>(id))) {
            k2200::DataBuffer& b = binder_->Buffer();
            std::lock_guard<std::recursive_mutex> hold(b.Mutex());
            project_->LoadMeasurement(static_cast<uint32_t>(id), *binder_);
            // Set only once the load has succeeded. If it throws, the flag stays false from
            // PrepareRecord and the graph shows the error's title instead of a message box
            // appearing.
            b.hasData = true;
            b.UpdateStatistics();
        }
    } catch (...) {
        const ErrorTexts error = describe_current_exception();
        if (graph) graph->SetNoDataDetail(error.title);
    }
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
}

// ---- opening and closing ----

void ScreenModulZEV::OnProjectOpened() {
    keyMode_ = 0;
    SetLayout(0);
    // A project without a model file is saved first and then starts with the settings dialog. The
    // marks and view flags are applied afterwards because the dialog can change the reference
    // direction and the settings.
    if (!k2200::is_file(project_->ModelPath())) {
        try {
            project_->Save();
        } catch (...) {
            ReportError();
        }
        ShowSettingsDialog();
    }
    UpdateReferenceDirection();
    UpdateMeasuredMarks();
    ApplyViewFlags();
}

void ScreenModulZEV::SaveViewSettings() {
    if (!modelWnd_) return;
    zev::Settings s = project_->GetSettings();
    s.selectedDirections = as_ids(modelWnd_->GetSelectedDirs());
    // With nothing selected the previous first direction is kept, so the next opening has one to
    // fall back on.
    if (!s.selectedDirections.empty()) s.firstSelectedDirection = s.selectedDirections.front();
    s.hideMeasured = modelWnd_->GetHideMeasured();
    s.blinkUnmeasured = modelWnd_->GetBlinkUnmeasured();
    project_->SetSettings(s);
}

void ScreenModulZEV::OnProjectClosing(bool quiet) {
    (void)quiet;
    try {
        // The selection and flags are read from the model window, so this must precede
        // CloseWindows. An error here is reported but does not stop the closing.
        SaveViewSettings();
        StoreWindows();
    } catch (...) {
        ReportError();
    }
    CloseWindows();
}

void ScreenModulZEV::ApplyViewFlags() {
    if (!modelWnd_) return;
    modelWnd_->SetHideMeasured(project_->GetSettings().hideMeasured);
    modelWnd_->SetBlinkUnmeasured(project_->GetSettings().blinkUnmeasured);
}

void ScreenModulZEV::UpdateMeasuredMarks() {
    if (!modelWnd_) return;
    try {
        // Rebuilt in full from the project each time, so directions whose measurement is gone lose
        // their mark as well.
        std::set<int> ids;
        for (uint32_t id : project_->MeasuredDirections()) ids.insert(static_cast<int>(id));
        modelWnd_->SetMeasuredDirs(ids);
        modelWnd_->Invalidate();
    } catch (...) {
        ReportError();
    }
}

void ScreenModulZEV::UpdateReferenceDirection() {
    if (!modelWnd_) return;
    try {
        // For project types other than 11, -1 tells the window that there is no reference
        // direction.
        modelWnd_->SetReferenceDir(project_->ProjectType() == 11
                                       ? static_cast<int>(project_->GetSettings().referenceDirection)
                                       : -1);
    } catch (...) {
        ReportError();
    }
}

// ---- animation ----

void ScreenModulZEV::StartShapeAnimation() {
    if (!modelWnd_) return;
    const auto& results = project_->GetResults();
    // Leaves before labels and directions are hidden, so without results the view stays as it was.
    if (results.empty()) return;
    modelWnd_->SetShowDirLabels(false);
    modelWnd_->SetShowDirs(false);
    std::map<int, std::vector<zev::ShapeComponent>> components;
    // Each result becomes one component of its direction: a direction with results at 25 Hz and 50
    // Hz gets two, each with its own amplitude and phase.
    for (const auto& [id, list] : results)
        for (const zev::DirectionResult& r : list)
            components[static_cast<int>(id)].push_back({r.amplitude, r.phase, r.frequency});
    modelWnd_->SetComponents(components);
    modelWnd_->StartAnimation();
}

void ScreenModulZEV::StopShapeAnimation() {
    if (!modelWnd_) return;
    modelWnd_->StopAnimation();
    modelWnd_->SetShowDirLabels(true);
    modelWnd_->SetShowDirs(true);
}

// ---- the settings dialog ----

void ScreenModulZEV::ShowSettingsDialog() {
    // Stores the binder's windows first, so that the request built below starts from the current
    // ones.
    StoreWindows();
    SetStatusMessage(ui::JoinLines(texts::ZEV.ZEVSettings));
    ResetMeasSettings();
    ZevSettingsRequest request{project_->MeasurementItem().Cell(), project_->GetSettings()};
    const bool accepted = ZevSettingsDialogSlot() && ZevSettingsDialogSlot()(request);
    // Accepting the dialog without a change counts like a cancel and keeps the record shown.
    const bool same = request.cell == project_->MeasurementItem().Cell() && request.settings == project_->GetSettings();
    if (accepted && !same) {
        const bool paramsChanged = project_->CellParamsDiffer(request.cell);
        const bool referenceChanged = request.settings.referenceDirection != project_->GetSettings().referenceDirection;
        // The question appears only if a data folder exists and the change concerns the cell
        // parameters or the reference direction. A new vibration scale alone is taken over without
        // asking and keeps the graph.
        const bool asked = project_->HasDataFolder() && (paramsChanged || referenceChanged);
        if (!asked || utils::GetUserPrompt().AskYesNo(texts::ZEV.ParamChanged)) {
            // Binder and graph were built for the old cell, so they go before the project takes
            // the new one and are created again below.
            if (paramsChanged || referenceChanged) RemoveGraph();
            try {
                project_->SetCellAndSettings(request.cell, request.settings);
            } catch (...) {
                ReportError();
            }
            if (modelWnd_) {
                modelWnd_->SetVibrationScale(project_->GetSettings().vibrationScale);
                modelWnd_->Invalidate();
            }
            if (!graphWnd_) {
                CreateGraph();
                // Setting the same layout again places and shows the new graph window, which
                // CreateGraph leaves hidden.
                SetLayout(layout_);
            }
            PrepareRecord();
            UpdateReferenceDirection();
            UpdateMeasuredMarks();
        }
    }
    HideStatusMessage();
}

// ---- errors ----

void ScreenModulZEV::ReportError() {
    // For use inside a catch block only, because the texts come from the exception being handled.
    // The log gets the detail, the user the title and message.
    const ErrorTexts error = describe_current_exception();
    k2200::app_log().Logf(0, "ZEV ERROR: %s", error.detail.c_str());
    MsgBox(error.title, error.message);
}

// ---- the status line ----

std::string ScreenModulZEV::DirectionReading() const {
    if (!modelWnd_ || !binder_ || projectName.empty()) return {};
    try {
        const int id = modelWnd_->GetFirstSelectedDir();
        const std::vector<zev::DirectionResult> results = project_->ResultsOf(static_cast<uint32_t>(id));
        // An unmeasured direction gives an empty text; of several results only the first is shown.
        if (results.empty()) return {};
        const zev::DirectionResult& r = results.front();
        const int32_t detection = binder_->DetectType();
        const k2200::Unit unit = binder_->Unit();
        const std::string unitText =
            unit.IsNone() ? std::string() : ui::AxisUnitToText(&unit, &detection, nullptr, false, false, false, {});
        // The amplitude is scaled for the binder's detection type and the phase turned into
        // degrees. The two escaped bytes are the degree sign in UTF-8.
        return std::to_string(id) + ": A = " + ui::GraphValueToText(r.amplitude * k2200::detect_factor(3, detection)) +
               " " + unitText + ", P = " + ui::PhaseToText(r.phase * kDegreesPerRadian) +
               "\xC2\xB0, f = " + ui::FrequencyToText(r.frequency, 6, true) + " " + ui::GetFrequencyUnitName();
    } catch (...) {
        // An error just empties the pane: a message box here could come up again with each status
        // refresh.
        return {};
    }
}

std::string ScreenModulZEV::StatusHint() const {
    if (projectName.empty()) return {};
    // The phase shift hint appears only with the graph active, the shift on and a reading not yet
    // saved. Without a model window or during animation there is no hint; otherwise hidden
    // directions take precedence over blinking ones.
    if (!modelWnd_ || IsGraphActive() || modelWnd_->IsAnimating())
        return IsGraphActive() && phaseShift180_ && HasUnsavedReading() ? texts::ZEV.PhaseShift180 : std::string();
    if (modelWnd_->GetHideMeasured()) return texts::ZEV.DirsHidden;
    if (modelWnd_->GetBlinkUnmeasured()) return texts::ZEV.DirsBlinking;
    return {};
}

void ScreenModulZEV::UpdateStatusBar() {
    if (!TopBar().IsCreated() || IsMeasuring()) return;
    // The result is used as the number of panes available: 0 writes nothing, 1 only the project
    // name, and from 2 on the second pane takes the reading on the left and the hint on the right.
    const int filled = UpdateInfoBar();
    if (filled == 0) return;
    TopBar().SetPaneText(projectName, 0, CMyStatusBar::kLeft);
    if (filled == 1) return;
    TopBar().SetPaneText(DirectionReading(), 1, CMyStatusBar::kLeft);
    TopBar().SetPaneText(StatusHint(), 1, CMyStatusBar::kRight);
}

void ScreenModulZEV::RefreshAll() {
    UpdateKeys();
    UpdateStatusBar();
}

// ---- refresh hooks ----

void ScreenModulZEV::OnMeasSettingsChanged() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
}

void ScreenModulZEV::OnSensorsChanged() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
}

void ScreenModulZEV::OnGlobalsChanged() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
    if (modelWnd_) modelWnd_->Invalidate();
}

void ScreenModulZEV::OnGraphPropertiesChanged() {
    if (graphWnd_) graphWnd_->Relayout();
}

void RegisterZevScreen() {
    // Only a factory is registered; a screen is constructed when it is called, and the caller then
    // owns it.
    shell::RegisterModuleScreen(ScreenModulZEV::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulZEV>());
    });
}
