#pragma once
// The tests module's sequence of service test screens: it builds them in
// their fixed order, shows one at a time, owns the module's buttons (PREV,
// NEXT, Main Screen, start/stop), routes keys and the 125 ms timer to the
// shown screen and writes the status line. The module screen forwards its
// keys, timer and settings resets here.
#include <memory>
#include <string>
#include <vector>

namespace calibration {

class TestScreen;
class TestScreenHost;

class TestScreenSet {
public:
    static constexpr uint32_t kTimerMs = 125;
    // The module's own buttons.
    static constexpr int kPrevButton = 5, kNextButton = 6, kMainButton = 9, kStartButton = 12;

    explicit TestScreenSet(TestScreenHost& host);
    // The channel resets and the board write, then every screen goes.
    ~TestScreenSet();
    TestScreenSet(const TestScreenSet&) = delete;
    TestScreenSet& operator=(const TestScreenSet&) = delete;

    // The instrument's screens in their order (temperature/battery, strobe,
    // ICP, AC, DC, battery calibration; the first two and the last only with
    // the internal monitor), the first shown.
    void Build();
    // A screen appended (its window is created); the first shown when it is
    // the first.
    void Add(std::unique_ptr<TestScreen> screen);

    size_t Count() const { return screens_.size(); }
    int CurrentIndex() const { return current_; }
    TestScreen* Shown() const;
    TestScreen* At(size_t i) const { return screens_[i].get(); }

    // Shows screen n (ignored out of range) from default channels.
    void Select(int n);
    // Fills the module's buttons, then the shown screen's; shows them.
    void SetupKeys();
    // A key of the module: true when it was taken.
    bool OnKey(int vk);
    void OnEnter();
    // The module's timer.
    void OnTick();
    bool IsRunning() const;
    // The module has reset the instrument's active measurement settings.
    void OnMeasSettingsReset();
    // "Test %d / %d" and the shown screen's title.
    void UpdateStatus();

private:
    void ResetChannels();
    void OnRunEnded();

    TestScreenHost& host_;
    std::vector<std::unique_ptr<TestScreen>> screens_;
    int current_ = -1;
    bool timerOn_ = false;
};

} // namespace calibration
