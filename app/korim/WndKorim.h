#pragma once
// The Korim screen's result window: the fault-source dashboard, the order
// trend (shown when the speed comes from a speed source), the spectrum and
// the diagnosis text. It takes no input.
#include <memory>

#include "platform/gui/Window.h"

struct KorimData;
class CGraphDisplay;
namespace k2200 {
class CGraph;
class CGraphKorim;
class CGraphSpectrum;
class CGraphStaticOrda;
} // namespace k2200

class WndKorim : public plat::Window {
public:
    explicit WndKorim(KorimData& data);
    ~WndKorim() override;

    // After a start, at the end of a run and after a settings change.
    void Refresh();
    // The measurement timer's step.
    void OnTick();
    // The spectrum's upper frequency for a running speed in Hz: the smallest
    // of 400, 200, 100, ... above five times the speed, 800 when 400 is not.
    static double SpectrumUpperHz(double runningSpeedHz);

    k2200::CGraphKorim& KorimGraph() const { return *korim_; }
    k2200::CGraphSpectrum& SpectrumGraph() const { return *spectrum_; }
    k2200::CGraphStaticOrda& OrderGraph() const { return *orders_; }
    CGraphDisplay& Diagnosis() const { return *diagnosis_; }

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;

private:
    void SetSpectrumRange();
    void SetDiagnosis();

    KorimData& data_;
    std::unique_ptr<k2200::CGraphSpectrum> spectrum_;
    std::unique_ptr<k2200::CGraphStaticOrda> orders_;
    std::unique_ptr<k2200::CGraphKorim> korim_;
    std::unique_ptr<CGraphDisplay> diagnosis_;
};
