#pragma once
// What the speed or line-frequency choice shows: its candidates' texts and
// the spectrum graph beside them (where it stands on the screen, whether it
// holds a reading, the frequency of its strongest line).
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "core/buffers/LineBuffers.h"
#include "graphs/kinds/GraphFft.h"
#include "ui/dialogs/SelectDialogs.h"

namespace apptest {

struct SpeedChoiceSeen {
    std::vector<std::string> texts;
    plat::Rect box{}, spectrumRect{};
    const k2200::DataBuffer* spectrum = nullptr;
    bool spectrumHasData = false;
    double spectrumPeakHz = 0;
};

inline SpeedChoiceSeen see_speed_choice(DlgSelect& dialog) {
    SpeedChoiceSeen seen;
    seen.box = dialog.GetWindowRect();
    seen.texts = dialog.List().GetAllTexts();
    for (plat::Window* child : dialog.Children()) {
        auto* graph = dynamic_cast<k2200::CGraphSpectrum*>(child);
        if (!graph) continue;
        seen.spectrumRect = graph->ClientToScreen(graph->GetClientRect());
        seen.spectrum = graph->Buffer();
        auto* lines = dynamic_cast<k2200::DataBufferSpec*>(graph->Buffer());
        if (!lines) continue;
        std::lock_guard<std::recursive_mutex> hold(lines->Mutex());
        seen.spectrumHasData = lines->hasData && lines->ValueCount() > 0;
        if (!seen.spectrumHasData) continue;
        const double* v = lines->Spectrum();
        const auto peak = std::max_element(v, v + lines->ValueCount()) - v;
        seen.spectrumPeakHz = double(peak) * lines->GetLineSpacing() + lines->CurrentHeader().spectrumValue;
    }
    return seen;
}

} // namespace apptest
