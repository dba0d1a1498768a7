#pragma once
// The child window of a module screen that shows the screen's measurements:
// one graph per data buffer of its provider, made by the graph factory. It
// lays the graphs out one above the other (or the selected one alone), keeps
// the selection, refreshes the graphs on the screen's measurement timer, moves
// through the stored history, hosts the record preview layer of a played
// recording, and turns the arrow keys and soft buttons into commands on the
// selected graph through its key modes (GraphWndKeys.cpp). It owns its graphs
// and the preview layer; the screen owns the window. UI thread only; a graph
// takes its buffer's lock while it recomputes and draws.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/limits/AlarmLevel.h"
#include "platform/Time.h"
#include "platform/gui/Window.h"
#include "ui/keys/Ftion.h"

namespace Json {
class Value;
}

class CMyStatusBar;
class LayerWndRecPreview;
class RecordPreview;

namespace k2200 {

class CGraph;
class DataBuffer;
class DataCellTypeParam;
class IBuffersProvider;
class k2200_item;

// The pixel height of each graph size class 0-4 from the screen framework's
// six layout heights.
std::array<int, 5> GraphClassHeights(const std::array<int, 6>& layoutHeights);

class CGraphWnd : public plat::Window {
public:
    // Messages from the graphs and the trend plots.
    static constexpr std::uint32_t kMsgSelectGraph = 0x8001;
    static constexpr std::uint32_t kMsgToggleSingle = 0x8003;
    static constexpr std::uint32_t kMsgHistoryRequested = 0x801F;
    static constexpr int kControlId = 1;
    static constexpr int kModes = 9;
    // Soft buttons of the key bar (page 0).
    static constexpr int kButtonSubMode = 0, kButtonMode = 1, kButtonLayout = 3, kButtonProperties = 4,
                         kButtonRight = 10, kButtonLeft = 11, kButtonDown = 13, kButtonUp = 14;

    // The record preview of the instrument's played recording, or null when
    // no source slot has one. The application installs it.
    using PreviewSource = std::function<RecordPreview*()>;
    static void SetPreviewSource(PreviewSource source);
    // Text lines the preview layer takes (its height is lines x the line height).
    static void SetPreviewLines(int lines);

    CGraphWnd(plat::Window* parent, CMyStatusBar* statusBar, IBuffersProvider* provider, const plat::Rect& rect);
    ~CGraphWnd() override;
    const char* ClassName() const override { return "CGraphWnd"; }

    // ---- the set of graphs ----
    void ShowActual(std::uint32_t selectId, int single);
    void ShowActualKeepSelection();
    void ShowTrend(std::uint32_t selectId, int single);
    void ShowTrendKeepSelection();
    void ShowBuffer(DataBuffer* buffer);
    void AddBuffers(const std::vector<DataBuffer*>& buffers);
    // The graph of the buffer's data type (none: null), created as a window
    // and put behind the graph of buffer afterId (0 or not found: at the end).
    CGraph* AddGraph(bool select, DataBuffer* buffer, bool useSpectrumViews, std::uint32_t afterId);
    void AddMeasurement(const k2200_item& item, const std::string& name, int extra);
    void RemoveActiveGraph();
    void ReplaceGraphCell(const DataCellTypeParam& params, std::uint32_t id, bool renew);
    void RebuildFromProvider(std::uint32_t selectId);
    void RemoveAllGraphs();
    // Removes the newest history reading from every buffer that ends with
    // it, and marks it deleted in the provider's lists when any went.
    void DeleteLastReading();

    // ---- alarm limits ----
    // The project document whose "limits" the graphs check their values
    // against; null (the default) checks nothing. The screen sets it and keeps
    // it alive while the window shows graphs.
    void SetLimitsDocument(const Json::Value* document) { limitsDocument_ = document; }
    const Json::Value* LimitsDocument() const { return limitsDocument_; }
    // The alarm levels those checks hand out; they live as long as the window.
    AlarmLevelTable& AlarmLevels() { return alarmLevels_; }

    // ---- queries (null, 0 or -1 without a selected graph) ----
    CGraph* GetActiveGraph();
    CGraph* GetSelectedGraph() const;
    DataBuffer* GetActiveData() const;
    int GetActiveGraphId() const;
    int GetActiveIndex() const;
    const DataCellTypeParam* GetActiveTypeParams() const;
    CGraph* FindGraphById(std::uint32_t id) const;
    void GetStoredGraphs(std::vector<CGraph*>& out) const;
    bool IsCursorFree() const;
    bool IsExtraQueryOn() const;
    bool HasGraphProperties() const;
    bool CanToggleLayout() const;
    bool ShowsHistory() const;

    // ---- layout, selection and refresh ----
    void Relayout();
    void ArrangeGraphs();
    void PlaceGraphs();
    bool SelectGraph(int index);
    bool SelectGraphById(std::uint32_t id);
    void MoveGraph(int newIndex);
    bool ToggleSingleGraph();
    void SetHighlight(bool on);
    void RefreshGraphs(bool clearTitles);
    // The screen's measurement-timer tick: graphs with new data redraw; a
    // running measuring time repaints the title row alone.
    void UpdateGraphs();
    bool EditGraphProperties();
    // The live trends of the shown graphs start empty over the trend length
    // of the run-up settings ("Trend Length [minutes]", 0 for every reading).
    void PrepareTrendData();
    void SetTime(plat::FileTime t);
    void UpdateTime(bool force);
    void SetClassHeights(const std::array<int, 5>& heights) { classHeights_ = heights; }
    const std::array<int, 5>& ClassHeights() const { return classHeights_; }

    // ---- key modes ----
    bool KeyNext(int count);
    bool KeyPrevious(int count);
    bool KeyLeft(int count);
    bool KeyRight(int count);
    bool CanKeyNext();
    bool CanKeyPrevious();
    bool CanKeyLeft();
    bool CanKeyRight();
    bool IsKeyModeAvailable(int mode);
    bool IsSubModeAvailable(int subMode);
    void NextKeyMode();
    void NextSubMode();
    void ValidateSubMode();
    void CheckKeyMode();
    bool SwitchKeyMode();
    bool SwitchSubMode();
    std::string GetModeText();
    void UpdateKeyBar();
    void StepHistoryForward(int count);
    void StepHistoryBack(int count);
    // The history step of a key held for count repeats.
    static plat::FileTime HistoryStep(plat::FileTime first, plat::FileTime last, int count);

    // ---- state the screens and the tests read ----
    int KeyMode() const { return keyMode; }
    void SetKeyMode(int mode) { keyMode = mode; }
    int SubMode() const;
    int SelectSubMode() const { return selectSubMode; }
    int AxisSubMode() const { return axisSubMode; }
    int WindowSubMode() const { return windowSubMode; }
    int SingleGraph() const { return singleGraph; }
    int SelectedIndex() const { return selectedIndex; }
    int FirstVisible() const { return firstVisible; }
    int LastVisible() const { return lastVisible; }
    const std::vector<CGraph*>& ShownGraphs() const { return shownGraphs; }
    const std::vector<std::unique_ptr<CGraph>>& Graphs() const { return graphs; }
    LayerWndRecPreview* PreviewLayer() const { return previewLayer.get(); }
    bool RefreshPending() const { return refreshPending; }
    // The count and time texts last written to the status bar.
    const std::string& CountText() const { return countText_; }
    const std::string& TimeText() const { return timeText_; }
    // The command objects in the order the key layer binds them.
    static constexpr int kVoidCommands = 40;
    Ftion& Command(int index);

    bool holdKeyMode = false;
    bool fixedOrder = false;
    bool highlightSelected = true;

protected:
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;
    void OnPaint(plat::Dc& dc) override;
    void OnSize(int cx, int cy) override;

private:
    // Whether a graph's buffer holds a reading; the measuring thread sets the
    // flag under the buffer's lock.
    static bool HoldsReading(const CGraph* g);
    std::unique_ptr<CGraph> CreateSchemeGraph(const DataCellTypeParam& cell, bool useSpectrumViews);
    void BindCommands();
    void BuildCountFormats();
    void WriteCountText();
    void WriteTimeText();
    void CreatePreviewLayer();
    void DestroyPreviewLayer();
    bool HighlightRule() const;
    int PreviewHeight() const;
    // The selected graph when its index is valid and it is marked active.
    CGraph* Selected() const;
    bool PreviewActive() const;
    // The channel count of the selected graph's cell.
    int SelectedChannelCount() const;
    std::string WindowModeText(const std::string& word, bool (CGraph::*can)(int));
    void CommandOnActive(const std::function<void(CGraph&)>& action);

    IBuffersProvider* provider = nullptr;
    CMyStatusBar* statusBar = nullptr;
    const Json::Value* limitsDocument_ = nullptr;
    // Before the graphs: their limit checkers point into it.
    AlarmLevelTable alarmLevels_;
    std::vector<CGraph*> shownGraphs;
    std::vector<std::unique_ptr<CGraph>> graphs;
    std::unique_ptr<LayerWndRecPreview> previewLayer;
    bool refreshPending = false;
    int width = 0, height = 0;
    int selectedIndex = 0;
    int firstVisible = -1, lastVisible = -1;
    int keyMode = 1;
    int selectSubMode = 0;
    int axisSubMode = 0;
    int windowSubMode = 0;
    int channelCount = 2;
    int singleGraph = 0;
    CGraph* activeGraph = nullptr;
    std::string countFormat, countFormatSingle;
    std::string countText_, timeText_;
    std::array<int, 5> classHeights_{80, 150, 220, 290, 360};
    std::vector<std::unique_ptr<Ftion>> commands_;
};

} // namespace k2200
