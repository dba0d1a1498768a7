#pragma once
// The stethoscope screen: the vibration signal of one AC channel in the
// headphones, or of two channels as left and right, while needle meters show
// the levels of all AC channels. Nothing is stored but the playback settings.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/stethoscope/ScreenModulListening.h"

class CGraphValues;
struct StethoscopeSettings;

class ScreenModulStethoscope : public ScreenModulListening {
public:
    static constexpr unsigned kModule = 6;

    ScreenModulStethoscope();
    ~ScreenModulStethoscope() override;

    // Edits a copy of the playback settings; true on OK. The stethoscope
    // dialog unless replaced (tests).
    using SettingsEditor = std::function<bool(StethoscopeSettings& copy)>;
    static SettingsEditor& Editor();

    void OnCreateScreen() override;
    void Close(bool programEnds) override;
    void GetTitle(std::string& out) override;
    void UpdateKeyBar() override;
    void SetupKeys() override;
    void UpdateStatusBar() override;
    void OnGlobalsChanged() override;
    // Channel 1-4 on the selected side: F10, Tab, Escape and F2.
    bool OnF10Key() override { return SelectChannel(0); }
    bool OnTabKey() override { return SelectChannel(1); }
    bool OnEscKey() override;
    bool OnF2Key() override { return SelectChannel(3); }
    // F5: the other side; F7: the playback settings.
    bool OnMenuKey1() override;
    bool OnMenuKey3() override;

    void StartMeas(bool afterDetection) override;

    // The AC channel heard on each side (one entry in mono: left, right).
    const std::vector<uint8_t>& Channels() const { return channels_; }
    unsigned Side() const { return side_; }
    CGraphValues* Panel() const { return panel_.get(); }
    // The status pane's channel text.
    std::string ChannelText() const;
    // The AC channels the screen offers (at most four).
    static unsigned AcCount();

protected:
    void TickPanel() override;
    void ClearPanel() override;
    void PlaceWork() override;

private:
    bool SelectChannel(unsigned channel);
    void Channel1() { SelectChannel(0); }
    void Channel2() { SelectChannel(1); }
    void Channel3() { SelectChannel(2); }
    void Channel4() { SelectChannel(3); }
    void NextSide() { OnMenuKey1(); }
    void Settings() { OnMenuKey3(); }
    // Two entries 0, 1 in stereo, else one entry 0.
    void ResetChannels();
    // Wraps the side into the list and titles the panel by it.
    void UpdateSideTitle();

    std::vector<uint8_t> channels_;
    unsigned side_ = 0;
    std::unique_ptr<CGraphValues> panel_;
    std::array<FtionVoid<ScreenModulStethoscope>, 4> channelCmds_;
    FtionVoid<ScreenModulStethoscope> sideCmd_;
    FtionVoid<ScreenModulStethoscope> settingsCmd_;
};

void RegisterStethoscopeScreens();
