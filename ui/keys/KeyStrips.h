#pragma once
// The on-screen picture of the instrument keys in hardware-key mode: three
// framed strips around the work area (six function keys on the left, four at
// the bottom, the nine navigation keys on the right), each key a soft-button
// window showing its entry of the current key layer, and a label between the
// two keys of each function-key pair.
#include <array>
#include <memory>
#include <vector>

#include "platform/gui/Window.h"
#include "ui/keys/KeyPanel.h"
#include "ui/pictures/ButtonIcon.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"

class KeyboardPanel : public plat::Window {
public:
    enum Orientation { kLeftColumn = 0, kBottomRow = 1, kRightColumn = 2 };
    // Key boundaries along the strip relative to its origin (first value 0).
    void SetLayout(const std::vector<int>& positions, int orientation);
    const std::vector<int>& Positions() const { return positions_; }
    int Orientation() const { return orientation_; }

protected:
    void OnPaint(plat::Dc& dc) override;

private:
    std::vector<int> positions_;
    int orientation_ = kLeftColumn;
};

struct KeyStripWindows {
    std::array<KeyboardPanel, 3> strips;
    std::array<CMyButton, KeyPanel::kKeys> keys;
    std::array<MyStaticDisplay, KeyPanel::kPairs> labels;
    // Navigation key icons in key order (Esc .. Home).
    std::array<ui::ButtonIcon, 9> navigationIcons;
    // Up, down, left, right in the size of a left-column key, then of a bottom-row key.
    std::array<ui::ButtonIcon, 4> leftPairIcons;
    std::array<ui::ButtonIcon, 4> bottomPairIcons;

    ~KeyStripWindows();
};
