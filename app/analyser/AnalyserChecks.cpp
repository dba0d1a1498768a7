// What the analyser screen checks before it measures: the engine's answer to
// each measurement (the user goes on or stops at every warning and error),
// the open place's sensors against the instrument's, and the bump test of a
// bump-test place with its trigger settings. Also the arrow keys of the item
// view.
#include <set>

#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ItemList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/bumptest/BumpTestSubscreen.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/records/ProjectItem.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/BufferErrorSection.h"
#include "core/texts/BumpTestSection.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/MeasEngine.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamsDlg.h"
#include "ui/widgets/MyStatusBar.h"

namespace {

namespace texts = k2200::texts;

// The engine's set-up codes that have a text of their own.
constexpr int32_t kFirstSetupCode = 1;
constexpr int32_t kLastSetupCode = 13;
// "Invalid channels setting": with several boards a channel of another board
// is refused quietly, the graph says why.
constexpr int32_t kInvalidChannels = 3;

std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The engine's lines under caption; false when the user stopped the run.
bool go_on(const std::string& caption, const std::vector<std::string>& lines) {
    return CMsgDlg(caption, msgbits::kRunMeas | msgbits::kStopMeas, 0, join_lines(lines)).DoModal() !=
           msgbits::kStopMeas;
}

std::string captioned(const std::string& kind, const std::string& what) { return kind + " (" + what + ")"; }

struct EngineAnswer {
    bool added = false;
    int32_t code = 0;
    std::vector<std::string> failed, warnings;
};

// One measurement into the engine; its error lines also go to errors.
EngineAnswer add_to_engine(SignalAnalysis::MeasEngine& engine, k2200::DataBuffer* buffer,
                           const std::vector<k2200::DataBuffer*>& all, std::vector<std::string>& errors) {
    EngineAnswer a;
    a.added = engine.AddMeas(buffer, all, a.code, a.failed, a.warnings);
    errors.insert(errors.end(), a.failed.begin(), a.failed.end());
    return a;
}

} // namespace

// ---- the engine's set-up ----

bool ScreenModulAnalyser::SetupEngineFromBuffers(SignalAnalysis::MeasEngine& engine, std::vector<std::string>& errors) {
    // The level step of a bump test measures its own cells.
    const std::vector<k2200::DataBuffer*> all =
        subscreen_ && subscreen_->IsLevelStep() ? subscreen_->GetLevelCells() : analyzer_.GetBuffers();
    for (k2200::DataBuffer* buffer : all) {
        if (measureEmptyOnly_ && buffer->hasData) continue;
        const EngineAnswer a = add_to_engine(engine, buffer, all, errors);
        const std::string name = buffer->Item().GetName();
        if (a.added && !a.warnings.empty() && !go_on(captioned(texts::Messages.Warning, name), a.warnings))
            return false;
        if (!a.added) {
            const std::string caption = name.empty() ? texts::Messages.Error : captioned(texts::Messages.Error, name);
            if (!go_on(caption, a.failed)) return false;
        }
    }
    return true;
}

bool ScreenModulAnalyser::SetupEngineFromGraphs(SignalAnalysis::MeasEngine& engine, std::vector<std::string>& errors) {
    if (!graphWnd_) return SetupEngineFromBuffers(engine, errors);
    const std::vector<k2200::CGraph*> graphs = graphWnd_->ShownGraphs();
    std::vector<k2200::DataBuffer*> all;
    for (k2200::CGraph* graph : graphs) {
        if (!graph || !graph->Buffer()) continue;
        graph->Init();
        all.push_back(graph->Buffer());
    }
    const bool severalBoards = Instrument::Global().boardCount > 1;
    std::vector<bool> told(graphs.size(), false);
    bool aborted = false;
    for (size_t p = 0; p < graphs.size() && !aborted; ++p) {
        k2200::CGraph* graph = graphs[p];
        k2200::DataBuffer* buffer = graph ? graph->Buffer() : nullptr;
        if (!buffer || (measureEmptyOnly_ && buffer->hasData)) continue;
        const EngineAnswer a = add_to_engine(engine, buffer, all, errors);
        const std::string graphName = texts::Analyzer.Graph + " " + std::to_string(p + 1);
        if (a.added) {
            if (a.warnings.empty()) continue;
            graphWnd_->SelectGraphById(buffer->ItemId());
            aborted = !go_on(captioned(texts::Messages.Warning, graphName), a.warnings);
            continue;
        }
        if (a.code >= kFirstSetupCode && a.code <= kLastSetupCode) {
            graph->SetNoDataDetail(texts::BufferError.ForCode(a.code));
            told[p] = true;
        }
        if (a.code == kInvalidChannels && severalBoards) {
            graph->Refresh();
            continue;
        }
        graphWnd_->SelectGraphById(buffer->ItemId());
        aborted = !go_on(captioned(texts::Messages.Error, graphName), a.failed);
    }
    if (!aborted) {
        // The selected graph should be one that will measure.
        const std::vector<k2200::CGraph*>& shown = graphWnd_->ShownGraphs();
        int selected = -1;
        for (size_t p = 0; p < shown.size(); ++p)
            if (shown[p] == graphWnd_->GetActiveGraph()) selected = static_cast<int>(p);
        if (selected >= 0 && static_cast<size_t>(selected) < told.size() && told[static_cast<size_t>(selected)]) {
            for (size_t p = 0; p < told.size() && p < shown.size(); ++p)
                if (!told[p]) {
                    graphWnd_->SelectGraph(static_cast<int>(p));
                    break;
                }
        }
    }
    // Also after a stop: every graph shows why it will not measure.
    graphWnd_->RefreshGraphs(false);
    return !aborted;
}

// ---- the sensors of the open place ----

void ScreenModulAnalyser::CheckPlaceSettings(bool& changed) {
    if (placeChecked_) return;
    placeChecked_ = true;
    changed = false;
    const k2200::k2200_item* place = analyzer_.GetSetPlace();
    if (!place) return;
    // Places from the maker's PC database follow the route setting.
    const InstrumentGlobals& globals = InstrumentGlobals::Global();
    const bool check = analyser::HasDatabaseLink(*place) ? globals.checkRouteSettings : globals.checkOffRouteSettings;
    if (!check) return;
    ::Analyzer::Channels ac, dc, ac2, dc2;
    if (!analyzer_.GetChannels(ac, dc, ac2, dc2)) return;
    // Second channels carry sensors of their own.
    std::set<unsigned> usedAc(ac.begin(), ac.end()), usedDc(dc.begin(), dc.end());
    usedAc.insert(ac2.begin(), ac2.end());
    usedDc.insert(dc2.begin(), dc2.end());
    ApplyProjectSensors(place->Place(), usedAc, usedDc, changed);
}

// ---- the arrow keys of the item view ----

bool ScreenModulAnalyser::OnArrowKey(int vk) {
    if (!graphWnd_) {
        // The record preview takes them when it is active; the key stays unused.
        if (IsPreviewActive()) Screen::OnArrowKey(vk);
        return false;
    }
    const int step = RepeatCount();
    switch (vk) {
    case plat::VK_LEFT: graphWnd_->KeyLeft(step); break;
    case plat::VK_RIGHT: graphWnd_->KeyRight(step); break;
    case plat::VK_UP: graphWnd_->KeyPrevious(step); break;
    case plat::VK_DOWN: graphWnd_->KeyNext(step); break;
    default: break;
    }
    return true;
}

// ---- the bump test of a bump-test place ----

void ScreenModulAnalyser::CreateBumpTestSubscreen() {
    const k2200::MeasPlaceSettings* place = analyzer_.GetPlaceSettings();
    if (!place || !place->bumpTest) return;
    BumpTestSubscreen::Callbacks callbacks;
    callbacks.release = [this] {
        EndEngine();
        graphKeys_.reset();
        graphWnd_.reset();
    };
    callbacks.startBumpStep = [this] {
        CreateGraphWindow();
        StartMeas(false);
    };
    callbacks.showBumpView = [this] { CreateGraphWindow(); };
    // Replaces a bump test of another place; the new one starts in its level step.
    subscreen_.reset();
    subscreen_ = std::make_unique<BumpTestSubscreen>(*this, analyzer_, *place->bumpTest, std::move(callbacks), 0);
}

void ScreenModulAnalyser::EditPlaceBumpTestSettings() {
    // The trigger of a running test stays as it started.
    if (Engine()) return;
    const k2200::MeasPlaceSettings* place = analyzer_.GetPlaceSettings();
    if (!place || !place->bumpTest) return;
    const StatusMessageScope status(texts::BumpTest.BumpTestSettings);
    k2200::BumpTestInRouteSettings edited = *place->bumpTest;
    const bool ok = dialogs_.placeBumpTest
                        ? dialogs_.placeBumpTest(edited)
                        : RunParamsNewDialog<k2200::BumpTestInRouteSettings>(
                              edited,
                              [](k2200::BumpTestInRouteSettings& copy, k2200::ParamList& out) {
                                  for (auto& p : copy.BuildParamList()) out.push_back(p);
                              },
                              false);
    // Nothing stored unless a trigger setting changed.
    if (!ok || edited == *place->bumpTest) return;
    k2200::MeasPlaceSettings settings = *place;
    settings.bumpTest = std::make_unique<k2200::BumpTestInRouteSettings>(edited);
    analyzer_.UpdatePlaceSettings(settings, true);
    if (auto* bump = dynamic_cast<BumpTestSubscreen*>(subscreen_.get())) bump->SetTriggerSettings(edited);
}
