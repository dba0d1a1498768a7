// The analyser in the program as started, on the large display with the demo
// source: a measurement stopped with Escape from the zoom layer (F3) or the
// control layer (F4) leaves the keys on layer 0, the stopped screen's: F2
// reads START, F8 "Set", F10 "Meas", F11 "MENU", and F8 then opens menu 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "platform/gui/Image.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitBound.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"

namespace analyser_stop_keys_program {

using programtest::StepDriver;
namespace texts = k2200::texts;

constexpr int kF2 = 0x71;
constexpr int kF8 = 0x77;

// "caption|1" of a key: its caption on one line and whether it is enabled.
std::string key_text(const std::string& caption, bool enabled) {
    std::string text = caption;
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text + "|" + (enabled ? "1" : "0");
}

// Instrument keys 0-9 as the panel shows them.
std::vector<std::string> keys_shown() {
    KeyPanel& keys = KeyPanel::Global();
    std::vector<std::string> out;
    for (int i = 0; i < KeyPanel::kFunctionKeys; ++i)
        out.push_back(key_text(keys.GetKeyCaption(i), keys.IsKeyIndexEnabled(i)));
    return out;
}

std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += "[" + k + "]";
    return out;
}

TEST(AnalyserStopKeysProgram, EscapeInAGraphLayerStopsAndTheKeysReturnToLayerZero) {
    struct Case {
        int layerKey;  // F3: zoom, F4: control (position, delta ...)
        int layer;
        const std::string& pair0;
        std::string picture;
    } cases[] = {
        {0x72, 2, texts::Graph.ZoomX, "analyser_stopped_from_zoom.png"},
        {0x73, 3, texts::Graph.Position, "analyser_stopped_from_control.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        testsupport::TempDir dir;
        const std::string work = dir.File("work");
        ASSERT_FALSE(programtest::DemoAnalyserWorkFolder(work).empty());

        std::string inLayer;
        std::vector<std::string> stopped;
        bool menuOpened = false;
        const auto analyser = [](StepDriver& d) {
            return dynamic_cast<ScreenModulAnalyser*>(d.dialog.ModuleScreen());
        };
        const auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
            d.failureShot = dir.File("failed.png");
            return std::deque<StepDriver::Step>{
                d.Until([&] { return analyser(d) && analyser(d)->GraphWindow() && HardwareKeyMode; }, "no graphs"),
                d.Until([&] { return KeyPanel::Global().GetKeyCaption(0) == texts::Buttons.Start; }, "no START"),
                d.Key(kF2),
                d.Until(
                    [&] {
                        const auto buffers = analyser(d)->GetAnalyzer().GetBuffers();
                        if (!analyser(d)->IsMeasuring() || buffers.empty()) return false;
                        std::lock_guard<std::recursive_mutex> hold(buffers[0]->Mutex());
                        return buffers[0]->hasData;
                    },
                    "no reading"),
                // The graph's layer key once the reading lets the graph offer it.
                d.Until([&] { return KeyPanel::Global().IsKeyIndexEnabled(c.layerKey - kF2); }, "no layer key"),
                d.Key(c.layerKey),
                d.Until([&] { return analyser(d)->KeyLayer() == c.layer && analyser(d)->IsMeasuring(); },
                        "the layer is not shown while measuring"),
                d.Do([&] { inLayer = KeyPanel::Global().PairLabel(0); }),
                d.Key(plat::VK_ESCAPE),
                d.Until([&] { return !analyser(d)->IsMeasuring(); }, "Escape does not stop"),
                d.Do([&] {
                    stopped = keys_shown();
                    d.desktop.Compose();
                    plat::save_png(d.desktop.ScreenFrame(), dir.File(c.picture));
                    if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS"))
                        plat::save_png(d.desktop.ScreenFrame(), std::string(keep) + "/" + c.picture);
                }),
                // F8 does the stopped screen's job: menu 1 ("Set").
                d.Key(kF8),
                d.Until([&] { return analyser(d)->MenuBox() != nullptr; }, "F8 opens no menu"),
                d.Do([&] { menuOpened = true; }),
                d.Key(plat::VK_ESCAPE),
                d.Until([&] { return analyser(d)->MenuBox() == nullptr; }, "the menu stays"),
            };
        });
        EXPECT_TRUE(failures.empty()) << failures.front() << "; keys " << joined(keys_shown());
        EXPECT_EQ(inLayer, c.pair0);
        // F2 START, F8 Set, F10 Meas, F11 MENU, all enabled.
        ASSERT_EQ(stopped.size(), size_t(KeyPanel::kFunctionKeys));
        EXPECT_EQ(stopped[0], key_text(texts::Buttons.Start, true)) << joined(stopped);
        EXPECT_EQ(stopped[6], key_text(texts::Menu.Set, true)) << joined(stopped);
        EXPECT_EQ(stopped[8], key_text(texts::Menu.Meas, true)) << joined(stopped);
        EXPECT_EQ(stopped[9], key_text(texts::MenuGlobals.MENU, true)) << joined(stopped);
        EXPECT_TRUE(menuOpened);
    }
}

} // namespace analyser_stop_keys_program
