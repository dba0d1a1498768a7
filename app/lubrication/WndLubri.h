#pragma once
// The lubrication window: the current level against the reference as a text
// and a bar, the oiler picture (green, yellow or red, the last two blinking),
// the state text and the spectrum of the same channel. The oiler pictures of
// the shipped skin (data/skin/Bmp/lubri) are drawn by
// data/skin/make_oiler_pictures.py.
#include <memory>
#include <string>

#include "platform/gui/Window.h"

struct LubriMeas;
class CGraphDisplay;
class CGraphOil;
namespace k2200 {
class CGraphSpectrum;
}

class WndLubri : public plat::Window {
public:
    static constexpr std::uintptr_t kBlinkTimer = 1;
    static constexpr double kLowLevelG = 0.24;
    // Display states.
    enum State { kNoValue = 0, kExplicit = 1, kGreased = 2, kHalf = 3, kFull = 4 };

    explicit WndLubri(LubriMeas& meas);
    ~WndLubri() override;

    // An explicit refresh (not from the measurement timer).
    void Refresh();
    // The measurement timer's step.
    void OnTick();
    // The state a level gives: explicit refresh first, then no value, then
    // the low level or no reference, then the percentage of the reference.
    static int StateOf(bool explicitRefresh, bool hasValue, double current, double reference);
    // The current level in percent of the reference; 0 without either.
    static double Percent(bool hasValue, double current, double reference);

    int State() const { return state_; }
    int Blink() const { return blink_; }
    CGraphDisplay& ValueDisplay() const { return *value_; }
    CGraphOil& Oiler() const { return *oil_; }
    CGraphDisplay& StateDisplay() const { return *stateText_; }
    k2200::CGraphSpectrum& Spectrum() const { return *spectrum_; }

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;
    void OnTimer(std::uintptr_t id) override;

private:
    void UpdateState();
    void ShowState();
    std::string ValueText() const;
    void SetColours();

    LubriMeas& meas_;
    std::string unitText_;
    const std::string* stateName_ = nullptr;
    std::unique_ptr<CGraphDisplay> value_;
    std::unique_ptr<CGraphOil> oil_;
    std::unique_ptr<CGraphDisplay> stateText_;
    std::unique_ptr<k2200::CGraphSpectrum> spectrum_;
    bool explicit_ = true;
    int state_ = kNoValue;
    int blink_ = 0;
};
