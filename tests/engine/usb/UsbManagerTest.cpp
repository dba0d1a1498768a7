/*
 * Exercises the process-wide UsbManager, whose connected flag is the one state the test sees
 * change, and the value check message, which is caught by installing a recording UserPrompt.
 */
#include "engine/usb/UsbManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/utils/UserPrompt.h"

namespace {

class RecordingPrompt : public utils::UserPrompt {
public:
    void ShowMessage(const std::string& caption, const std::string& text) override {
        shown.push_back(caption + "|" + text);
    }
    std::vector<std::string> shown;
};

TEST(UsbManager, CommandsDoNothingAndTheChannelIsNeverBusy) {
    UsbManager& usb = UsbManager::Global();
    usb.SetUsbConnected(false);
    usb.SendCommand(8);
    usb.SendCommand(3, 1);
    for (int32_t code = 1; code <= 12; ++code) usb.OnAnswer(code);
    usb.OnTimer();
    usb.OnSettingChanged(true);
    EXPECT_FALSE(usb.IsUsbConnected());
    // A wait that loops while the channel is busy ends at once.
    int rounds = 0;
    while (usb.IsBusy() && rounds < 10) ++rounds;
    // The cap of ten rounds turns a channel stuck busy into a failed check instead of a hang.
    EXPECT_EQ(rounds, 0);
    usb.SetUsbConnected(true);
    EXPECT_TRUE(UsbManager::Global().IsUsbConnected());
    // The manager is shared by the whole process, so the flag is put back for later tests.
    usb.SetUsbConnected(false);
}

TEST(UsbManager, ValueCheckMessageJoinsNameAndMessage) {
    RecordingPrompt prompt;
    utils::SetUserPrompt(&prompt);
    ShowValueCheckError("", "must be greater than 0");
    ShowValueCheckError("Fmax", "must be less than 100");
    // The prompt is a local object, so the registered pointer is cleared before it goes out of
    // scope.
    utils::SetUserPrompt(nullptr);
    EXPECT_EQ(prompt.shown, (std::vector<std::string>{"Error|must be greater than 0",
                                                      "Error|Fmax: must be less than 100"}));
}

} // namespace
