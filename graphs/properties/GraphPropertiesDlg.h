#pragma once
// The graph properties dialog: how one graph shows the data of its cell (the
// view, scales and axis kinds, cursor kind, overlays and tables, cursor and
// table positions). It edits a working copy of the cell's graph settings and
// the graph's cursor values; the opener takes the results after OK. Which
// rows appear follows the cell's data type, the stored or live view and the
// trend capability of the host; every change rebuilds the rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/cells/GraphSettings.h"
#include "core/units/Unit.h"
#include "graphs/base/Graph.h"
#include "graphs/properties/GraphCursorPositions.h"
#include "graphs/properties/GraphPropertiesInstall.h"
#include "ui/dialogs/ModalParamDlg.h"

namespace k2200 {

class DataBuffer;

// The spectrum's value axis as the scale row needs it: its unit text, the
// transform of a stored scale value into the shown one and back, and the
// decibel reference text.
class ScaleAxis {
public:
    virtual ~ScaleAxis() = default;
    virtual std::string UnitText() const = 0;
    virtual double ToShown(double value) const = 0;
    virtual double FromShown(double shown) const = 0;
    virtual std::string ReferenceText() const = 0;
};

// Builds the spectrum scale axis from the working settings; liveTime: the
// live graph's time view.
using ScaleAxisFactory =
    std::function<std::unique_ptr<ScaleAxis>(const DataCellTypeParam&, const GraphSettings&, bool liveTime)>;
// The graph axis set up as the spectrum graph sets up its value axis.
std::unique_ptr<ScaleAxis> MakeSpectrumScaleAxis(const DataCellTypeParam& cell, const GraphSettings& settings,
                                                 bool liveTime);

// What the dialog knows of the graph and its cell, fixed while it runs.
struct GraphPropertiesContext {
    DataCellTypeParam cell;
    // The graph shows stored records rather than the live measurement.
    bool storedView = false;
    // Neither a trend (static) type nor the binary input.
    bool dynamicCell = true;
    // The host's screen can show readings as a trend.
    bool trendCapable = false;
    bool statisticsAvailable = false;
    // The measuring point of the cell's first channel has a bearing.
    bool hasBearing = false;
    // A transfer function between a force and a motion channel.
    bool frfFormatAvailable = false;
};

class GraphPropertiesDlg : public ModalParamDlg {
public:
    enum Row : int {
        kFrespView = 153, kOrbitView = 154, kApsView = 155, kFOrbitView = 156, kPhaseShiftView = 157,
        kSpectrumView = 159, kSpectrumLiveView = 160, kTimeView = 161, kScale = 162, kSpectrumScale = 163,
        kAxisX = 164, kAxisY = 165, kAxisZ = 166, kOrderZ = 167, kRangeDb = 168, kOrdersTable = 169,
        kPrimaryCursor = 170, kSpectrumCursor = 171, kTimeCursor = 172, kBearingFaults = 173, kDetect = 174,
        kPeaksList = 175, kSynchTable = 176, kStatisticsTable = 177, kSpeedPeriod = 179, kFtfPeriod = 180,
        kBsf2Period = 181, kBpfoPeriod = 182, kBpfiPeriod = 183, kDisplay = 184, kGraphLines = 185,
        kFrespLines = 186, kFftOutput = 187, kOrder = 188, kGraphUnit = 189, kXScaleMin = 194,
        kXScaleMax = 195, kFrfFormat = 196, kTimeAxisUnit = 197,
    };

    GraphPropertiesDlg();
    ~GraphPropertiesDlg() override;

    // Takes the context and a working copy of settings; a trend cell shown
    // at "max" starts at "auto".
    void Init(const GraphPropertiesContext& context, const GraphCursorContext& cursor,
              const GraphSettings& settings);
    // Tests put a fake spectrum axis here.
    void SetScaleAxisFactory(ScaleAxisFactory factory) { axisFactory_ = std::move(factory); }

    const GraphSettings& Settings() const { return settings_; }
    GraphSettings& Settings() { return settings_; }
    const GraphCursorPositions& Cursor() const { return cursor_; }
    GraphCursorPositions& Cursor() { return cursor_; }
    const GraphPropertiesContext& Context() const { return context_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;
    void ApplyText(const std::string& text, int id) override;
    std::string GetEditTitle() override;
    std::string GetEditText() override;
    // Every row can be typed into: a row without choices opens the editor.
    bool IsTextEntry(int id) override { return (void)id, true; }

    // The scale conversions of the y scale row: the stored value shown and a
    // typed value stored (0 for a value that returns the row to "max").
    std::string ScaleValueText(double value) const;
    double ScaleFromTyped(double typed, bool keepSign) const;
    // The y and x scale captions.
    std::string ScaleCaption(int id) const;

private:
    struct ScaleContext {
        AxeMetrics* axisKind = nullptr;
        ValueTypes* detect = nullptr;
    };
    DataType RowType() const;
    void AddRow(const std::string& caption, const std::string& value, int id, void* field, unsigned size,
             bool enabled = true, const std::string& suffix = {});
    void OnOffRow(const std::string& caption, bool& field, int id, bool enabled = true);
    void ScaleRows(ScaleContext y);
    void XScaleRows();
    void SpectrumScaleRow();
    std::string SpectrumScaleCaption() const;
    void CursorRows(bool usesDistance, bool deltaKind, bool withDelta = true);
    void TableRows();
    void AxisYRow(bool fromSpectrumAxis);
    void RangeRow();
    void DetectRow();
    void PeriodRows(bool speedOnly);
    void DisplayRows(const std::function<void()>& trendRows);
    void SpectrumRows();
    void FrespRows();
    bool BearingEnabled(bool on) const { return context_.hasBearing || on; }
    std::string ModeText(uint32_t mode, double value, int id) const;
    void ApplyScale(uint32_t& mode, double& field, double value);

    GraphPropertiesContext context_;
    GraphSettings settings_;
    GraphCursorPositions cursor_;
    ScaleContext yContext_;
    Unit xUnit_, yUnit_;
    ScaleAxisFactory axisFactory_;
    std::unique_ptr<ScaleAxis> spectrumAxis_;
};

// The opener the graphs call: builds the dialog from the graph's setup, runs
// it and fills the result on OK.
class GraphPropertiesDialogRunner : public GraphPropertiesRunner {
public:
    bool Run(const GraphPropertiesSetup& setup, GraphPropertiesResult& result) override;
};

// The dialog's context and cursor context from a graph's setup (the buffer
// is locked inside).
void ContextFromSetup(const GraphPropertiesSetup& setup, GraphPropertiesContext& context,
                      GraphCursorContext& cursor, const CursorAxis* xAxis, const CursorAxis* secondAxis);

} // namespace k2200
