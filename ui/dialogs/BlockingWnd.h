#pragma once
// Message boxes that close themselves when something outside the user's reach
// has happened: BlockingWnd while the instrument is a USB disc of a computer
// (it closes when the instrument disc is back), BlockingWndWithCountDown while
// a remaining time polled from a callback runs out. Both answer 0x20 when they
// close themselves.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/dialogs/MsgDlg.h"

class BlockingWnd : public CMsgDlg {
public:
    static constexpr std::uintptr_t kPollTimer = 1;
    static constexpr std::uint32_t kPollMs = 1000;
    // How the disc is looked up; by default the instrument disc of the system.
    using DiscLookup = std::function<std::string()>;

    BlockingWnd(const std::string& caption, std::uint8_t extraButtons, DiscLookup lookup = {});

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t id) override;
    // It ends by itself when the disc is back.
    bool WaitsForKeyList() const override { return true; }

private:
    DiscLookup lookup_;
};

class BlockingWndWithCountDown : public CMsgDlg {
public:
    static constexpr std::uintptr_t kPollTimer = 1;
    static constexpr std::uint32_t kPollMs = 500;

    // Throws std::bad_function_call for an empty callable.
    BlockingWndWithCountDown(const std::string& caption, std::function<std::uint32_t()> remainingTime);

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t id) override;

private:
    std::function<std::uint32_t()> remainingTime_;
};
