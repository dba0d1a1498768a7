#pragma once
// The key test of the service menu: shows the names of the keys held down
// (the last five, oldest first), or a grey prompt while none is. Escape closes.
#include <string>
#include <vector>

#include "ui/dialogs/MyDialog.h"

class KeyboardTest : public MyDialog {
public:
    // The prompt, a program constant (a service screen, not translated).
    static constexpr const char* kPrompt = "Keyboard Test\nPress a button";
    // The name shown for a key: the instrument key's name in hardware-key
    // mode, else the decimal code.
    static std::string KeyName(int vk);

    bool PreTranslateMessage(plat::Msg& msg) override;
    const std::vector<int>& Pressed() const { return pressed; }
    // The lines shown now; empty while no key is held.
    std::string KeyText() const;

protected:
    bool OnInitDialog() override;
    void OnPaint(plat::Dc& dc) override;

    int largeFont = 29;
    int smallFont = 11;
    std::vector<int> pressed;

private:
    // Keys whose key-up never came (the dialog lost it) are dropped here.
    void DropReleasedKeys();
};
