#include "ui/dialogs/MyDialogBrightness.h"

#include <memory>

#include "system/power/SystemPowerManagement.h"
#include "tests/ui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

using dialogtest::DialogTest;

TEST_F(DialogTest, BrightnessStepsInTensAndEveryCloseKeyEndsWithZero) {
    struct Case {
        int mode;
        int closeKey;
    };
    const Case cases[] = {{0, plat::VK_ESCAPE}, {0, plat::VK_RETURN}, {2, plat::VK_HOME}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.closeKey);
        Start(c.mode);
        auto backend = std::make_shared<utils::RecordingPowerBackend>();
        backend->brightness = 75;
        utils::SystemPowerManagement power(backend);
        power.Initialize();
        MyDialogBrightness dlg(&power);
        std::vector<std::string> shown;
        script.At(10, [&] { shown.push_back(dlg.ValueStatic().GetText()); });
        script.At(20, [&] { Key(plat::VK_UP); });
        script.At(30, [&] { shown.push_back(dlg.ValueStatic().GetText()); });
        script.At(40, [&] {
            Key(plat::VK_DOWN);
            Key(plat::VK_DOWN);
            Key('X'); // swallowed
        });
        script.At(50, [&] { shown.push_back(dlg.ValueStatic().GetText()); });
        script.At(60, [&] { Key(c.closeKey); });
        EXPECT_EQ(dlg.DoModal(), 0);
        // 75 rounds down to 70 before each step: up gives 80, then 70 and 60.
        EXPECT_EQ(shown, (std::vector<std::string>{"75%", "80%", "60%"}));
        EXPECT_EQ(dlg.GetPercent(), 60);
        EXPECT_EQ(backend->brightness, 60u) << "closing does not restore the old value";
        EXPECT_TRUE(appMain.keys.empty());
        TearDown();
        desktop.reset();
    }
}
