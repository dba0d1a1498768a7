#pragma once
// Puts the screen framework's home screen and placeholder module screen into
// the main dialog's makers, and the active screen of the screen stack; fills
// the screens' service slots (InstallScreenServices).
#include <functional>
#include <vector>

namespace screens {

// modules: the instrument's module numbers for the home screen, read each
// time the home screen is made. Also sets the home screen's shutdown block.
void InstallScreenMakers(std::function<std::vector<int>()> modules);

// The instrument's modules for the home screen.
std::vector<int> InstrumentModules();

} // namespace screens
