#pragma once
// The box in the lower right corner of the screen area that lists the machine
// groups of the vibration limits with their descriptions while a measuring
// point's settings are edited. It takes no input.
#include <array>

#include "ui/widgets/MyStaticDisplay.h"

class HelperWindow : public plat::Window {
public:
    static constexpr int kGroups = 4;

    // Builds and places the window (hidden) over the main window; false when
    // it cannot be created.
    bool Create();
    // When the box meets the list (the settings list it explains, in the
    // main window's coordinates), wraps the texts narrower and moves the box
    // right of it.
    void KeepClearOf(const plat::Rect& list);
    // The top of the placement (the settings dialog sits above it).
    int GetTop() const { return GetWindowRect().top; }
    const MyStaticDisplay& Title(int group) const { return titles_.at(static_cast<size_t>(group)); }
    const MyStaticDisplay& Description(int group) const { return descriptions_.at(static_cast<size_t>(group)); }

protected:
    void OnPaint(plat::Dc& dc) override;

private:
    // Wraps the texts to maxWidth and places the box in the corner.
    void Layout(int maxWidth);

    std::array<MyStaticDisplay, 5> titles_;
    std::array<MyStaticDisplay, 5> descriptions_;
};
