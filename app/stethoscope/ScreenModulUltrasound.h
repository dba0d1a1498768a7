#pragma once
// The ultrasound screen: the airborne or contact ultrasound of AC channel 1
// through an ultrasound sensor, heard in the headphones (the stethoscope
// device in ultrasound mode), its level and shock factor on a level panel and
// the current block of the band in a time graph. Nothing is stored but the
// settings; the last block stays after the stop.
#include <functional>
#include <memory>
#include <string>

#include "app/stethoscope/ScreenModulListening.h"
#include "engine/stethoscope/UltrasoundProcessor.h"
#include "graphs/kinds/GraphTime.h"

class CGraphUltrasound;
struct UltrasoundSettings;
namespace k2200 {
class CellWrapper;
class DataBufferTime;
} // namespace k2200

class ScreenModulUltrasound : public ScreenModulListening {
public:
    static constexpr unsigned kModule = 14;
    // The first block after a start or Auto Scale gives this many times its
    // peak as the y range.
    static constexpr double kFirstRangeFactor = 3.0;

    ScreenModulUltrasound();
    ~ScreenModulUltrasound() override;

    // Edits a copy of the settings; true on OK. The ultrasound dialog unless
    // replaced (tests).
    using SettingsEditor = std::function<bool(UltrasoundSettings& copy)>;
    static SettingsEditor& Editor();

    void OnCreateScreen() override;
    void Close(bool programEnds) override;
    void GetTitle(std::string& out) override;
    void UpdateKeyBar() override;
    void SetupKeys() override;
    void UpdateStatusBar() override;
    void OnGlobalsChanged() override;
    void OnMeasSettingsChanged() override;
    bool OnEscKey() override;
    // F2: Auto Scale; F7: the settings.
    bool OnF2Key() override;
    bool OnMenuKey1() override { return true; }
    bool OnMenuKey3() override;
    bool OnTabKey() override { return true; }
    bool OnF10Key() override { return true; }

    void StartMeas(bool afterDetection) override;

    CGraphUltrasound* Panel() const { return panel_.get(); }
    k2200::CGraphTime& Graph() { return graph_; }
    k2200::DataBufferTime* TimeBuffer() const;
    bool RangeSet() const { return rangeSet_; }
    // Auto Scale is offered: the buffer holds a block or a run goes on.
    bool CanAutoScale() const;

protected:
    void TickPanel() override;
    void ClearPanel() override;
    void PlaceWork() override;

private:
    // The largest absolute sample of the buffer's block, times three on the
    // first block, as the range.
    void ApplyRange();
    void AutoScale() { OnF2Key(); }
    void Settings() { OnMenuKey3(); }

    std::unique_ptr<k2200::CellWrapper> cell_;
    k2200::CGraphTime graph_;
    std::unique_ptr<CGraphUltrasound> panel_;
    UltrasoundResult values_;
    bool rangeSet_ = false;
    FtionVoid<ScreenModulUltrasound> autoScaleCmd_;
    FtionVoid<ScreenModulUltrasound> settingsCmd_;
};
