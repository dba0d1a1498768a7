#pragma once
// The service test screens' common base: a child window of the tests module
// over its work rectangle, shown one at a time. A screen owns its own
// measurement: a measurement engine over cells of its own making
// (TestScreenMeas) or a statistics reader (TestScreenStat). The module calls
// the operations below in the order TestScreenSet documents.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "graphs/panels/GraphDisplay.h"
#include "modules/calibration/StatEngine.h"
#include "platform/gui/Window.h"

namespace k2200 {
class DataBuffer;
class DataCellTypeParam;
} // namespace k2200
namespace SignalAnalysis {
class MeasEngine;
}

namespace calibration {

class TestScreenHost;

// The section the service screens read their limits and references from.
inline constexpr const char* kTestsSection = "TESTS";
// A real value of the section; the default when the key is missing or not a number.
double ReadTestsReal(const char* key, double defaultValue);
int32_t ReadTestsInt(const char* key, int32_t defaultValue);

// Clears the panel and draws the lines in font 29 (a smaller one of the
// range when the block and one line more would not fit the panel), each
// centred in a box of the font's height, the block centred vertically; a line for which alarm
// answers true in the alarm colour. The painted context (null before the
// panel has a size) and the line height; the caller shows the panel.
plat::Dc* DrawCentredLines(CGraphPlain& panel, const std::vector<std::string>& lines,
                           const std::function<bool(int line)>& alarm, int& lineHeight);

class TestScreen : public plat::Window {
public:
    explicit TestScreen(TestScreenHost& host);
    ~TestScreen() override;

    // A hidden child of the module over its work rectangle.
    bool CreateScreen();

    virtual std::string GetTitle() const = 0;
    virtual void OnShow() {}
    virtual void SetupKeys() = 0;
    virtual void OnButton0() {}
    virtual void OnButton1() {}
    virtual void OnButton2() {}
    virtual void OnButton3() {}
    virtual void OnButton4() {}
    // The window's own key handlers stay as they are.
    using plat::Window::OnKeyDown;
    using plat::Window::OnKeyUp;
    virtual void OnKeyUp() {}
    virtual void OnKeyDown() {}
    virtual void OnKeyLeft() {}
    virtual void OnKeyRight() {}
    virtual void ApplyMeasSettings() {}
    virtual bool IsRunning() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Refresh while shown.
    using plat::Window::OnTimer;
    virtual void OnTimer() = 0;
    // Preparation and confirmation before a start; false cancels it.
    virtual bool CanStart() { return true; }
    // Evaluation after a run has ended.
    virtual void OnStopped() {}

    TestScreenHost& Host() const { return host_; }

protected:
    // Buttons 0-4 and the four arrow buttons disabled.
    void DisableOwnButtons();

private:
    TestScreenHost& host_;
};

// One channel's reading of a measuring screen.
struct ChannelReading {
    bool valid = false;   // the buffer holds a value
    double value = 0;
    uint32_t finished = 0;  // averages done
    uint32_t requested = 0; // averages asked for
    // Usable for an evaluation: a value with every requested average.
    bool Usable() const { return valid && finished == requested; }
};

class TestScreenMeas : public TestScreen {
public:
    static constexpr int kChannels = 4;

    explicit TestScreenMeas(TestScreenHost& host);
    ~TestScreenMeas() override;

    bool IsRunning() const override { return engine_ != nullptr; }
    void ApplyMeasSettings() override;
    void Start() override;
    void Stop() override;
    void OnTimer() override;

    virtual void CollectBuffers(std::vector<k2200::DataBuffer*>& out);
    virtual void Draw() = 0;
    virtual bool IgnoreIcpErrors() const { return false; }
    virtual bool UseTrigger() const { return true; }

    SignalAnalysis::MeasEngine* Engine() const { return engine_.get(); }
    k2200::DataBuffer* Buffer(int channel) const { return cells_[channel].GetBuffer(); }
    ChannelReading Reading(int channel) const;
    CGraphPlain& Panel() { return panel_; }
    // The line pitch of the last drawing.
    int LineHeight() const { return lineHeight_; }

protected:
    // The four cells from the default parameters with the screen's settings.
    void MakeCells(const std::function<void(k2200::DataCellTypeParam&, int channel)>& settings);
    // Four overall-value (Wideband) cells in mV: RMS detection, subtype 0.
    void MakeWidebandCells(float fmin, int32_t samples, uint32_t averages, float fmax);
    void SetAverages(uint32_t averages);
    void ClearBuffers();
    // The four lines (and the averages line) centred in the panel; the colour
    // of each line by the given function (none: the normal text colour).
    void DrawLines(const std::array<std::string, kChannels>& lines, bool averagesLine,
                   const std::function<bool(int channel)>& alarm = {});
    void OnCreate() override;
    void OnSize(int cx, int cy) override;

private:
    std::array<k2200::CellWrapper, kChannels> cells_;
    CGraphPlain panel_;
    std::unique_ptr<SignalAnalysis::MeasEngine> engine_;
    int lineHeight_ = 0;
};

class TestScreenStat : public TestScreen {
public:
    explicit TestScreenStat(TestScreenHost& host);
    ~TestScreenStat() override;

    bool IsRunning() const override;
    void Start() override;
    void Stop() override;
    void OnTimer() override;
    virtual void Draw() = 0;

    StatEngine& Reader() { return reader_; }
    const StatValues& Values() const { return values_; }
    const StatRequest& Request() const { return request_; }

protected:
    // Sends the request to the reader (a running reader passes it on).
    void SendRequest();
    StatRequest request_;
    StatValues values_;

private:
    StatEngine reader_;
};

} // namespace calibration
