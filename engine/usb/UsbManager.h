#pragma once
// The process-wide object through which the application addresses the
// instrument's USB command channel. The command side is inactive on this
// system: every operation returns at once without effect and the channel is
// never busy. Its only state is the USB-connected flag, which the main window
// sets when the instrument reports code 8 (F20 released) and clears on code 9
// (F21 released); the screen launcher reads it.
#include <atomic>
#include <cstdint>
#include <string>

class UsbManager {
public:
    static UsbManager& Global();

    void SendCommand(int32_t /*code*/) {}
    void SendCommand(int32_t /*code*/, int32_t /*parameter*/) {}
    void OnAnswer(int32_t /*code*/) {}
    void OnTimer() {}
    void OnSettingChanged(bool /*flag*/) {}
    bool IsBusy() const { return false; }

    bool IsUsbConnected() const { return usbConnected_.load(); }
    void SetUsbConnected(bool on) { usbConnected_.store(on); }

private:
    std::atomic<bool> usbConnected_{false};
};

// The message box of a number entry whose value check refused a new value:
// caption "Error" (section "Messages"), the confirm button alone, centred;
// the text is the message, or "name: message" when the entry has a name.
// Returns when the user has closed it.
void ShowValueCheckError(const std::string& name, const std::string& message);
