#pragma once
// The two steps of a bump (impact) test inside an owner screen's client area.
//
// Level step: one overall peak cell per channel of the owner's bump cells
// measures free running while the user makes hits; the largest reading fixes
// the amplitude-trigger level (a percentage of it) and the channel it came
// from. Bump step: the owner shows its graphs and measures its cells
// triggered, averaged over the hits; the message line counts the hits left.
//
// The level cells' listener runs on the engine's thread while the window
// thread reads the largest value and its channel (timer, trigger set-up):
// both live under one lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/bumptest/Subscreen.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/units/Unit.h"
#include "ui/keys/Ftion.h"

class ScreenModul;
class CGraphDisplay;
class CGraphValues;
namespace k2200 {
class CellWrapper;
class DataBuffer;
class IBuffersProvider;
} // namespace k2200

class BumpTestSubscreen : public Subscreen {
public:
    // The bump-test module's own screen; any other kind is an analyser place.
    static constexpr int kModuleKind = 2;

    struct Callbacks {
        // The owner deletes its engine and graph window.
        std::function<void()> release;
        // The owner builds its graph window and starts the triggered run.
        std::function<void()> startBumpStep;
        // The owner builds its graph window only.
        std::function<void()> showBumpView;
    };

    // What the values panel shows: the largest valid level reading (weighed
    // by its sensor's sensitivity), its flags and unit.
    struct LevelStatistics {
        double largest = 0.0;
        double sensitivity = 0.0;  // of the largest reading's sensor, / 1000
        std::uint8_t statusFlags[2] = {0, 0};
        k2200::Unit unit;
        std::uint32_t combinedStatus = 0;
        // Each level cell's ICP and overload bits moved to its position among
        // the level cells (a cell's reading has them at position 0).
        std::uint32_t channelBits = 0;
        std::vector<k2200::Unit> units;
    };

    // Builds the level cells and panels (level step), then calls release. The
    // owner's engine, which may measure the level cells, ends before this
    // object goes.
    BumpTestSubscreen(ScreenModul& owner, k2200::IBuffersProvider& provider,
                      const k2200::BumpTestInRouteSettings& trigger, Callbacks callbacks, int kind);
    ~BumpTestSubscreen() override;
    BumpTestSubscreen(const BumpTestSubscreen&) = delete;
    BumpTestSubscreen& operator=(const BumpTestSubscreen&) = delete;

    bool IsLevelStep() const override;
    plat::Rect GetGraphRect() const override;
    std::string GetTitle() const override;
    std::string GetChannelLine() override;
    void UpdateKeyBar() override;
    void SetupKeys() override;
    bool EndLevelStepNoStart() override;
    void RebuildValuesPanel() override;
    void ResetLevel() override;
    void ResetLevel2() override { ResetLevel(); }
    bool IsLevelStepRunning() const override { return IsLevelStep(); }
    bool OwnsKeys() const override { return IsLevelStep(); }
    std::vector<k2200::DataBuffer*> GetLevelCells() override;
    void ConfigureTrigger() override;
    void RestartLevelIfNeeded() override;
    void UpdateMessage() override;
    void OnLevelMeasStopped() override;
    void OnTimer() override;

    // The analyser's place settings: a change forgets the largest value.
    void SetTriggerSettings(const k2200::BumpTestInRouteSettings& trigger);
    // Back to the level step whatever was measured.
    void RestartLevel();

    // ---- what the panels and the instrument are given ----
    // Largest level reading and the channel it came from, taken together
    // (the level cells' listener writes them on the engine's thread).
    struct LevelPeak {
        double largest = 0.0;
        std::uint8_t channel = 0;
    };
    LevelPeak Peak() const;
    const k2200::BumpTestInRouteSettings& TriggerSettings() const { return trigger_; }
    const LevelStatistics& Statistics() const { return stats_; }
    // A valid level: no status in common and a largest reading above 0.
    bool HasValidLevel() const;
    int Kind() const { return kind_; }
    const std::string& Message() const;
    std::vector<k2200::DataBuffer*> LevelBuffers() const;
    // The level cells' channels (0-based), in the cells' order.
    std::vector<std::uint8_t> LevelChannels() const;
    CGraphDisplay* MessagePanel() const { return message_.get(); }
    CGraphValues* ValuesPanel() const { return values_.get(); }

private:
    void BuildLevelCells();
    void OnLevelReading(const k2200::DataBuffer* buffer);
    void ClearLargest();
    void CreateLevelPanels();
    void CreateBumpPanel();
    void DeleteValuesPanel();
    void DeleteMessagePanel();
    void CreateValuesPanel();
    // The values panel's unit: the first level cell's, until a valid reading
    // gives the largest value its own.
    void TakeLevelUnit();
    void PlacePanels();
    void UpdateStatistics();
    void ShowStatistics();
    // Hits still missing among the owner's cells that the engine measures.
    int MissingHits() const;
    // mV per unit of the sensor of the level cell on that channel.
    double TriggerSensitivity(std::uint8_t channel) const;
    bool StartKey();
    bool EscKey();

    ScreenModul& owner_;
    k2200::IBuffersProvider& provider_;
    k2200::BumpTestInRouteSettings trigger_;
    Callbacks callbacks_;
    int kind_;
    std::unique_ptr<CGraphDisplay> message_;
    std::unique_ptr<CGraphValues> values_;
    LevelStatistics stats_;
    std::vector<std::unique_ptr<k2200::CellWrapper>> levelCells_;
    mutable std::mutex levelLock_;
    double largest_ = 0.0;
    std::uint8_t triggerChannel_ = 0;
    FtionBool<BumpTestSubscreen> startCmd_;
    FtionBool<BumpTestSubscreen> escCmd_;
};
