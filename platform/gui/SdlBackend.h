#pragma once
// A real screen: one SDL window the size of the configured screen. SDL input becomes
// desktop input (keys with their repeat state, text input as characters, mouse with
// double clicks worked out here, wheel, close); frames go to an SDL texture.
#include "platform/gui/Backend.h"

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

class SdlBackend : public Backend {
public:
    // screen: the window's client size. fullScreen: the window covers the
    // whole display instead, and the screen takes the display's size.
    SdlBackend(Size screen, const std::string& title, bool fullScreen = false);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when no display could be opened (see Error()).
    bool IsOpen() const { return renderer_ != nullptr; }
    const std::string& Error() const { return error_; }

    Size ScreenSize() const override { return size_; }
    // The program's windows live inside the SDL window: it is their whole
    // virtual screen (the default). The window's borders are read from SDL.
    Rect FrameInsets() const override;
    void SetTitle(const std::string& title) override;
    void ApplyCursor(bool show) override;
    void BringToForeground() override;
    // Keeps SDL's modifier state in step with a lock key the program toggled.
    void LockKeyChanged(int vk, bool on) override;
    std::uint64_t NowMs() override;
    void PollEvents(Desktop& desktop) override;
    void Wait(std::optional<std::uint64_t> untilMs) override;
    void Wake() override;
    void Present(const Bitmap& screen, const Rect& dirty) override;
    bool SetClipboardText(const std::string& text) override;
    bool GetClipboardText(std::string& text) override;

    // What the window shows now, read back from the renderer.
    Bitmap Screenshot();

    // Two presses closer than this in time and distance make a double click.
    static constexpr std::uint32_t kDoubleClickMs = 500;
    static constexpr int kDoubleClickDistance = 4;

private:
    Size size_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::uint32_t wakeEvent_ = 0;
    bool locksRead_ = false;
    std::uint64_t lastPowerCheck_ = 0;
    int lastButton_ = 0;
    std::uint64_t lastPressTime_ = 0;
    Point lastPressPos_;
};

// The virtual-key number of an SDL key code; 0 for keys without one.
int vk_from_sdl_key(std::int32_t sym);

} // namespace plat
