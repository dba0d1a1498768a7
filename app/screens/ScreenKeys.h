#pragma once
// What the hardware-key layers of a measuring screen ask of its graph window,
// its graphs and its record preview: each query as an enabled flag, each
// command as the key command that runs it. The graph windows implement these;
// the layouts in ScreenKeys.cpp keep nothing between rebuilds.
class Ftion;

namespace screens {

// A command and whether it can run now.
struct KeyCmd {
    Ftion* command = nullptr;
    bool enabled = false;
};
// The two directions of a key pair (left/right or up/down).
struct KeyPairCmds {
    KeyCmd first;
    KeyCmd second;
};

class GraphKeys {
public:
    virtual ~GraphKeys() = default;
    virtual bool CanZoom() const = 0;
    // Controls, a time window or a value window.
    virtual bool HasControls() const = 0;
    virtual bool HasSpectralWindow() const = 0;
    virtual bool IsGallery() const = 0;
    virtual KeyCmd Gallery() = 0;
    virtual KeyCmd Properties() = 0;
    virtual KeyCmd KeyB() = 0;
    virtual KeyPairCmds Shift() = 0;
    // Layer 2: zoom and move.
    virtual KeyPairCmds ZoomX() = 0;
    virtual KeyPairCmds ZoomY() = 0;
    virtual KeyPairCmds MoveY() = 0;
    virtual KeyPairCmds MoveX() = 0;
    // Layer 3: cursor, delta, trend and the third axis.
    virtual KeyPairCmds Position() = 0;
    virtual KeyPairCmds DeltaX() = 0;
    virtual KeyPairCmds Trend() = 0;
    virtual KeyPairCmds ZoomZ() = 0;
    virtual KeyPairCmds MoveZ() = 0;
    // Layer 4: the spectral window.
    virtual KeyPairCmds Shift1() = 0;
    virtual KeyPairCmds Length1() = 0;
    virtual KeyPairCmds Shift2() = 0;
    virtual KeyPairCmds Length2() = 0;
    virtual KeyPairCmds Shift12() = 0;
};

class GraphWindowKeys {
public:
    virtual ~GraphWindowKeys() = default;
    virtual int GraphCount() const = 0;
    virtual int ActiveIndex() const = 0;
    // Null without an active graph.
    virtual GraphKeys* ActiveGraph() = 0;
    virtual Ftion* PreviousGraph() = 0;
    virtual Ftion* NextGraph() = 0;
    virtual Ftion* Maximise() = 0;
    virtual Ftion* Properties() = 0;
    // The record view's time-window mode is on and the active graph shows a time window.
    virtual bool InTimeWindowMode() const = 0;
    // Enabled by the shown window against the start and the end of the record.
    virtual KeyPairCmds TimeWindow() = 0;
    // Left and Right: enabled when the active graph can shift that way (or,
    // where the window steps through stored readings there, can step).
    virtual KeyPairCmds Shift() = 0;
};

// The record preview with the audio player (layer 1).
class PreviewKeys {
public:
    virtual ~PreviewKeys() = default;
    virtual void Activate() = 0;
    virtual KeyPairCmds Cursor() = 0;
    virtual KeyPairCmds Channel() = 0;
    virtual bool Overloaded() const = 0;
    // -50 ... 100.
    virtual int VolumeStep() const = 0;
    virtual bool Muted() const = 0;
};

// The waveform-animation window and its animation.
class AnimationKeys {
public:
    virtual ~AnimationKeys() = default;
    virtual Ftion* Enter() = 0;
    virtual Ftion* Escape() = 0;
    // The window's key mode is on (Enter is disabled then).
    virtual bool KeyMode() const = 0;
    virtual Ftion* Fit() = 0;
    virtual Ftion* ZoomLayer() = 0;
    virtual Ftion* ControlLayer() = 0;
    virtual bool Running() const = 0;
    virtual Ftion* StartStop() = 0;
    // Layer 1 (up/down pairs, then the left/right move and rotation).
    virtual KeyPairCmds Zoom() = 0;
    virtual KeyPairCmds MoveVertical() = 0;
    virtual KeyPairCmds RotateVertical() = 0;
    virtual KeyPairCmds MoveHorizontal() = 0;
    virtual KeyPairCmds RotateHorizontal() = 0;
    // Layer 2.
    virtual KeyPairCmds Speed() = 0;
    virtual KeyPairCmds Scale() = 0;
};

// The keys of the waveform-animation window for its layer 0-2; nothing without an animation.
void WavAnimationHwKeys(AnimationKeys* animation, int layer);

} // namespace screens
