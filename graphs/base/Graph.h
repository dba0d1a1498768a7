#pragma once
// The base of every measurement graph: one double-buffered child window that
// shows the data of one data buffer. It owns the layout (frame, title row, plot
// area), the binding to the buffer and its lock, the refresh-and-redraw cycle,
// the title and status texts, a temporary message on the title row, the mouse
// handling and a tree of capability predicates with the navigation commands on
// the buffer's index window. The kinds override the virtual operations to say
// what they can do and to draw. User-interface thread only; every read of the
// buffer happens under its lock.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/cells/GraphSettings.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/plot/SignalWindow.h"
#include "ui/keys/Ftion.h"
#include "ui/widgets/DoubleBuffer.h"

namespace Tools {
class Table;
}

namespace k2200 {

class DataBuffer;
struct IndexWindow;
class SignalView;
class SignalWindow2D;

class CGraph;
// The host window of several graphs (graphs/window/GraphWnd.h).
class CGraphWnd;
class View;

// The live trend graphs' shared window: its span (100-ns units, 0 the whole
// series) and the window they show. UI thread only.
struct LiveTrendWindow {
    std::int64_t span = 0;
    plat::FileTime from = 0, to = 0;
    double fromSeconds = 0, toSeconds = 0;
    static LiveTrendWindow& Global();
};
// The span becomes the given minutes and the shown window is forgotten.
void SetTrendMinutes(int minutes);

// A command of the graph bound with its arguments; the repeating ones read the
// repeat count of the held key when they run.
class GraphCommand : public Ftion {
public:
    GraphCommand(std::function<void()> action, bool repeats) : Ftion(repeats), action_(std::move(action)) {}
    void Call() override { action_(); }
    bool CallBool() override {
        Call();
        return true;
    }

private:
    std::function<void()> action_;
};

// What the graph properties dialog is shown with, and what it gives back.
struct GraphPropertiesSetup {
    DataBuffer* buffer = nullptr;
    bool hasCursor = false;
    int cursor = 0;
    int dataFirst = 0, dataLast = 0;
    std::string xUnitText;
    const SignalWindow* plotArea = nullptr;
    bool hasTimeCursor = false;
    int timeCursor = 0;
    int timeFirst = 0, timeLast = 0;
    std::string timeUnitText;
    const SignalWindow* timePlotArea = nullptr;
    // One shown value and one text per index (the octave bands), copied so
    // that the dialog never reads past the graph's list.
    std::vector<double> valueList;
    std::vector<std::string> labelList;
    // The distance a delta cursor takes when it has none.
    int defaultDelta = 0;
    bool option = false;
    bool initialView = false;
    int delta = 0;
    int samples = 0;
    bool historyView = false;
    // Neither a trend (static) type nor the binary input.
    bool dynamicType = false;
    bool hostShowsHistory = false;
    GraphSettings settings;
};

struct GraphPropertiesResult {
    int cursor = 0;
    int delta = 0;
    int timeCursor = 0;
    GraphSettings settings;
};

// Runs the graph properties dialog modally; true for OK with the result filled.
class GraphPropertiesRunner {
public:
    virtual ~GraphPropertiesRunner() = default;
    virtual bool Run(const GraphPropertiesSetup& setup, GraphPropertiesResult& result) = 0;
};
// The runner the graphs use (not owned); null: the dialog is not available.
void SetGraphPropertiesRunner(GraphPropertiesRunner* runner);
GraphPropertiesRunner* GetGraphPropertiesRunner();

class CGraph : public CWndDoubleBuffer {
public:
    // Messages a graph posts: to its parent when clicked while another graph
    // is the selected one, and on a double click; to the main window after a
    // drag or wheel changed the view.
    static constexpr std::uint32_t kMsgSelectGraph = 0x8001;
    static constexpr std::uint32_t kMsgDoubleClick = 0x8003;
    static constexpr std::uint32_t kMsgViewChanged = 0x8020;
    static constexpr std::uintptr_t kTemporaryMessageTimer = 10;
    // Command objects in the order the key models bind them.
    enum CommandIndex {
        kZoomOutX, kZoomInX, kZoomInY, kZoomOutY, kCursorLeft, kCursorRight,
        kShiftLeft, kShiftRight, kShiftUp, kShiftDown, kDecreaseDeltaX, kIncreaseDeltaX,
        kShiftWindow1Left, kShiftWindow1Right, kShortenWindow1, kLengthenWindow1,
        kShiftWindow2Left, kShiftWindow2Right, kShortenWindow2, kLengthenWindow2,
        kShiftWindowsLeft, kShiftWindowsRight, kShortenWindows, kLengthenWindows,
        kExtra, kNextReference, kCommandCount
    };

    using ViewListener = std::function<void(CGraph&)>;

    CGraph();
    ~CGraph() override;

    // ---- creation and binding ----
    // A visible child window (not yet placed) with the buffer's id as its id.
    bool Create(plat::Window* parent, DataBuffer* buffer);
    bool CreateEmpty(plat::Window* parent);
    void SetBuffer(DataBuffer* buffer);
    DataBuffer* Buffer() const { return buffer; }
    // The parent when it is a graph host window, else null.
    CGraphWnd* GetHostWindow() const;
    void AddViewListener(ViewListener listener) { viewListeners.push_back(std::move(listener)); }
    void ClearViewListeners() { viewListeners.clear(); }

    // ---- painting ----
    // Recomputes texts and data from the buffer and repaints (under the lock).
    void Refresh();
    // Paints the current state into the back buffer; the caller holds the lock.
    void Redraw();
    void RedrawIfPlaced(bool takeLock, bool syncLinked);
    void SetShown(bool active, bool highlighted);
    void Place(const plat::Rect& rect, int position);
    void Hide(int position);
    void SetCustomTitle(const std::string& text);
    void SetHostMark(bool mark) { hostMark = mark; }
    // Repaints the title row alone (a running measuring time ticking).
    void RepaintTitleRow();
    // The title's running measuring time; true when its text changed.
    bool UpdateTitleTime(int elapsedSeconds) { return timeText.Update(elapsedSeconds); }
    int SizeClass() const { return sizeClass; }
    void ShowTemporaryMessage(const std::string& text, int milliseconds);
    // Fonts and colours of the instrument's scheme, for the graph and all its
    // plot areas (called before the graph is placed: the layout measures the
    // style's fonts); until called the graph draws with the fixed default
    // style on white.
    void UseScheme(const GuiResources& resources);

    // ---- reference curves of the buffer ----
    // Loads the reader's current file: its name shows on the title row for
    // two seconds, a failure in a message naming the file (and the line).
    void LoadReferenceFile();
    // The next file of the list (after the last the first), loaded and shown.
    void NextReferenceFile();

    // ---- cursor read-outs (readoutText); values through the area's axes ----
    // "x=..; y=.." with the two names.
    void ReadoutXY(const SignalWindowDynamic& area, double x, double y, const std::string& xName,
                   const std::string& yName);
    // "f=..; ord=..; name=.." at the index window's cursor; the order part
    // only with a running speed. The variants differ in the value's format.
    void ReadoutFrequency(const SignalWindowDynamic& area, double y, const std::string& name);
    void ReadoutFrequency2(const SignalWindowDynamic& area, double y, const std::string& name);
    // An order spectrum shows "ord=..; name=.." with the phase.
    void ReadoutFrequencyPhase(const SignalWindowDynamic& area, double y, const std::string& name);
    void ReadoutFrequencyCoherence(const SignalWindowDynamic& area, const SignalWindowDynamic& cohArea, double y,
                                   double coh, const std::string& name);
    // "t=..; name=.." at a sample index, with the totals in the second form.
    void ReadoutTime(const SignalWindowDynamic& area, double index, double y, const std::string& name);
    void ReadoutTimeTotals(const SignalWindowDynamic& area, double index, double y, const std::string& name,
                           double totalRms, double totalPeak);
    const std::string& ReadoutText() const { return readoutText; }
    // ---- value read-outs of the current reading (valueReadout) ----
    // "1" when the binary input is set, else "0", in the default curve colour.
    void ValueReadoutBinary();
    // "A: ..; B: ..; X: ..; Y: .." of a gap reading's four values with the
    // unit; an overloaded channel shows "- unit" for its probe, and for X
    // and Y when either is overloaded.
    void ValueReadoutGaps();
    // The amplitude (through the area's y axis) with unitText and the phase
    // with the phase-direction unit; "- unit;  -°" when overloaded.
    void ValueReadoutAmplitudePhase(const SignalWindowDynamic& area, const std::string& unitText);
    // "ΦB-ΦA: phase; B/A: ratio; coh: coherence" of a phase-shift reading.
    void ValueReadoutPhaseShift();
    const std::string& ValueReadout() const { return valueReadout; }

    // ---- time navigation of the host ----
    // Shows the buffer's record at the shared time cursor. A recording, or
    // (unless keepWhenEmpty) a buffer without a record there, leaves the graph
    // unplaced for the host to lay out again. True when that state changed.
    bool UpdateToTime(bool keepWhenEmpty);
    bool HasNoRecord() const { return noRecord; }
    bool TimeCursorMoved() const { return timeCursorMoved; }

    // ---- linked graphs ----
    // Follows this graph's view from now on when both show the same data type
    // (and the kind agrees) or types of one axis family (time signals,
    // spectra).
    void LinkWith(CGraph* other);
    void ClearLinks() { linkedGraphs.clear(); }
    const std::vector<CGraph*>& LinkedGraphs() const { return linkedGraphs; }
    // With "align graphs" on, the linked graphs take this graph's view,
    // cursor, delta and four cursor settings. This graph's window is copied
    // under its lock, which is released before each linked graph is changed
    // under its own: two buffer locks are never held together, whatever order
    // the processing chain takes them in.
    void SyncLinkedGraphs();
    void EndInitialViewOfLinked();

    // ---- the graph properties dialog ----
    // Runs the dialog through the installed runner (none: nothing happens);
    // true when it ended with OK and its values were applied.
    bool ShowProperties();

    // ---- guarded commands: each does nothing when its capability is false ----
    void CursorLeftCommand(int count);
    void CursorRightCommand(int count);
    void DecreaseDeltaXCommand(int count);
    void IncreaseDeltaXCommand(int count);
    void ShiftLeftCommand(int count);
    void ShiftRightCommand(int count);
    void ShiftUpCommand(int count);
    void ShiftDownCommand(int count);
    void ZoomInXCommand();
    void ZoomOutXCommand();
    void ZoomInYCommand();
    void ZoomOutYCommand();
    void ZoomInZCommand();
    void ZoomOutZCommand();
    void ShiftZBackCommand();
    void ShiftZForwardCommand();
    void ShiftWindowLeftCommand(int count, int which);
    void ShiftWindowRightCommand(int count, int which);
    void ShortenWindowCommand(int count, int which);
    void LengthenWindowCommand(int count, int which);
    Ftion& Command(CommandIndex index) { return *commands[index]; }

    // ---- mouse ----
    // The graph's mouse view; kinds install a fresh one with each layout.
    void SetMouseView(std::unique_ptr<k2200::View> view);
    k2200::View* MouseView() const { return mouseView.get(); }
    // Picks the sample or reading under the point through the mouse view;
    // true when one was picked.
    bool ClickAt(int x, int y);

    // ---- trends ----
    // The reading at least minPixels away on the trend plot's time axis from
    // the buffer's position at the time cursor; false when there is none or a
    // piece is missing.
    bool GetNextReadingTime(plat::FileTime* time, int minPixels);
    bool GetPreviousReadingTime(plat::FileTime* time, int minPixels);
    // A new live trend of the data type's values with the two sizes.
    void PrepareTrend(int capacity, int limit);

    // ---- direct navigation ----
    void SetCursorIndex(int index);
    void SetViewByValue(double from, double to);
    // Samples one key press moves: more the longer the key is held and the
    // more samples share one pixel.
    int KeyStep(int count);
    static int KeyStepFor(int count, const SignalWindow* area, int width);
    // The view clamp every navigation step ends with.
    void ClampView();

    // The speed of the shown record (0: none).
    double GetSpeed() const;
    // The unit of the shown record's phases: the degree mark of the way
    // they count (with or against the rotation).
    std::string GetPhaseUnitText() const;
    // A cursor delta below 1 starts at one running-speed interval.
    void InitDelta();

    // ---- time windows of the trend kinds (100-ns units) ----
    // Against the history range of the shared position; a span longer than
    // the history gives exactly the history.
    static void ClampTimeWindow(plat::FileTime& from, plat::FileTime& to, plat::FileTime span);
    static void ClampTimeWindowKeepSpan(plat::FileTime& from, plat::FileTime& to);
    // Moves the window so that it shows the time cursor; false when it did.
    static bool FollowTimeCursor(plat::FileTime& from, plat::FileTime& to);
    // Halves the window about the time cursor (at least one second).
    static void ZoomInTime(plat::FileTime& from, plat::FileTime& to);
    static void ZoomOutTime(plat::FileTime& from, plat::FileTime& to);
    // By a fifth of the window.
    static void ShiftTimeLeft(plat::FileTime& from, plat::FileTime& to);
    static void ShiftTimeRight(plat::FileTime& from, plat::FileTime& to);

    // ---- capability tree ----
    virtual bool CanMoveDeltaX() { return CanIncreaseDeltaX() || CanDecreaseDeltaX(); }
    virtual bool CanDecreaseDeltaX() { return false; }
    virtual bool CanIncreaseDeltaX() { return false; }
    virtual bool CanShiftWindow(int which) { return CanShiftWindowRight(which) || CanShiftWindowLeft(which); }
    virtual bool CanShiftWindowRight(int which);
    virtual bool CanShiftWindowLeft(int which);
    virtual bool CanResizeWindow(int which) { return CanLengthenWindow(which) || CanShortenWindow(which); }
    virtual bool CanLengthenWindow(int which);
    virtual bool CanShortenWindow(int which);
    virtual bool CanMoveCursor() { return CanMoveCursorRight() || CanMoveCursorLeft(); }
    virtual bool CanZoom() { return CanZoomX() || CanZoomY() || CanZoomZ(); }
    virtual bool CanShift() { return CanShiftX() || CanShiftY() || CanShiftZ(); }
    virtual bool CanZoomX() { return CanZoomInX() || CanZoomOutX(); }
    virtual bool CanZoomY() { return CanZoomInY() || CanZoomOutY(); }
    virtual bool HasZAxis() { return CanZoomZ(); }
    virtual bool CanZoomZ() { return CanZoomInZ() || CanZoomOutZ(); }
    virtual bool CanShiftX() { return CanShiftLeft() || CanShiftRight(); }
    virtual bool CanShiftY() { return CanShiftUp() || CanShiftDown(); }
    virtual bool CanShiftZ() { return CanShiftZBack() || CanShiftZForward(); }
    virtual bool CanMoveCursorRight() { return false; }
    virtual bool CanMoveCursorLeft() { return false; }
    virtual bool CanZoomInX() { return false; }
    virtual bool CanZoomOutX() { return false; }
    virtual bool CanZoomInY() { return false; }
    virtual bool CanZoomOutY() { return false; }
    virtual bool CanShiftLeft() { return false; }
    virtual bool CanShiftRight() { return false; }
    virtual bool CanShiftUp() { return false; }
    virtual bool CanShiftDown() { return false; }
    virtual bool CanZoomInZ() { return false; }
    virtual bool CanZoomOutZ() { return false; }
    virtual bool CanShiftZBack() { return false; }
    virtual bool CanShiftZForward() { return false; }

    // ---- kind hooks ----
    virtual void Init() {}
    virtual void EndInitialView(bool linkedToo) { (void)linkedToo; }
    virtual bool IsInitialView() { return false; }
    virtual void ExtraCommand() {}
    virtual bool HasProperties() { return true; }
    virtual bool CanLinkWith(const CGraph* other) {
        (void)other;
        return true;
    }
    // The values and texts of the indices handed to the properties dialog
    // (empty: the x axis gives them).
    virtual std::vector<double> GetPropertyValues() { return {}; }
    virtual std::vector<std::string> GetPropertyLabels() { return {}; }
    virtual bool HasPropertyOption() { return false; }
    virtual SignalWindow* GetDialogPlotArea() { return GetSignalWindow(); }
    // The time-signal view's cursor of kinds that show one.
    virtual int* GetTimeCursorRef() { return nullptr; }
    virtual int GetTimeFirst() { return 0; }
    virtual int GetTimeLast() { return 0; }
    virtual std::string GetTimeUnitText() { return {}; }
    virtual void OnTimeCursorChanged() {}
    virtual bool ExtraQuery1() { return false; }
    virtual bool ExtraQuery2() { return false; }
    virtual void ExtraHook() {}
    virtual int ExtraGetter1() { return 0; }
    virtual int ExtraGetter2() { return 0; }
    // The values the cursor moves over and its bounds.
    virtual const double* GetCursorCurve();
    virtual int GetCursorMax();
    virtual int GetCursorMin();
    // The plot area the cursor keys work on; null when there is none.
    virtual SignalWindowDynamic* GetSignalWindow() { return nullptr; }
    virtual int* GetCursorIndexRef();
    virtual int GetDataFirst();
    virtual int GetDataLast();
    virtual std::string GetXUnitText() { return xUnitText; }
    virtual void NormalizeCursor();
    // The time-signal view of kinds that show one beside their main view.
    virtual SignalWindowDynamic* GetTimePlotArea() { return nullptr; }
    virtual IndexWindow* GetTimeSampleWindow() { return nullptr; }
    virtual IndexWindow* GetTimeSampleWindow2() { return nullptr; }
    virtual bool UsesTimeView() { return false; }
    // Trend kinds: show seconds from..to after the history start.
    virtual void SetTimeWindow(double from, double to) { (void)from, (void)to; }
    virtual void OnHistoryRangeChanged() {}
    // The plot area the host's time navigation searches.
    virtual SignalWindowDynamic* GetTrendPlotArea() { return nullptr; }

    // Navigation bodies; the guarded commands call them.
    virtual void MoveCursorLeft(int count);
    virtual void MoveCursorRight(int count);
    virtual void DecreaseDeltaX(int count) { (void)count; }
    virtual void IncreaseDeltaX(int count) { (void)count; }
    virtual void ZoomOutX();
    virtual void ZoomInX();
    virtual void ZoomInY() {}
    virtual void ZoomOutY() {}
    virtual void ShiftLeft(int count);
    virtual void ShiftRight(int count);
    virtual void ShiftUp(int count) { (void)count; }
    virtual void ShiftDown(int count) { (void)count; }
    virtual void ZoomInZ() {}
    virtual void ZoomOutZ() {}
    virtual void ShiftZBack() {}
    virtual void ShiftZForward() {}
    // Called at the end of every view clamp so a kind can copy the index
    // window into its axes.
    virtual void SetXRangeFromView() {}
    virtual void ShiftWindowLeft(int count, int which);
    virtual void ShiftWindowRight(int count, int which);
    virtual void ShortenWindow(int count, int which);
    virtual void LengthenWindow(int count, int which);

    // Place the kind's plot areas in the rectangle.
    virtual void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) = 0;
    // Every plot area the graph owns (they draw in the graph's style); a kind
    // with areas of its own visits its base's first.
    virtual void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) { visit(plotArea); }
    // Recompute what depends on the data; called when the buffer has new data.
    virtual void UpdateFromData() {}
    // Texts, curve pens and units from the cell; kinds call it first in theirs.
    virtual void PrepareData();
    virtual void ApplySettings() {}
    // Draw the data; the caller holds the lock.
    virtual void DrawGraph() = 0;
    virtual bool HasData();
    // The record shows progress (averages or measuring time done): the curve
    // is drawn whatever its status.
    virtual bool IgnoresStatus();
    virtual void OnNoData() {}

    // ---- state the host and the tests read ----
    bool IsPlaced() const { return placed; }
    bool IsActive() const { return active; }
    int Position() const { return position; }
    const plat::Rect& TitleRect() const { return titleRect; }
    plat::Rect PlotRect() const { return {plotLeft, plotTop, plotRight, plotBottom}; }
    int TitleHeight() const { return titleHeight; }
    // The height that shows the title row whole with the frame's edges.
    int HeightForTitle();
    const std::string& PositionText() const { return positionText; }
    const std::string& TemporaryMessage() const { return temporaryMessage; }
    const std::string& AveragesTotalText() const { return averagesTotalText; }
    const std::string& AveragingTimeText() const { return averagingTimeText; }
    const std::string& ProgressText() const { return progressText; }
    const std::string& SpeedText() const { return speedText; }
    const std::string& StatusText() const { return statusText; }
    void SetNoDataDetail(const std::string& text) { noDataDetail = text; }
    const std::string& NoDataDetail() const { return noDataDetail; }
    const GraphTimeText& TimeText() const { return timeText; }
    const SignalWindowStatic& PlotArea() const { return plotArea; }
    const std::string& MeasurementTitle() const { return measurementTitle; }
    // The colours and fonts the graph draws with.
    const GraphStyle& Style() const { return *style; }
    const std::string& YUnitText() const { return yUnitText; }
    bool NoYUnit() const { return noYUnit; }
    const std::vector<std::uint8_t>& CurveChannels() const { return curveChannels; }
    const std::vector<const SignalColor*>& CurvePens() const { return curvePens; }
    bool EnvelopeViolated() const { return envelopeViolated; }
    const std::vector<unsigned>& EnvelopeBits() const { return envelopeBits; }
    // The rows of the value table; the status replaces the curve's unit line
    // by the table when it has rows.
    const Tools::Table* ValueTable() const { return valueTable.get(); }
    // Appends "label: value unit" in the table text colour, and the status
    // flags' text in the warning colour when flags is not 0.
    void AddValueRow(const std::string& label, const std::string& valueText, const std::string& unitText,
                     int statusFlags);
    void ClearValueTable();
    // The colour of an alarm level: its class's colour for 0 to 2, the
    // envelope colour for any other index.
    plat::Color AlarmLevelColour(int index) const;
    // The marker-name table: index 0 (and any index outside it) is empty.
    static std::string MarkerName(int index);

    // Options of the layout and the title.
    bool waitForData = false;
    bool cursorShown = true;
    bool titleWithPosition = true;
    bool standalone = false;
    bool titleWithDuration = true;
    bool frameShown = true;
    bool frameInCurveColour = false;
    bool titleShown = true;
    bool showAveraging = true;
    bool showSpeed = true;
    int rightMargin = 0;
    int topMargin = 0;
    int minViewPoints = 8;
    // The spectrum and time kinds draw their y axis, grid and y title and
    // keep the y-axis margin.
    bool kindOption3 = true;
    std::string titlePrefix;

protected:
    void OnResized(int cx, int cy) override;
    void OnTimer(std::uintptr_t id) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;
    void OnMouseWheel(int delta, plat::Point screen, plat::WParam keys) override;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

    // The title row, the no-data text, the status text and the frame; the
    // kinds draw their data in DrawGraph.
    virtual void DrawTitle();
    virtual void DrawNoData();
    virtual void DrawStatus();
    virtual void DrawFrame();
    // The status flags' text of the current record (empty for none).
    virtual void UpdateStatusText();

    // ---- title texts and drawing for the kinds ----
    // "done / total" of the measuring time or "n/total" of the averages.
    void UpdateProgressText();
    // The machine speed in the speed unit, "-unit" without one.
    void UpdateSpeedText();
    // Without data the no-data text and false; a record with status flags
    // (and no progress) shows them instead of the curve and gives false.
    bool DrawDataOrStatus();
    // The status text right-aligned on a text line of the area.
    void DrawStatusLine(const SignalWindow& area, int line);
    // The cursor read-out on the area's first text line, when shown.
    // Right-aligned on the area's first line, right of the plot's left edge
    // and of leftLimit (the end of a text already on that line).
    void DrawReadoutBox(const SignalWindow& area, int leftLimit = 0);
    // The date and time of from at the area's plot left, of to right-aligned
    // at its plot right, on row y (trend kinds, under their plot).
    void DrawTimeRangeTexts(const SignalWindow& area, int y, plat::FileTime from, plat::FileTime to);
    // The status text right-aligned with its reference point at (x, y).
    void DrawStatusAt(int x, int y);
    // Every level of the buffer's active alarm-level groups as a line the
    // plat XOR pass draws, in AlarmLevelColour of its index.
    void DrawLimitLines(const SignalWindowDynamic& area);
    // Every marker of the active frequency-marker groups as a labelled line
    // at its sample index of the buffer's window (the area's x is an index).
    void DrawFrequencyMarkers(const SignalWindowDynamic& area);
    // The table of the cell's marked sample indices under the area's first
    // text line: x and the series' value at each (channel 0 of each series);
    // nothing without marked indices. The two-series form takes x through
    // xArea's axis.
    void DrawMarkerTable(const SignalWindowDynamic& area, SignalView& series);
    void DrawMarkerTable2(const SignalWindowDynamic& area, const SignalWindowDynamic& xArea, SignalView& series,
                          SignalView& series2);
    // The tolerance envelope of the buffer's loaded reference file: the
    // points outside it (tested once per set of data, see envelopeEvaluated)
    // in the warning colour, then the lower and upper limit curves.
    void DrawEnvelope(SignalWindow2D& area);
    // The value table when it has rows, else "U:" and the unit on the base
    // plot area's first text line.
    void DrawUnitLine();
    // A text centred in the base plot area in the title font.
    void DrawCentredText(const std::string& text, plat::Color colour);
    // The scheme's colours (the defaults until one is used) and the solid
    // and dotted cursor pens in its cursor colour.
    const GuiResources& Colours() const;
    plat::Pen CursorPen() const;
    plat::Pen CursorDotPen() const;

    // The redraw step of the commands: the buffer's new data taken in, the
    // graph painted and the new-data flag cleared, when placed. Lock held.
    void RedrawStep();
    // Lock, redraw step, unlock, when placed.
    void LockedRedrawIfPlaced();
    void CallViewListeners();
    IndexWindow& View();

    std::vector<ViewListener> viewListeners;
    DataBuffer* buffer = nullptr;
    int sizeClass = 1;
    int position = -1;
    bool noRecord = false;
    bool placed = false;
    bool active = false;
    bool highlighted = false;
    bool hostMark = false;
    bool timeCursorMoved = false;
    int plotLeft = 0, plotRight = 0, plotTop = 0, plotBottom = 0, titleHeight = 0;
    std::vector<CGraph*> linkedGraphs;
    plat::Rect titleRect{};
    SignalWindowStatic plotArea;
    std::string measurementTitle;
    std::string noDataDetail;
    std::string progressText;
    std::string averagesTotalText;
    std::string averagingTimeText;
    std::string positionText;
    std::string customTitle;
    bool hasCustomTitle = false;
    // The cell's measured unit has no unit: yUnitText stays empty. Kept once
    // set, as the kinds rely on it for the cell's lifetime.
    bool noYUnit = false;
    // The channel code of every curve and its pens (the scheme's channel pens
    // by the code's low two bits, or the general pens).
    std::vector<std::uint8_t> curveChannels;
    std::vector<const SignalColor*> curvePens;
    std::string yUnitText;
    std::string xUnitText;
    // Scheme colours of the overlays.
    plat::Color envelopeColour = plat::RGB(255, 255, 255);
    plat::Color tableTextColour = plat::RGB(255, 128, 0);
    std::array<plat::Color, 3> alarmLevelColours{plat::RGB(255, 255, 0), plat::RGB(255, 128, 0),
                                                  plat::RGB(255, 0, 0)};
    // The envelope test of the current data: one bit per point (bit i % 32 of
    // word i / 32) set when the point lies inside. A kind clears
    // envelopeEvaluated when new data arrive.
    std::vector<unsigned> envelopeBits;
    bool envelopeEvaluated = false;
    bool envelopeViolated = false;
    std::shared_ptr<Tools::Table> valueTable;
    GraphTimeText timeText;
    std::string readoutText;
    std::string valueReadout;
    std::string speedText;
    std::string statusText;
    plat::Color statusColour = plat::RGB(255, 0, 0);
    plat::Color warningColour = plat::RGB(255, 0, 0);
    std::string temporaryMessage;
    plat::Color textColour = plat::RGB(0, 0, 0);
    // Fonts and scheme colours; the instrument's scheme replaces the defaults.
    const GraphStyle* style = &GraphStyle::Default();
    const GuiResources* scheme = nullptr;
    plat::Color backgroundColour = plat::RGB(255, 255, 255);
    plat::Color schemeTextColour = plat::RGB(0, 0, 0);
    plat::Color frameColour = plat::RGB(128, 128, 128);
    plat::Color selectedFrameColour = plat::RGB(0, 0, 255);
    int pressX = 0, pressY = 0;

private:
    void BindCommands();
    // The plot area's key movement, or one sample without a plot area.
    void MoveCursorBy(int count, bool right);
    // A command: nothing unless allowed and bound to a buffer; the body and
    // the redraw under the lock, then the linked graphs follow when asked.
    void RunCommand(bool allowed, bool endView, bool sync, const std::function<void()>& body);
    // The capability is asked under the lock.
    void RunLockedCommand(bool (CGraph::*allowed)(), const std::function<void()>& body);
    // One spectral-window test: the window's shift or length against the
    // limits of the time record.
    bool SpectralWindowTest(int which, bool shift, bool (*holds)(double v, double n, double ms));
    void EditSpectralWindow(int count, int which, int action);

    std::array<std::unique_ptr<GraphCommand>, kCommandCount> commands;
    std::unique_ptr<GraphStyle> schemeStyle;
    std::unique_ptr<k2200::View> mouseView;
    // Moves and wheel turns are coalesced: the newest waits for one queued
    // message, so a drag never queues up redraws.
    static constexpr std::uint32_t kMsgApplyDrag = 0x8040;
    static constexpr std::uint32_t kMsgApplyWheel = 0x8041;
    bool dragPending = false, wheelPending = false;
    plat::Point dragPoint{};
    plat::Point wheelPoint{};
    double wheelFactor = 1.0;
    void ApplyDrag();
    void ApplyWheel();
    // After a drag or wheel changed the view.
    void ViewChangedByMouse();
    bool StepReading(plat::FileTime* time, int minPixels, bool right);
    void DrawMarkerTableRows(const SignalWindowDynamic& area, const SignalWindowDynamic& xArea,
                             SignalView* const* series, int seriesCount);
    // The frequency read-out with the value text given and a tail appended.
    void FrequencyReadout(const SignalWindowDynamic& area, const std::string& valueText, const std::string& name,
                          const std::string& tail);
};

// The duration text of a measuring time: "mm:ss", from one hour on "hh:mm:ss".
std::string GraphDurationText(std::uint32_t seconds);

} // namespace k2200
