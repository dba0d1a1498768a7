/*
 * Runs two message boxes that poll on a timer and end their own modal loop: one when a lookup
 * returns a non-empty name, the other when a polled time reaches zero. Both start the timer once
 * the base dialog is initialised and hand timers with another id to CMsgDlg.
 */
#include "ui/dialogs/BlockingWnd.h"

#include "core/files/Disks.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/Duration.h"

BlockingWnd::BlockingWnd(const std::string& caption, std::uint8_t extraButtons, DiscLookup lookup)
    : CMsgDlg(caption, msgbits::kOk | extraButtons, 0, k2200::texts::Messages.SafelyRemoveWarning),
      lookup_(lookup ? std::move(lookup) : DiscLookup([] { return k2200::find_instrument_disc(); })) {}

bool BlockingWnd::OnInitDialog() {
    const bool focus = CMsgDlg::OnInitDialog();
    SetTimer(kPollTimer, kPollMs);
    return focus;
}

void BlockingWnd::OnTimer(std::uintptr_t id) {
    if (id != kPollTimer) return CMsgDlg::OnTimer(id);
    if (!lookup_().empty()) EndModalLoop(msgbits::kOk);
}

namespace {

std::uint32_t checked_call(const std::function<std::uint32_t()>& f) {
    if (!f) throw std::bad_function_call();
    return f();
}

} // namespace

BlockingWndWithCountDown::BlockingWndWithCountDown(const std::string& caption,
                                                   std::function<std::uint32_t()> remainingTime)
    : CMsgDlg(caption, msgbits::kOk, 0, utils::DurationToText(checked_call(remainingTime))),
      remainingTime_(std::move(remainingTime)) {
    SetTextStyle(1);
}

bool BlockingWndWithCountDown::OnInitDialog() {
    const bool focus = CMsgDlg::OnInitDialog();
    SetTimer(kPollTimer, kPollMs);
    return focus;
}

void BlockingWndWithCountDown::OnTimer(std::uintptr_t id) {
    if (id != kPollTimer) return CMsgDlg::OnTimer(id);
    const std::uint32_t left = remainingTime_();
    // The text is set before the test for zero, so the last value shown is the one that closes the
    // box.
    UpdateText(utils::DurationToText(left));
    if (left == 0) EndModalLoop(msgbits::kOk);
}
