#include "engine/usb/UsbManager.h"

#include "core/text/Format.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/UserPrompt.h"

UsbManager& UsbManager::Global() {
    static UsbManager instance;
    return instance;
}

void ShowValueCheckError(const std::string& name, const std::string& message) {
    const std::string text = name.empty() ? message : k2200::format("%s: %s", name.c_str(), message.c_str());
    utils::GetUserPrompt().ShowMessage(k2200::texts::Messages.Error, text);
}
