#pragma once
// The motor-current window: the current spectrum large in one of three views
// (rotor: the main spectrum over the rotor band; eccentricity and power
// quality: channel spectrum 0) above the strip of motor values.
#include <map>
#include <memory>

#include "platform/gui/Window.h"

namespace k2200 {
class CGraph;
class CGraphMca;
class CGraphSpectrum;
class DataBufferMca;
} // namespace k2200

class WndMca : public plat::Window {
public:
    // The view keys of the flag maps.
    static constexpr int kEccentricityKey = 1;
    static constexpr int kPowerQualityKey = 2;

    explicit WndMca(k2200::DataBufferMca& buffer);
    ~WndMca() override;

    void Refresh();
    void OnTick();
    void ShowRotor();
    void ShowEccentricity();
    void ShowPowerQuality();
    bool IsRotorView() const;
    bool IsEccentricityView() const;
    bool IsPowerQualityView() const;
    // Inverts graph A's cursors; graph B follows.
    void ToggleCursor();

    k2200::CGraphMca& Strip() const { return *strip_; }
    k2200::CGraphSpectrum& MainGraph() const { return *graphA_; }
    k2200::CGraphSpectrum& ChannelGraph() const { return *graphB_; }
    k2200::CGraph& LargeGraph() const;
    // The view flags of channel spectrum 0 (the graph draws the markers of the
    // keys set); a missing key counts as off.
    const std::map<int, bool>& Flags(int map) const { return flags_[map ? 1 : 0]; }

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;

private:
    void Show(k2200::CGraphSpectrum& graph, double from, double to);
    static bool Flag(const std::map<int, bool>& map, int key);

    k2200::DataBufferMca& buffer_;
    std::unique_ptr<k2200::CGraphMca> strip_;
    std::unique_ptr<k2200::CGraphSpectrum> graphA_;
    std::unique_ptr<k2200::CGraphSpectrum> graphB_;
    k2200::CGraphSpectrum* large_ = nullptr;
    std::map<int, bool> flags_[2];
    bool cursor_ = false;
};
