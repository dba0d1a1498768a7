// The stethoscope and ultrasound screens in the program as it starts, on a
// machine whose sound card cannot be opened (the ALSA configuration is made
// unreadable for the run): the audio error is shown right after START while
// the levels go on, and not a second time at the stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/stethoscope/ScreenModulStethoscope.h"
#include "app/stethoscope/ScreenModulUltrasound.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MsgDlg.h"

namespace listening_program_test {

using programtest::StepDriver;

// ALSA reads its configuration from this path; none there, no device opens.
class NoSoundCard {
public:
    NoSoundCard() {
        if (const char* v = std::getenv(kVar)) saved_ = v;
        ::setenv(kVar, "/nonexistent/alsa.conf", 1);
    }
    ~NoSoundCard() {
        if (saved_)
            ::setenv(kVar, saved_->c_str(), 1);
        else
            ::unsetenv(kVar);
    }

private:
    static constexpr const char* kVar = "ALSA_CONFIG_PATH";
    std::optional<std::string> saved_;
};

struct Seen {
    int errorBoxes = 0;
    bool measuringUnderTheBox = false;
};

std::vector<std::string> listen(unsigned module, Seen& seen) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    programtest::DefaultWorkFolder(work);
    const NoSoundCard noCard;
    const std::string expected = "Audio Error:\nCannot connect audio device";
    // The boxes wait for the steps' answers: a box that answered itself at
    // once could be gone before a step looked.
    return programtest::RunProgram(work, [&](StepDriver& d) {
        auto measuring = [&d] { return d.dialog.ModuleScreen() && d.dialog.ModuleScreen()->IsMeasuring(); };
        auto errorBox = [&d, expected]() -> CMsgDlg* {
            CMsgDlg* box = d.Modal<CMsgDlg>();
            return box && (box->TitleStatic().GetWindowText() == expected ||
                           box->TextStatic().GetWindowText() == expected)
                       ? box
                       : nullptr;
        };
        auto answer = [&d](CMsgDlg& box) {
            for (const auto& [vk, bit] : box.KeyBits())
                if (bit == msgbits::kOk) return d.Key(vk)();
            return false;
        };
        return std::deque<StepDriver::Step>{
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
            d.OpenTile(module),
            d.Until([&d] { return dynamic_cast<ScreenModulListening*>(d.dialog.ModuleScreen()) != nullptr; },
                    "the module did not open"),
            d.Key(plat::VK_RETURN),
            d.Until(
                [&, errorBox, answer, measuring] {
                    CMsgDlg* box = errorBox();
                    if (!box) return false;
                    ++seen.errorBoxes;
                    seen.measuringUnderTheBox = measuring();
                    return answer(*box);
                }, "no audio error after START"),
            d.Until([&d, measuring] { return !d.Modal<CMsgDlg>() && measuring(); }, "the run did not go on"),
            d.Wait(500),
            // The instrument keys' stop.
            d.Key(plat::VK_ESCAPE),
            d.Until(
                [&, errorBox, answer, measuring] {
                    if (CMsgDlg* box = errorBox()) {
                        ++seen.errorBoxes;
                        answer(*box);
                        return false;
                    }
                    return !measuring();
                }, "the run did not stop"),
            // A box at the stop would come now.
            d.Wait(1000,
                   [&, errorBox, answer] {
                       if (CMsgDlg* box = errorBox()) {
                           ++seen.errorBoxes;
                           answer(*box);
                       }
                   }),
        };
    }, false);
}

TEST(ListeningProgram, AudioErrorRightAfterStartAndOnlyOnce) {
    for (const unsigned module : {ScreenModulStethoscope::kModule, ScreenModulUltrasound::kModule}) {
        SCOPED_TRACE(module);
        Seen seen;
        const auto failures = listen(module, seen);
        ASSERT_TRUE(failures.empty()) << failures.front();
        EXPECT_TRUE(seen.measuringUnderTheBox) << "the box came while the run went on";
        EXPECT_EQ(seen.errorBoxes, 1);
    }
}

} // namespace listening_program_test
