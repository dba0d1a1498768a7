#pragma once
// What a service test screen needs from the module that shows it: the window
// it lives in, the soft buttons, the prompts, the engine and its status
// display, the channel resets and board writes. The tests module implements
// it; tests use a fake that records what the screens asked for.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Geometry.h"

namespace plat {
class Window;
}
namespace SignalAnalysis {
class MeasEngine;
}
class BtnPanel;
class InstrumentStatus;

namespace calibration {

// The questions and messages of the service screens. Every message is the
// caption of an instrument message box (the text below it may be empty).
class TestPrompts {
public:
    virtual ~TestPrompts() = default;
    // One confirm button.
    virtual void Message(const std::string& caption) = 0;
    virtual void Lines(const std::string& caption, const std::vector<std::string>& lines) = 0;
    // True for Yes.
    virtual bool YesNo(const std::string& caption, const std::string& text) = 0;
    // True for OK.
    virtual bool OkCancel(const std::string& caption) = 0;
    // The number editor (commas become points); true on OK with the text.
    virtual bool EditNumber(const std::string& title, std::string& text, int maxLength) = 0;
    // A notification window shown until EndNotice.
    virtual void BeginNotice(const std::string& text) = 0;
    virtual void EndNotice() = 0;
};

// The prompts as the instrument's dialogs (message boxes, the text editor,
// the notification window).
class DialogTestPrompts : public TestPrompts {
public:
    DialogTestPrompts();
    ~DialogTestPrompts() override;
    void Message(const std::string& caption) override;
    void Lines(const std::string& caption, const std::vector<std::string>& lines) override;
    bool YesNo(const std::string& caption, const std::string& text) override;
    bool OkCancel(const std::string& caption) override;
    bool EditNumber(const std::string& title, std::string& text, int maxLength) override;
    void BeginNotice(const std::string& text) override;
    void EndNotice() override;

private:
    struct Notice;
    std::unique_ptr<Notice> notice_;
};

class TestScreenHost {
public:
    virtual ~TestScreenHost() = default;

    // ---- the window and its parts ----
    virtual plat::Window& HostWindow() = 0;
    // The module's client rectangle below its top bar.
    virtual plat::Rect WorkRect() const = 0;
    // The module's soft buttons (the screen set).
    virtual BtnPanel& Buttons() = 0;
    virtual TestPrompts& Prompts() = 0;
    // The board's fourth DC input carries the internal temperature and
    // battery readings (the instrument's flag unless the host says otherwise).
    virtual bool InternalMonitor() const;
    // The main window's two info texts; Hide hides both.
    virtual void ShowInfoTexts(const std::string& text1, const std::string& text2) = 0;
    virtual void HideInfoTexts() = 0;

    // ---- channels and boards ----
    // Default sensors into every AC channel and default settings into every
    // DC channel, in the settings store and the instrument.
    virtual void ResetChannels() = 0;
    // Writes changed channel settings to every measurement board.
    virtual void SetBoardChannels() = 0;

    // ---- the measurement engine ----
    virtual std::unique_ptr<SignalAnalysis::MeasEngine> NewEngine() = 0;
    // The engine status display in the module's status bar.
    virtual void OpenEngineStatus(const std::vector<std::shared_ptr<InstrumentStatus>>& statuses,
                                  bool ignoreIcpErrors) = 0;
    virtual void CloseEngineStatus() = 0;

    // ---- the module's own parts the screen set drives ----
    virtual void SetStatusTexts(const std::string& position, const std::string& title) = 0;
    // The buttons were filled: show them.
    virtual void ApplyButtons() = 0;
    virtual void StartTimer(uint32_t ms) = 0;
    virtual void StopTimer() = 0;
};

} // namespace calibration
