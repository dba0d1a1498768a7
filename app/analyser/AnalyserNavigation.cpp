// Opening projects and measuring places, the graph window of the open place
// and the engine set-up from its buffers.
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/screens/ScreenKeys.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "engine/meas/MeasEngine.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"

using k2200::texts::Messages;

bool ScreenModulAnalyser::OpenProjectByName(const std::string& name) {
    // Only a single entry of the project folder is ever opened.
    if (!k2200::is_safe_name(name)) {
        k2200::app_log().Log(0, "ScreenModulAnalyser: project name refused");
        return false;
    }
    int32_t code = 0;
    Analyzer::Errors errors;
    bool ok = false;
    {
        utils::BusyScope busy(Messages.Loading);
        ok = analyzer_.OpenProject(projectFolder_, name, code, errors);
    }
    if (ok) {
        k2200::app_log().Logf(0, "project \"%s\" opened", name.c_str());
        return true;
    }
    if (code == 4) {
        if (CMsgDlg(Messages.Convert, msgbits::kYes | msgbits::kNo, 0, std::string()).DoModal() == msgbits::kYes)
            PendingCommand("ConvertProject");
        return false;
    }
    MsgBoxLines(k2200::format("%s (%s)", Messages.CannotOpen.c_str(), name.c_str()), errors);
    return false;
}

bool ScreenModulAnalyser::CloseViewsIfSaved() {
    if (!runup_ && !analyzer_.AskSaveData(true)) return false;
    DeleteViews();
    placeChecked_ = false;
    return true;
}

void ScreenModulAnalyser::OpenPlace(uint32_t placeId) {
    if (CloseViewsIfSaved()) analyzer_.OpenSet(placeId);
}

void ScreenModulAnalyser::OpenPlaceMeasurement(uint32_t placeId, uint32_t measurementId) {
    if (CloseViewsIfSaved()) analyzer_.OpenSetOne(placeId, measurementId);
}

void ScreenModulAnalyser::GoToChildItem(uint32_t id) {
    if (CloseViewsIfSaved()) analyzer_.GoToChild(id);
}

k2200::k2200_item* ScreenModulAnalyser::GoToParentItem() {
    if (!CloseViewsIfSaved()) return analyzer_.GetCurrentItem();
    analyzer_.StopContSaving();
    analyzer_.CloseHistory();
    return analyzer_.GoToParent();
}

void ScreenModulAnalyser::AfterSetOpened(bool measure) {
    if (route_) {
        const k2200::MeasPlaceSettings* place = analyzer_.GetSet() ? analyzer_.GetPlaceSettings() : nullptr;
        // A route walked without graphs measures at once.
        if (!InstrumentGlobals::Global().routeGraphVisibility && !(place && place->bumpTest)) {
            PendingCommand("CheckPlaceSettings");
            CloseAll();
            StartMeas(false);
            return;
        }
        CloseAll();
        ShowSet();
        if (measure) StartMeas(false);
        return;
    }
    CloseAll();
    ShowSet();
}

void ScreenModulAnalyser::ShowSet() {
    if (!CheckMeasLoaded()) return;
    CreateGraphWindow();
    // The place-settings check against the route's settings comes later.
    placeChecked_ = true;
    UpdateKeys();
    UpdateStatusBar();
}

int ScreenModulAnalyser::EnsureGraphWindow() {
    if (graphWnd_) return graphWnd_->GetActiveGraphId();
    plat::Rect rect;
    GetPlacedRect(rect, GetWorkRect());
    graphWnd_ = std::make_unique<k2200::CGraphWnd>(this, &TopBar(), &analyzer_, rect);
    graphWnd_->SetClassHeights(k2200::GraphClassHeights(GraphHeights()));
    graphKeys_ = MakeGraphWindowKeys(*graphWnd_);
    PlaceWindow(graphWnd_.get(), GetWorkRect());
    return -1;
}

void ScreenModulAnalyser::CreateGraphWindow() {
    const int selected = EnsureGraphWindow();
    graphWnd_->ShowActual(selected > 0 ? static_cast<uint32_t>(selected) : 0u, 0);
    analyzer_.CloseHistory();
    graphWnd_->ShowWindow(true);
}

// ---- the engine's measurements ----

namespace {

// The measurements of the list into the engine (with EMPTY only those without
// data); the engine's error lines are shown when one is refused.
bool add_to_engine(SignalAnalysis::MeasEngine& engine, const std::vector<k2200::DataBuffer*>& all, bool emptyOnly,
                   std::vector<std::string>& errors) {
    for (k2200::DataBuffer* buffer : all) {
        if (emptyOnly && buffer->hasData) continue;
        int32_t code = 0;
        std::vector<std::string> warnings;
        const bool ok = engine.AddMeas(buffer, all, code, errors, warnings);
        for (const std::string& w : warnings) k2200::app_log().Logf(0, "meas warning: %s", w.c_str());
        if (!ok) {
            MsgBoxLines(Messages.Error, errors);
            return false;
        }
    }
    return true;
}

} // namespace

bool ScreenModulAnalyser::SetupEngineFromBuffers(SignalAnalysis::MeasEngine& engine, std::vector<std::string>& errors) {
    return add_to_engine(engine, analyzer_.GetBuffers(), measureEmptyOnly_, errors);
}

bool ScreenModulAnalyser::SetupEngineFromGraphs(SignalAnalysis::MeasEngine& engine, std::vector<std::string>& errors) {
    if (!graphWnd_) return SetupEngineFromBuffers(engine, errors);
    std::vector<k2200::DataBuffer*> all;
    for (k2200::CGraph* graph : graphWnd_->ShownGraphs())
        if (graph && graph->Buffer()) all.push_back(graph->Buffer());
    return add_to_engine(engine, all, measureEmptyOnly_, errors);
}

bool ScreenModulAnalyser::GetLevelTemplate(int kind, bool bumpTest, k2200::k2200_item& out, const std::string** word,
                                           const std::string** title) {
    namespace t = k2200::texts;
    struct Level {
        const std::string* routeWord;
        const std::string* word;
        const std::string* routeTitle;
        const std::string* title;
    };
    const Level levels[] = {
        {&t::Menu.Route, &t::Menu.Level2, &t::Messages.EnterRouteName, &t::Messages.EnterL2Name},
        {&t::Menu.Machine, &t::Menu.Machine, &t::Messages.EnterMachineName, &t::Messages.EnterL1Name},
        {&t::Menu.Point, &t::Menu.Set, &t::Messages.EnterPointName, &t::Messages.EnterSetName},
        {&t::Menu.Meas, &t::Menu.Meas, &t::Messages.EnterMeasName, &t::Messages.EnterMeasName},
    };
    if (kind < 0 || kind > 3) {
        out = k2200::k2200_item::Default();
        if (word) *word = nullptr;
        if (title) *title = nullptr;
        return false;
    }
    k2200::k2200_item& level = templates_[static_cast<size_t>(kind)];
    if (kind == k2200::kItemMeasPlace) Instrument::Global().GetSourcesSettings(level.Place());
    out = level;
    const Level& l = levels[kind];
    if (word) *word = kind == k2200::kItemMeasPlace && bumpTest ? &t::Moduls.BumpTest : route_ ? l.routeWord : l.word;
    if (title) *title = route_ ? l.routeTitle : l.title;
    return true;
}

bool ScreenModulAnalyser::AskItemName(std::string& name, const std::string& title) {
    // Project, folder and item names: 49 characters, no separators or the dot.
    static const std::string kRefused = "/\\|?*<>:\".";
    if (!utils::GetUserPrompt().EditText(title, name, 49, kRefused, std::string())) return false;
    return !name.empty() && k2200::is_safe_name(name);
}
