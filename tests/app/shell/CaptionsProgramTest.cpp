// The program's keys, pair labels and on-screen keyboard read whole: started
// as main() starts it on the large display, the home screen, the analyser's
// list, the ultrasound screen and the on-screen keyboard draw no text that is
// cut (the drawing layer reports every text part of which is not on the
// screen), long captions take the small key font, and the light colour
// scheme shows on a module's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/MainDialog.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Desktop.h"
#include "settings/store/IniFile.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "ui/keys/KeyPanel.h"
#include "ui/keys/KeyStrips.h"
#include "ui/keys/OnScreenKeyboard.h"
#include "ui/widgets/GuiResources.h"

namespace captionstest {

using programtest::StepDriver;

constexpr unsigned kAnalyser = 1;
constexpr unsigned kUltrasound = 14;

// The cut texts the drawing layer reports while it lives.
class CutTexts {
public:
    CutTexts() {
        plat::SetTextCutListener([this](const plat::TextCut& cut) {
            std::lock_guard<std::mutex> lock(mutex_);
            texts_.push_back("\"" + cut.text + "\" box " + std::to_string(cut.box.Width()) + "x" +
                             std::to_string(cut.box.Height()) + " ink " + std::to_string(cut.ink.Width()) + "x" +
                             std::to_string(cut.ink.Height()));
        });
    }
    ~CutTexts() { plat::SetTextCutListener({}); }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        out.swap(texts_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
};

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "; ";
    return out;
}

// The key window of a function key by its caption ("" when none shows it).
const CMyButton* KeyShowing(const std::string& caption) {
    KeyStripWindows* windows = KeyPanel::Global().Windows();
    if (!windows) return nullptr;
    for (int i = 0; i < KeyPanel::kFunctionKeys; ++i)
        if (KeyPanel::Global().GetKeyCaption(i) == caption) return &windows->keys[static_cast<size_t>(i)];
    return nullptr;
}

struct ScreensSeen {
    // Per screen, the cut texts drawn there.
    std::vector<std::pair<std::string, std::vector<std::string>>> cuts;
    // Caption -> whether its key took the small font.
    std::vector<std::pair<std::string, bool>> smallFont;
    bool pairLabelShown = false;
    plat::Color probe = 0;
};

ScreensSeen RunScreens(const std::string& work, int scheme, bool keyboard) {
    const std::string cfg = programtest::DefaultWorkFolder(work);
    WriteProfileInt("globals", "facelift", 2, cfg);
    WriteProfileInt("globals", "color scheme", scheme, cfg);
    ScreensSeen seen;
    CutTexts cuts;
    auto noteCuts = [&seen, &cuts](const std::string& screen) { seen.cuts.emplace_back(screen, cuts.Take()); };
    auto noteFont = [&seen](const std::string& caption) {
        const CMyButton* key = KeyShowing(caption);
        seen.smallFont.emplace_back(caption, key && key->LaidOutFont() == &GuiResources::Global().fontButtonSmall);
    };
    const auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto drawn = [&d] {
            d.desktop.Compose();
            return true;
        };
        std::deque<StepDriver::Step> steps{
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
            drawn,
            d.Do([&] {
                noteCuts("home");
                noteFont("Sensors");
            }),
            d.OpenTile(kAnalyser),
            d.Until([&d] { return d.dialog.ModuleScreen() != nullptr; }, "the analyser did not open"),
            drawn,
            d.Do([&] {
                noteCuts("analyser");
                noteFont("Notices");
            }),
            d.Key(plat::VK_ESCAPE),
            d.Until([&d] { return !d.dialog.ModuleScreen(); }, "the analyser did not close"),
            d.OpenTile(kUltrasound),
            d.Until([&d] { return d.dialog.ModuleScreen() != nullptr; }, "the ultrasound did not open"),
            drawn,
            d.Do([&] {
                noteCuts("ultrasound");
                // The volume pair label between F6 and F7, and a point of the
                // waveform's background.
                KeyStripWindows* windows = KeyPanel::Global().Windows();
                seen.pairLabelShown = windows && !KeyPanel::Global().PairLabel(2).empty() &&
                                      windows->labels[2].IsWindowVisible();
                seen.probe = d.desktop.ScreenFrame().GetPixel(600, 700);
            }),
        };
        if (keyboard) {
            steps.push_back(d.Do([] { ShowOnScreenKeyboard(false, true); }));
            steps.push_back(drawn);
            steps.push_back(d.Do([&] {
                noteCuts("on-screen keyboard");
                HideOnScreenKeyboard();
            }));
        }
        steps.push_back(d.Key(plat::VK_ESCAPE));
        steps.push_back(d.Until([&d] { return !d.dialog.ModuleScreen(); }, "the ultrasound did not close"));
        return steps;
    });
    EXPECT_TRUE(failures.empty()) << Joined(failures);
    return seen;
}

TEST(CaptionsProgram, KeysLabelsAndKeyboardDrawWhole) {
    testsupport::TempDir dir;
    const ScreensSeen seen = RunScreens(dir.File("work"), 0, true);
    ASSERT_EQ(seen.cuts.size(), 4u);
    for (const auto& [screen, texts] : seen.cuts) EXPECT_TRUE(texts.empty()) << screen << ": " << Joined(texts);
    // Too wide for the key's face in the key font: the small one.
    ASSERT_EQ(seen.smallFont.size(), 2u);
    for (const auto& [caption, small] : seen.smallFont) EXPECT_TRUE(small) << caption;
    EXPECT_TRUE(seen.pairLabelShown);
}

TEST(CaptionsProgram, LightSchemeShowsOnTheModuleScreen) {
    testsupport::TempDir dir;
    const plat::Color dark = RunScreens(dir.File("dark"), 0, false).probe;
    const plat::Color light = RunScreens(dir.File("light"), 1, false).probe;
    // The waveform's background: black in the dark scheme, white in the light one.
    EXPECT_EQ(dark, plat::RGB(0, 0, 0));
    EXPECT_EQ(light, plat::RGB(255, 255, 255));
}

} // namespace captionstest
