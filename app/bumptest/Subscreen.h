#pragma once
// An object that a module screen owns to run a two-step measurement inside
// its own client area (the bump test: a free-running level step that fixes
// the trigger, then the triggered step). The owner reaches it only through
// these operations; the owner keeps its engine, graphs and keys.
#include <string>
#include <vector>

#include "platform/gui/Geometry.h"

class Screen;
namespace k2200 {
class DataBuffer;
}

// The framework's own sub-states (the open menu or a list) fill the screen's
// soft buttons; true when one did.
bool SetupFrameworkSoftKeys(Screen& screen);

class Subscreen {
public:
    virtual ~Subscreen() = default;

    virtual bool IsLevelStep() const = 0;
    // The owner's client area below the subscreen's message line.
    virtual plat::Rect GetGraphRect() const = 0;
    virtual std::string GetTitle() const = 0;
    // "AC" and the channel numbers; refreshes the message first.
    virtual std::string GetChannelLine() = 0;
    // The owner's instrument keys (level step).
    virtual void UpdateKeyBar() = 0;
    // The owner's soft buttons (level step).
    virtual void SetupKeys() = 0;
    // Leaves the level step without a run (the owner shows its graphs); false
    // when not in the level step.
    virtual bool EndLevelStepNoStart() = 0;
    virtual void RebuildValuesPanel() = 0;
    // Forget the largest level (sensors or channels changed).
    virtual void ResetLevel() = 0;
    virtual void ResetLevel2() = 0;
    virtual bool IsLevelStepRunning() const = 0;
    // The subscreen fills the owner's keys.
    virtual bool OwnsKeys() const = 0;
    // The measurements of the level step (empty outside it); a new level run
    // starts from no largest value.
    virtual std::vector<k2200::DataBuffer*> GetLevelCells() = 0;
    // The instrument's trigger for the coming run (free run in the level
    // step, the amplitude trigger from the level in the triggered step).
    virtual void ConfigureTrigger() = 0;
    // Back to the level step unless a valid level is known or the level step
    // is shown.
    virtual void RestartLevelIfNeeded() = 0;
    virtual void UpdateMessage() = 0;
    // The owner's run ended while in the level step.
    virtual void OnLevelMeasStopped() = 0;
    // The owner's measurement timer.
    virtual void OnTimer() = 0;
};
