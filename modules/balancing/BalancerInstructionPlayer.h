#pragma once
// The instruction pictures of the current balancing step in a plane column:
// an animation from the "balancer" picture tree, chosen by the rotor picture,
// the side of view, the plane and the step. A folder that is missing plays
// the "none" folder. UI thread only.
#include <string>

#include "ui/pictures/BitmapPlayer.h"

namespace k2200 {

class BalancerSettings;

// Which pictures a player shows.
struct BalancerPictureStep {
    // The settings dialogs' overview pictures; plane and step are then unused.
    bool base = false;
    int plane = 0;
    // -1 correction run, 0 and 1 the trial runs of plane 1 and 2.
    int step = 0;
    // The initial run (before step is looked at).
    bool initial = false;
    // The animated sub-folder: "movie", or "anim" in measurement mode 2.
    bool movie = false;
};

// The folder under root (the "balancer" folder of the pictures) for the
// settings and step, before the fall-back to "none". *none (may be null) is
// set when the rotor picture has no folder of its own (the result is then
// root/none).
std::string BalancerPictureFolder(const std::string& root, const BalancerSettings& settings,
                                  const BalancerPictureStep& step, bool* none);

class BalancerInstructionPlayer : public ui::BitmapPlayer {
public:
    // One step of 100 ms, stretched so that the frames together take about
    // 14 steps; more than 14 frames keep 100 ms.
    static constexpr int kFrameIntervalMs = 100;
    static constexpr int kFrameSteps = 14;

    // root: the "balancer" picture folder (the application's when empty).
    void SetRoot(const std::string& root) { root_ = root; }
    // Looked up at each use: the application's folders may move (tests).
    std::string Root() const;

    // Loads the folder of the step at most height pixels high when it is not
    // the one loaded already; true when it has frames to play (maybe those
    // of "none").
    bool Show(int height, const BalancerSettings& settings, const BalancerPictureStep& step);
    // Plays the loaded frames when enabled; backwards selects the player's
    // second timer.
    void Start(bool backwards);

    const std::string& Folder() const { return folder_; }
    // The rotor picture has no folder of its own or nothing could be loaded.
    bool HasNoPictures() const { return noPictures_; }
    // The loaded folder is the "none" folder (its own or the fall-back).
    bool PlaysNone() const { return playsNone_; }

private:
    std::string root_;
    std::string folder_;
    bool noPictures_ = false;
    bool playsNone_ = false;
};

} // namespace k2200
