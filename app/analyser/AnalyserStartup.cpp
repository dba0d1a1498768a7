// The analyser screen's start-up: the module variant, the item templates,
// the import from the data disc, the start project or the project list; the
// Enter, Escape and F3 keys and the small queries on the open project.
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ProjectList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/ModulsSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/window/GraphWnd.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/projects/ProjectManager.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "system/utils/UserPrompt.h"
#include "ui/lists/SelectList.h"

namespace texts = k2200::texts;

void ScreenModulAnalyser::SetVariant(unsigned module) {
    struct Variant {
        unsigned module;
        bool ScreenModulAnalyser::*flag;
        const std::string& (*folder)();
        const char* discName;
        const std::string* title;
        const std::string* word;
        const std::string* name;
    };
    const Variant variants[] = {
        {1, &ScreenModulAnalyser::analyser_, &AppPaths::AnalyserDir, "QR7analyser", &texts::Analyzer.SetList,
         &texts::Menu.Set, &texts::Moduls.Analyzer},
        {2, &ScreenModulAnalyser::route_, &AppPaths::RouteDir, "QR7route", &texts::Analyzer.RouteList,
         &texts::Menu.Route, &texts::Moduls.Route},
        {3, &ScreenModulAnalyser::runup_, &AppPaths::RunupDir, "QR7runup", &texts::Analyzer.SetList, &texts::Menu.Set,
         &texts::Moduls.Runup},
        {9, &ScreenModulAnalyser::octave_, &AppPaths::OctaveDir, "QR7octave", &texts::Analyzer.SetList,
         &texts::Menu.Set, &texts::Moduls.Octave},
    };
    for (const Variant& v : variants) {
        if (v.module != module) continue;
        this->*v.flag = true;
        projectFolder_ = v.folder();
        discFolderName_ = v.discName;
        listTitle_ = v.title;
        itemWord_ = v.word;
        moduleName_ = v.name;
    }
}

void ScreenModulAnalyser::SetTrendAxis() {
    k2200::HistoryPosition::Global().relativeTime = runup_ && ModuleSettings::Global().runup.trendAxe == 0;
}

std::string ScreenModulAnalyser::GetSortFileName() const {
    if (analyser_) return "analyzer.txt";
    if (route_) return "route.txt";
    if (runup_) return "runup.txt";
    if (octave_) return "sound.txt";
    return {};
}

std::string ScreenModulAnalyser::GetSortFilePath() const {
    const std::string name = GetSortFileName();
    if (name.empty()) return {};
    return k2200::path_join(k2200::path_join(AppPaths::DataDir(), "Sort"), name);
}

std::string ScreenModulAnalyser::GetCloseMark() {
    return InstrumentGlobals::Global().IsFullScreen() ? "\xE2\x9C\x97" : std::string();
}

void ScreenModulAnalyser::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    // The templates of the four item kinds, as the project makes new children.
    for (uint32_t kind = 0; kind < 3; ++kind) {
        templates_[kind] = k2200::k2200_item::Default();
        templates_[kind].settings.kind = kind;
    }
    k2200::make_default_measurement_item(templates_[3]);

    SetVariant(Instrument::Global().currentModule);
    SetTrendAxis();

    if (utils::IsFlashImportEnabled() && !projectFolder_.empty()) {
        k2200::app_log().Log(0, "importing from flash...");
        // The import looks the disc up itself and takes the folder's name alone.
        if (k2200::is_safe_name(discFolderName_))
            datadisc::ImportProjectsFromDataDisc(discFolderName_, projectFolder_);
        k2200::app_log().Log(0, "imported");
    }
    SetFocus();
}

void ScreenModulAnalyser::OnScreenOpened() {
    bool opened = false;
    if (!startArgument.empty()) {
        // The name comes from the start command: one entry of the project folder only.
        if (!k2200::is_safe_name(startArgument)) {
            std::string shown = startArgument;
            k2200::make_valid_file_name(shown);
            k2200::app_log().Logf(0, "ScreenModulAnalyser: start project name refused (%s)", shown.c_str());
        } else if (OpenProjectByName(startArgument)) {
            ShowOpenedProject();
            opened = true;
        }
    }
    // A converted start project already shows the list with its row selected.
    if (!opened && !ShownProjectList()) {
        k2200::app_log().Log(0, "creating project list...");
        BuildProjectList();
        k2200::app_log().Log(0, "created");
    }
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulAnalyser::ShowOpenedProject() {
    if (!runup_ && !analyzer_.AskSaveData(true)) return;
    DeleteViews();
    CloseAll();
    if (analyzer_.IsStructured()) {
        RefreshItemList();
        return;
    }
    k2200::k2200_item* current = analyzer_.GetCurrentItem();
    if (runup_ || analyzer_.AskSaveData(true)) {
        DeleteViews();
        placeChecked_ = false;
        if (current) analyzer_.OpenSet(current->id);
    }
    ShowSet();
}

bool ScreenModulAnalyser::OnEnterKey() {
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get(); gui && gui->HasNotification()) {
        gui->CloseNotifications();
        return true;
    }
    if (Engine()) {
        PressControlButton();
        return true;
    }
    if (!HasOpenProject()) return false;
    if (IsStartLocked()) return true;
    if (!subscreen_ && (!graphWnd_ || !ShowsHistoryView())) {
        if (!graphWnd_) ShowSet();
    }
    StartMeas(false);
    return true;
}

bool ScreenModulAnalyser::OnEscKey() {
    if (Engine()) {
        StopMeas();
        return true;
    }
    if (!HasOpenProject()) return false;
    // A bump test's level step ends here and goes on with its bump step.
    if (subscreen_ && subscreen_->EndLevelStepNoStart()) return true;
    if (graphWnd_ && ShowsHistoryView()) {
        ShowSet();
        return true;
    }
    if (analyzer_.IsStructured() && (graphWnd_ || subscreen_)) {
        // The list comes back on what was shown: the open point in a point
        // list, the selected graph's measurement in a point's own list.
        const k2200::k2200_item* current = analyzer_.GetCurrentItem();
        const k2200::k2200_item* place = analyzer_.GetSetPlace();
        int shownId = -1;
        if (current && current->Kind() == k2200::kItemMeasPlace)
            shownId = graphWnd_ ? graphWnd_->GetActiveGraphId() : -1;
        else if (place)
            shownId = static_cast<int>(place->id);
        if (CloseViews(true, true)) {
            analyzer_.CloseSet();
            RefreshItemListAt(shownId);
        }
        return true;
    }
    LeaveProject();
    return true;
}

bool ScreenModulAnalyser::OnF3Key() {
    if (graphWnd_) {
        graphWnd_->EditGraphProperties();
        return false;
    }
    if (PreviewStrip* strip = GetPreviewLayer()) strip->Activate(!strip->IsActive());
    return true;
}

// ---- queries ----

bool ScreenModulAnalyser::CanMeasure(int mode) const {
    if (analyzer_.HasHistoryFolders()) return true;
    return analyzer_.PlaceHasData(mode != 0);
}

bool ScreenModulAnalyser::IsRunupOrPlaceMarked() const { return runup_ || analyzer_.IsRunupOrPlaceMarked(); }

// no program calls this: the analyser's queries list it; no screen step asks it
bool ScreenModulAnalyser::HasPlaceMark() const {
    const k2200::MeasPlaceSettings* place = analyzer_.GetSet() ? analyzer_.GetPlaceSettings() : nullptr;
    return place && analyzer_.IsRunupOrPlaceMarked();
}

void ScreenModulAnalyser::GetBuffers(std::vector<k2200::DataBuffer*>& out) const { out = analyzer_.GetBuffers(); }
