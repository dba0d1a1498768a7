/*
 * Shows the state of each running device by turning its status record into a corner window, plus
 * notifications and one status bar line. The screen's timer drives OnTimer, which takes each
 * non-null record through StepDevice, stacks the windows that have something to say, checks the
 * free disk space and then handles the ICP notification and the multiplexer window. StepDevice
 * works under the record's lock and only marks a window visible; placing it is left to Layout once
 * all devices are through. A need to stop is left in stopRequested and diskFull for the screen to
 * read. Finish ends the display and turns errors still held in the records into messages.
 */
#include "engine/status/MeasEngineGuiUtils.h"
#include "core/policy/EngineBuildPolicy.h"

#include <algorithm>
#include <cfloat>

#include "core/params/ValueTexts.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/sensors/Sensor.h"
#include "core/text/Format.h"
#include "core/texts/CommonSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "engine/status/EngineTexts.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/instrument/UnitNames.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/power/SystemPowerManagement.h"

namespace {

using Notification = EngineStatusView::Notification;

// The records' times count in units of 100 ns. Whole-number division drops the fraction, so
// 25000000 ticks show as 2 seconds.
constexpr int64_t kTicksPerSecond = 10000000;

// The pointer is a local static, so it exists from the first call on, whatever the start-up order
// of other globals. It is null until Create and again after Destroy.
std::unique_ptr<MeasEngineGuiUtils>& instance() {
    static std::unique_ptr<MeasEngineGuiUtils> global;
    return global;
}

engine_texts::EngineTexts& T() { return engine_texts::texts(); }

// Runs the status's step under its own lock.
class StatusLock {
public:
    // Taking the lock here and releasing it in the destructor covers early returns too, such as
    // StepDevice leaving when nothing has changed. Only a reference is kept, so the record must
    // outlive the guard.
    explicit StatusLock(InstrumentStatus& status) : status_(status) { status_.Lock(); }
    ~StatusLock() { status_.Unlock(); }
    StatusLock(const StatusLock&) = delete;
    StatusLock& operator=(const StatusLock&) = delete;

private:
    InstrumentStatus& status_;
};

} // namespace

// Each member looks its value up when it is called, not when the environment is built, so a
// setting changed during a run counts from the next tick on.
StatusDisplayEnv StatusDisplayEnv::Default() {
    StatusDisplayEnv env;
    env.freeSpace = [](const std::string& folder, uint64_t& freeBytes) {
        uint64_t totalBytes = 0;
        const auto& query = Instrument::Global().freeSpace;
        // Without an installed query this is false, which OnTimer treats as 0 bytes free and
        // therefore as a reason to stop.
        return query && query(folder, freeBytes, totalBytes);
    };
    env.workDir = [] { return AppPaths::WorkDir(); };
    env.multiplexed = [] { return Instrument::Global().multiplexed.load(); };
    env.multiplexerRetry = [] { return Instrument::Global().muxSwitching.load(); };
    env.sequenceExists = [] { return false; };
    env.stopIfIcpError = [] {
        // The engine goes on measuring: the ICP state only reaches the card block.
        const k2200::EngineBuildPolicy* policy = k2200::engine_build_policy();
        // Both must agree before an ICP error stops the run. With no policy the setting alone
        // decides; a policy with stopOnIcpError off overrules the setting, and StepDevice then
        // asks for the notification instead.
        return (!policy || policy->stopOnIcpError) && InstrumentGlobals::Global().stopIfIcpError;
    };
    env.speedText = [](double hz, double unset) {
        // The comparison is exact, so callers must pass the very value the record uses for "not
        // set": -1, 0 or FLT_MAX here. A set value is scaled to the chosen unit; with a factor of
        // 60, 25 Hz becomes 1500.
        if (hz == unset) return std::string("-");
        return k2200::FloatToText(static_cast<float>(hz * GetUnitNames()->GetSpeedUnitFactor()));
    };
    env.speedUnitName = [] { return GetUnitNames()->GetSpeedUnitName(); };
    env.noTitle = [](const InstrumentStatus&) { return false; };
    return env;
}

MeasEngineGuiUtils& MeasEngineGuiUtils::Create(EngineStatusView& view, Statuses statuses, bool showDiskSpace,
                                               bool continualSaving, StatusDisplayEnv env) {
    // The old instance must be gone before the new one is built. A plain assignment would run the
    // old destructor last, and that would destroy the new instance's windows, which carry the same
    // indices, and let the display switch off again.
    instance().reset();
    instance() = std::make_unique<MeasEngineGuiUtils>(Key(), view, std::move(statuses), showDiskSpace,
                                                      continualSaving, std::move(env));
    return *instance();
}

void MeasEngineGuiUtils::Destroy() { instance().reset(); }

MeasEngineGuiUtils* MeasEngineGuiUtils::Get() { return instance().get(); }

// Also used by the constructor with 100, the longest percentage expected, to find the window
// width.
std::string MeasEngineGuiUtils::BatteryText(int32_t percent) {
    return k2200::format("%s %d%%", T().Battery.GetChars(), percent);
}

MeasEngineGuiUtils::MeasEngineGuiUtils(Key, EngineStatusView& view, Statuses statuses, bool showDiskSpace,
                                       bool continualSaving, StatusDisplayEnv env)
    : view_(view), env_(std::move(env)), showDiskSpace_(showDiskSpace), continualSaving_(continualSaving),
      statuses_(std::move(statuses)) {
    // A caller may fill in only the members it cares about. The empty ones are replaced here
    // because calling an empty std::function throws.
    const StatusDisplayEnv defaults = StatusDisplayEnv::Default();
    if (!env_.freeSpace) env_.freeSpace = defaults.freeSpace;
    if (!env_.workDir) env_.workDir = defaults.workDir;
    if (!env_.multiplexed) env_.multiplexed = defaults.multiplexed;
    if (!env_.multiplexerRetry) env_.multiplexerRetry = defaults.multiplexerRetry;
    if (!env_.sequenceExists) env_.sequenceExists = defaults.sequenceExists;
    if (!env_.stopIfIcpError) env_.stopIfIcpError = defaults.stopIfIcpError;
    if (!env_.speedText) env_.speedText = defaults.speedText;
    if (!env_.speedUnitName) env_.speedUnitName = defaults.speedUnitName;
    if (!env_.noTitle) env_.noTitle = defaults.noTitle;

    // Paired with AllowDisplayOff in the destructor, so the display stays on for exactly as long
    // as the instance lives.
    utils::GetPowerManagement().KeepDisplayOn();

    infoHeight_ = 3 * view_.LineHeight();
    std::vector<std::string> lines = {T().Init.Get()};
    // Codes 0 to 20 produce every text ErrorCodeToText has, since 20 stands for all higher ones.
    for (int32_t code = 0; code <= 20; ++code) lines.push_back(engine_texts::ErrorCodeToText(code));
    lines.push_back(BatteryText(100));
    for (const k2200::TrText* t :
         {&T().NegativeAveragingInitialization, &T().WaitingRunupSpeed, &T().WaitingRetrig, &T().WaitingSpeedRetrig,
          &T().WaitingTimeRetrig, &T().WaitingTimeOrSpeedRetrig, &T().WaitingManualRetrig, &T().WaitingTrig,
          &T().WaitingExternalTrig, &T().WaitingAmplitudeTrig, &T().WaitingManualTrig, &T().WaitingTachoTrig,
          &T().WaitingSpeed, &T().WifiNotFound, &T().HotspotNotCreated, &T().DeviceNotFound, &T().Disconnected})
        lines.push_back(t->Get());
    // This text is measured with the title width, unlike the others, and serves as the starting
    // value for the maximum.
    int width = view_.TitleWidth(T().DontHit.Get());
    for (const std::string& line : lines) width = std::max(width, view_.LineWidth(line));
    // One title line height is added as margin and the result is capped at the view's limit. The
    // width is settled once, so windows keep their size when the message changes.
    infoWidth_ = std::min(width + view_.TitleLineHeight(), view_.MaxWindowWidth());

    const StatusRect area = view_.ScreenArea();
    const StatusRect rect{area.right - infoWidth_, area.bottom - infoHeight_, area.right, area.bottom};
    // One entry per status, null ones included, so that an index means the same device in
    // statuses_, visible_ and the view. All start hidden until a step has something to show.
    visible_.assign(statuses_.size(), 0);
    for (size_t i = 0; i < statuses_.size(); ++i) {
        const InstrumentStatus* status = statuses_[i].get();
        // A null status still gets its window, without a title, to keep the indices aligned. The
        // request for no title counts only when the set has a single device.
        const bool untitled = !status || (statuses_.size() == 1 && env_.noTitle(*status));
        view_.CreateInfo(static_cast<int>(i), rect, untitled ? std::string() : status->GetName());
    }
}

// Works with or without an earlier Finish, because the three Close calls do nothing when their
// window is not open. The view is still used here, so it has to be alive.
MeasEngineGuiUtils::~MeasEngineGuiUtils() {
    CloseProgress();
    CloseText();
    CloseIcp();
    for (size_t i = 0; i < statuses_.size(); ++i) view_.DestroyInfo(static_cast<int>(i));
    if (multiplexerOpen_) view_.DestroyInfo(EngineStatusView::kMultiplexerWindow);
    if (view_.HasStatusBar()) view_.SetStatusLine("");
    utils::GetPowerManagement().AllowDisplayOff();
}

void MeasEngineGuiUtils::StartTimer(bool fast) { view_.SetTimer(fast ? kTimerFastMs : kTimerMs); }

// Fills triggerLine_ and triggerDetail_, which StepDevice then keeps using: it calls this only
// while triggerLine_ is empty. Without a trigger record the general waiting text stays.
void MeasEngineGuiUtils::TriggerTexts(InstrumentStatus& status) {
    triggerLine_ = T().WaitingTrig.Get();
    triggerDetail_.clear();
    const k2200::PlaceOptions* record = status.GetTrigger();
    if (!record) return;
    k2200::PlaceOptions o = *record;
    // By the trigger source ("trig"); "TrigMode" is the run mode.
    switch (meas_settings::Trig(o)) {
    case 1:
        triggerLine_ = T().WaitingExternalTrig.Get();
        break;
    case 2:
    case 5:
        triggerLine_ = T().WaitingManualTrig.Get();
        triggerDetail_ = T().PressEnterForTrig.Get();
        break;
    case 3: {
        triggerLine_ = T().WaitingAmplitudeTrig.Get();
        const k2200::Sensor* sensor = status.GetTriggerSensor();
        const std::string unit = sensor ? engine_texts::FormatUnit(sensor->GetUnit()) : std::string("-");
        // The channel counts from 0 in the record and from 1 on the screen: a threshold in g on
        // channel 0 ends in "g / AC 1". Without a trigger sensor the unit is "-".
        triggerDetail_ = k2200::format("%s %s / %s %d", k2200::FloatToText(meas_settings::ThresholdLevel(o)).c_str(),
                                       unit.c_str(), T().Ac.GetChars(),
                                       static_cast<int>(meas_settings::ThresholdChannel(o)) + 1);
        break;
    }
    case 4:
        triggerLine_ = T().WaitingTachoTrig.Get();
        break;
    // Other sources keep the general text set at the top.
    default:
        break;
    }
}

// Unlike the trigger texts these are built anew at each changed step, because the elapsed time in
// them moves on.
void MeasEngineGuiUtils::RetrigTexts(InstrumentStatus& status) {
    const int32_t* kind = status.GetRetrigger();
    const k2200::PlaceOptions* record = status.GetTrigger();
    retrigLine_ = T().WaitingRetrig.Get();
    retrigDetail_.clear();
    if (!kind) return;
    // Empty options stand in for a missing record so that the values below can be formed at all;
    // the cases that would show them test the record first.
    k2200::PlaceOptions o = record ? *record : k2200::PlaceOptions();
    // The retrigger interval and speed step are the record's run-up time and speed.
    const std::string time = k2200::format("%lld", static_cast<long long>(status.GetRetriggerTime() / kTicksPerSecond));
    const std::string interval = k2200::FloatToText(meas_settings::RunupTime(o));
    const std::string speed = env_.speedText(meas_settings::RunupSpeed(o), -1.0);
    const std::string unit = env_.speedUnitName();
    switch (*kind) {
    case 3:
        retrigLine_ = T().WaitingTimeRetrig.Get();
        // Elapsed time against the interval: 35000000 ticks and an interval shown as "10" give "3
        // s / 10 s".
        if (record) retrigDetail_ = k2200::format("%s s / %s s", time.c_str(), interval.c_str());
        break;
    case 4:
        retrigLine_ = T().WaitingSpeedRetrig.Get();
        if (record) retrigDetail_ = k2200::format("%s %s", speed.c_str(), unit.c_str());
        break;
    case 5:
        retrigLine_ = T().WaitingManualRetrig.Get();
        retrigDetail_ = T().PressEnterForRetrig.Get();
        break;
    case 7:
        retrigLine_ = T().WaitingTimeOrSpeedRetrig.Get();
        if (record)
            retrigDetail_ = k2200::format("%s s / %s s %s %s %s", time.c_str(), interval.c_str(),
                                          k2200::texts::Common.Or.c_str(), speed.c_str(), unit.c_str());
        break;
    // Other kinds keep the general retrigger text.
    default:
        break;
    }
}

// The reference parameters gather results over all devices of one tick, so OnTimer sets their
// starting values and this step only worsens or replaces them. The record stays locked until the
// return, which keeps the texts, progress and error flags of one step consistent.
bool MeasEngineGuiUtils::StepDevice(size_t i, bool& realTime, int32_t& readings, bool& reading,
                                    uint32_t& smallestPercent) {
    InstrumentStatus& status = *statuses_[i];
    const int index = static_cast<int>(i);
    StatusLock lock(status);
    const bool changed = status.TakeChanged();
    // Taken before the test for changes, since the status bar line is rebuilt on every tick. With
    // several active devices the last one's count is shown.
    if (status.IsActive()) readings = status.GetReadingsCount();
    const StatusBlock block = status.GetBlock();
    // One device outside real time is enough to mark the whole set. The timer is slowed only once;
    // setting it on each tick would start its period again and again.
    if (block.nonRealTime) {
        realTime = false;
        if (!timerSlowed_) {
            timerSlowed_ = true;
            view_.SetTimer(kTimerSlowMs);
        }
    }
    // Without a change the window keeps its text and its entry in visible_ from the last changed
    // step.
    if (!changed) return false;

    std::string line1, line2, line3;
    bool show = false;
    int32_t phase = 0;
    uint32_t left = 0, total = 0;
    int64_t settling = 0;
    status.GetState(phase, left, total, settling);
    // Stands apart from the chain below, so this first line can appear together with a second one,
    // for example an error text.
    if (phase == InstrumentStatus::kFinishingAveraging) {
        line1 = T().FinishingAveraging.Get();
        show = true;
    }
    // The chain below is ordered by importance and the first match wins: stopping, then an error
    // code, then the set-up phases, the waits and last the battery level.
    const bool multiplexedStop = phase == InstrumentStatus::kStopping && env_.multiplexed();
    bool batteryShown = false;
    if (multiplexedStop) {
        // Nothing is shown for a stopping device of a multiplexed set.
    } else if (phase == InstrumentStatus::kStopping) {
        line2 = T().Stopping.Get();
        show = true;
    } else if (const int32_t e = status.GetErrorCode(); e != 0) {
        line2 = engine_texts::ErrorCodeToText(e);
        show = true;
    } else if (phase == InstrumentStatus::kSetup) {
        line2 = T().Init.Get();
        show = true;
    } else if (phase == InstrumentStatus::kInitialising) {
        line2 = T().Init.Get();
        // The remaining settling time in whole seconds: 47000000 ticks show as "4s".
        line3 = k2200::format("%llds", static_cast<long long>(settling / kTicksPerSecond));
        show = true;
    } else if (phase == InstrumentStatus::kWaitingForSpeed) {
        line2 = T().Init.Get();
        line3 = T().WaitingSpeed.Get();
        show = true;
    } else if (phase >= 7 && phase <= 12) {
        // The table follows the phase numbers from 7 to 12, so its order must not change: phase 9
        // takes entry 2, "Wifi driver not found".
        const k2200::TrText* wireless[] = {&T().WifiNotFound,      &T().WifiNotAvailable, &T().DriverNotFound,
                                           &T().HotspotNotCreated, &T().DeviceNotFound,   &T().Disconnected};
        line2 = wireless[phase - 7]->Get();
        show = true;
    } else if (status.IsNegativeAveraging()) {
        line2 = T().NegativeAveragingInitialization.Get();
        line3 = T().DontHit.Get();
        show = true;
    } else if (status.IsWaitingForRunupSpeed()) {
        line2 = T().WaitingRunupSpeed.Get();
        k2200::PlaceOptions o = status.GetTrigger() ? *status.GetTrigger() : k2200::PlaceOptions();
        // An unset limit shows as "-". Unset is 0 for the lower limit and FLT_MAX for the upper
        // one, so a range with only an upper limit begins with "<-;".
        line3 = k2200::format("<%s;%s> %s", env_.speedText(meas_settings::RunupMinSpeed(o), 0.0).c_str(),
                              env_.speedText(meas_settings::RunupMaxSpeed(o), FLT_MAX).c_str(),
                              env_.speedUnitName().c_str());
        show = true;
    } else if (status.IsWaitingForRetrigger()) {
        RetrigTexts(status);
        line2 = retrigLine_;
        line3 = retrigDetail_;
        show = true;
    } else if (block.flags & StatusBlock::kWaitingForTrigger) {
        if (triggerLine_.empty()) TriggerTexts(status);
        line2 = triggerLine_;
        line3 = triggerDetail_;
        show = true;
    } else if (const int32_t p = status.GetBatteryLevel(); p >= 0) {
        // Reached only when the device has nothing more urgent to say. A negative level means none
        // is waiting; the level is set back to -1 below, so each one is shown once.
        line2 = BatteryText(p);
        show = true;
        batteryShown = true;
        // The reader takes the level back; that is no change of the device's.
        status.SetBatteryLevel(-1);
        status.TakeChanged();
    }
    // All three lines are written even when empty, which removes the text of a state that has
    // ended.
    view_.SetInfoLines(index, line1, line2, line3);
    visible_[i] = show ? 1 : 0;
    // Only the battery text times out; the view then calls HideInfo. The other texts stay until
    // the state changes.
    if (batteryShown) view_.SetInfoTimeout(index, kBatteryShownMs);

    if (!multiplexedStop && phase == InstrumentStatus::kReadingBuffer) {
        uint32_t percent = 100;
        // With nothing to read the device counts as done, at 100, and the division by zero is
        // avoided. With 250 of 1000 left the result is 75.
        if (total != 0) {
            const double p = 100.0 - static_cast<double>(left) * 100.0 / static_cast<double>(total);
            // If more is left than the total, the value is negative, and converting that to an
            // unsigned number is undefined; 1200 left of 1000 gives -20 and is shown as 0.
            percent = p <= 0.0 ? 0u : static_cast<uint32_t>(p);
        }
        // The first reading device sets the value and later ones can only lower it, so the slowest
        // one counts. Taking the minimum at once would always give the starting 0.
        smallestPercent = reading ? std::min(smallestPercent, percent) : percent;
        reading = true;
    }
    // With stopping enabled the error asks the screen to stop. Otherwise a notification is
    // requested, but not again once the user has closed one.
    if (status.AnyIcpError() && !ignoreIcpErrors) {
        if (env_.stopIfIcpError())
            stopRequested = true;
        else if (!icpNotificationClosed_)
            icpNotificationPending_ = true;
    }
    return true;
}

void MeasEngineGuiUtils::OnTimer() {
    bool realTime = true;
    bool anyChanged = false;
    bool reading = false;
    uint32_t smallest = 0;
    int32_t readings = 0;
    for (size_t i = 0; i < statuses_.size(); ++i) {
        // Null entries are passed over, yet i still counts them, so the window indices hold.
        if (!statuses_[i]) continue;
        if (StepDevice(i, realTime, readings, reading, smallest)) anyChanged = true;
    }

    int stackTop = 0;
    if (anyChanged) {
        if (reading) {
            // The shown progress never goes back: after 40, a tick with 35 stays at 40.
            maxProgress_ = std::max(maxProgress_, smallest);
            if (!progressOpen_) {
                view_.OpenNotification(Notification::Progress, T().ReadingFromInput.Get(), true);
                progressOpen_ = true;
            }
            view_.SetNotificationProgress(Notification::Progress, maxProgress_);
        } else {
            CloseProgress();
        }
        // Read only after the progress window has been opened or closed, because an open one
        // carries the stack on its top edge.
        stackTop = LayoutBottom();
        Layout(stackTop);
    } else {
        // The stack as it stands, for the multiplexer window.
        stackTop = LayoutBottom();
        // Repeats Layout's arithmetic without moving a window: from a bottom of 1000, two visible
        // windows of height 60 give 880.
        for (uint8_t v : visible_)
            if (v) stackTop -= infoHeight_;
    }

    std::string space;
    if (showDiskSpace_) {
        uint64_t bytes = 0;
        // A failed query counts as a full disk.
        if (!env_.freeSpace(env_.workDir(), bytes)) bytes = 0;
        const double gib = static_cast<double>(bytes) / 1073741824.0;
        // The limit lies just under 1 GiB, so the smallest value ever shown rounds to "1.0GB".
        // Anything less stops the run, and diskFull lets Finish say why.
        if (gib < kMinFreeGiB) {
            stopRequested = true;
            diskFull = true;
        } else {
            space = k2200::format("%.1fGB", gib);
        }
    }

    if (view_.HasStatusBar()) {
        const char* rt = realTime ? "RT" : "nonRT";
        std::string line;
        if (showDiskSpace_ && continualSaving_)
            line = k2200::format("%s;%s;%d;%s", T().ContinualSaving.GetChars(), rt, readings, space.c_str());
        else if (showDiskSpace_)
            line = k2200::format("%s;%s;%s", T().Measuring.GetChars(), rt, space.c_str());
        else
            line = k2200::format("%s;%s", T().Measuring.GetChars(), rt);
        view_.SetStatusLine(line);
    }

    // While a text notification is open the request stays pending and is tried again on later
    // ticks, so the two are never open together.
    if (icpNotificationPending_ && !icpOpen_ && !textOpen_) {
        view_.OpenNotification(Notification::Icp, k2200::texts::Error.Icp, false);
        icpOpen_ = true;
        RefreshKeys();
    }

    if (env_.multiplexerRetry()) {
        const StatusRect area = view_.ScreenArea();
        if (!multiplexerOpen_) {
            view_.CreateInfo(EngineStatusView::kMultiplexerWindow,
                             {area.right - infoWidth_, area.bottom - infoHeight_, area.right, area.bottom}, "");
            view_.SetInfoLines(EngineStatusView::kMultiplexerWindow, "", "Opening mpx", "");
            multiplexerOpen_ = true;
        }
        // Placed again on every tick, since the stack beneath it may have grown or shrunk.
        view_.PlaceInfo(EngineStatusView::kMultiplexerWindow, area.right, stackTop);
    } else if (multiplexerOpen_) {
        view_.DestroyInfo(EngineStatusView::kMultiplexerWindow);
        multiplexerOpen_ = false;
    }
}

int MeasEngineGuiUtils::LayoutBottom() const {
    return progressOpen_ ? view_.NotificationTop(Notification::Progress) : view_.ScreenArea().bottom;
}

// Runs from the last device to the first, so the first ends up topmost. y comes back as the top
// edge of the stack, where OnTimer puts the multiplexer window. Counting down inside the test also
// handles an empty list with the unsigned index.
void MeasEngineGuiUtils::Layout(int& y) {
    const int right = view_.ScreenArea().right;
    for (size_t i = statuses_.size(); i-- > 0;) {
        if (visible_[i]) {
            view_.PlaceInfo(static_cast<int>(i), right, y);
            y -= infoHeight_;
        } else {
            view_.HideInfo(static_cast<int>(i));
        }
    }
}

void MeasEngineGuiUtils::HideInfo(int index) {
    // The index comes from the view, so one outside the device list is ignored.
    if (index < 0 || static_cast<size_t>(index) >= visible_.size()) return;
    visible_[static_cast<size_t>(index)] = 0;
    int y = view_.ScreenArea().bottom;
    Layout(y);
}

// no program calls this: a text notice during a run, for the screens' key handling; no
// screen names a notice of its own
void MeasEngineGuiUtils::ShowNotification(const std::string& text) {
    // The text is dropped, not queued, while another notification is open.
    if (textOpen_ || icpOpen_) return;
    view_.OpenNotification(Notification::Text, text, false);
    textOpen_ = true;
    RefreshKeys();
}

// Sets the closed mark as well, so that an ICP error that persists does not bring the notification
// back in the next step.
void MeasEngineGuiUtils::CloseIcp() {
    if (!icpOpen_) return;
    view_.CloseNotification(Notification::Icp);
    icpOpen_ = false;
    icpNotificationPending_ = false;
    icpNotificationClosed_ = true;
}

void MeasEngineGuiUtils::CloseText() {
    if (!textOpen_) return;
    view_.CloseNotification(Notification::Text);
    textOpen_ = false;
}

// maxProgress_ is kept, so a window opened again later carries on from the highest value so far.
void MeasEngineGuiUtils::CloseProgress() {
    if (!progressOpen_) return;
    view_.CloseNotification(Notification::Progress);
    progressOpen_ = false;
}

void MeasEngineGuiUtils::CloseNotifications() {
    CloseIcp();
    CloseText();
}

void MeasEngineGuiUtils::RefreshKeys() {
    if (view_.HasHardwareKeys())
        view_.NotifyKeysChanged();
    else
        view_.SetStopButtons(T().Continue.Get(), T().StopMeas.Get());
}

bool MeasEngineGuiUtils::Finish() {
    // The timer goes first, so that no further tick opens windows again while the messages below
    // are on the screen.
    view_.KillTimer();
    CloseProgress();
    CloseNotifications();
    for (size_t i = 0; i < statuses_.size(); ++i) view_.HideInfo(static_cast<int>(i));
    if (view_.HasStatusBar()) view_.SetStatusLine("");
    view_.UpdateMainWindow();

    bool result = false;
    if (diskFull) view_.ShowMessage(k2200::texts::Error.NoSpace);
    bool endOfRecord = false, writeError = false, icp = false;
    // The flags are gathered over all devices before anything is shown. Each message then appears
    // once however many devices report it, and no record is locked while the user reads it.
    for (const auto& status : statuses_) {
        if (!status) continue;
        StatusLock lock(*status);
        endOfRecord = endOfRecord || status->IsEndOfData();
        writeError = writeError || status->IsStoreFailed();
        icp = icp || (status->AnyIcpError() && !ignoreIcpErrors);
    }
    if (endOfRecord && !env_.sequenceExists()) {
        view_.ShowMessage(k2200::texts::Error.EndOfRec);
        result = true;
    }
    if (writeError) {
        view_.ShowMessage(k2200::InterfaceErrorToText(24));
        result = true;
    }
    for (size_t i = 0; i < statuses_.size(); ++i) {
        if (!statuses_[i]) continue;
        int32_t code = 0;
        bool report = false;
        {
            // The inner block releases the record before ShowMessage, so the device's thread does
            // not wait for the user.
            StatusLock lock(*statuses_[i]);
            code = statuses_[i]->GetErrorCode();
            report = statuses_[i]->GetErrorFlag();
        }
        // A code without the report flag is passed over and does not affect the result.
        if (code == 0 || !report) continue;
        result = true;
        const std::string text =
            code == 19 ? k2200::texts::Messages.MemNotAvail : engine_texts::ErrorCodeToText(code);
        // Names the device by its position in the list: code 4 on the second device gives "B:
        // Setup Error".
        view_.ShowMessage(engine_texts::DeviceLetter(static_cast<uint32_t>(i)) + ": " + text);
    }
    // Reported here only where the error is a reason to stop; with stopping off, it is left to the
    // notification during the run.
    if (icp && env_.stopIfIcpError()) {
        view_.ShowMessage(k2200::texts::Error.Icp);
        result = true;
    }
    return result;
}
