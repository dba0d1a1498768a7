#pragma once
// Sets the display brightness with Up and Down in steps of ten percent. Each
// step reaches the display at once, so there is nothing to confirm or undo:
// Enter, Escape and Home only close the box, and its result is always 0.
#include <cstdint>

#include "ui/dialogs/MyDialog.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace utils {
class SystemPowerManagement;
}

class MyDialogBrightness : public MyDialog {
public:
    // Over the program's power management unless another is given.
    explicit MyDialogBrightness(utils::SystemPowerManagement* power = nullptr);

    // The brightness as read back after the last step.
    int GetPercent() const { return static_cast<int>(percent_); }
    const MyStaticDisplay& ValueStatic() const { return valueStatic_; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    bool OnInitDialog() override;

private:
    void ShowPercent();

    utils::SystemPowerManagement& power_;
    std::uint32_t percent_ = 0;
    MyStaticDisplay titleStatic_;
    MyStaticDisplay valueStatic_;
};
