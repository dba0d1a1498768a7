#include "platform/gui/SdlBackend.h"

#include "platform/Encoding.h"

#include "platform/gui/Desktop.h"
#include "platform/gui/Edit.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace plat {

int vk_from_sdl_key(std::int32_t sym)
{
    if (sym >= SDLK_a && sym <= SDLK_z)
        return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return VK_F1 + (sym - SDLK_F1);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (sym - SDLK_KP_1);
    switch (sym) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_SLASH: return VK_OEM_2;
    default: return 0;
    }
}

SdlBackend::SdlBackend(Size screen, const std::string& title, bool fullScreen) : size_(screen)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = SDL_GetError();
        return;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    SDL_DisplayMode display;
    if (fullScreen && SDL_GetDesktopDisplayMode(0, &display) == 0 && display.w > 0 && display.h > 0) {
        size_ = {display.w, display.h};
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size_.cx, size_.cy, flags);
    if (window_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size_.cx, size_.cy);
    if (!texture_) {
        error_ = SDL_GetError();
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
        return;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();
}

SdlBackend::~SdlBackend()
{
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::uint64_t SdlBackend::NowMs() { return SDL_GetTicks64(); }

Rect SdlBackend::FrameInsets() const
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!window_ || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        return {};
    return {left, top, right, bottom};
}

void SdlBackend::LockKeyChanged(int vk, bool on)
{
    const SDL_Keymod bit = vk == VK_CAPITAL ? KMOD_CAPS : vk == VK_NUMLOCK ? KMOD_NUM : vk == VK_SCROLL ? KMOD_SCROLL : KMOD_NONE;
    if (bit == KMOD_NONE)
        return;
    const int mods = SDL_GetModState();
    SDL_SetModState(static_cast<SDL_Keymod>(on ? (mods | bit) : (mods & ~bit)));
}

void SdlBackend::PollEvents(Desktop& desktop)
{
    if (!IsOpen())
        return;
    if (!locksRead_) {
        const SDL_Keymod mods = SDL_GetModState();
        desktop.SetLockKey(VK_CAPITAL, (mods & KMOD_CAPS) != 0);
        desktop.SetLockKey(VK_NUMLOCK, (mods & KMOD_NUM) != 0);
        locksRead_ = true;
    }
    const std::uint64_t now = NowMs();
    if (now - lastPowerCheck_ >= 5000 || lastPowerCheck_ == 0) {
        lastPowerCheck_ = now == 0 ? 1 : now;
        int seconds = 0, percent = -1;
        const SDL_PowerState state = SDL_GetPowerInfo(&seconds, &percent);
        PowerStatus p;
        p.onMains = state != SDL_POWERSTATE_ON_BATTERY;
        p.charging = state == SDL_POWERSTATE_CHARGING;
        p.batteryPercent = percent;
        p.batteryPresent = state != SDL_POWERSTATE_NO_BATTERY && state != SDL_POWERSTATE_UNKNOWN;
        p.lifeTimeSeconds = seconds;
        const PowerStatus old = desktop.GetPowerStatus();
        if (old.onMains != p.onMains || old.charging != p.charging || old.batteryPercent != p.batteryPercent ||
            old.batteryPresent != p.batteryPresent || old.lifeTimeSeconds != p.lifeTimeSeconds)
            desktop.SetPowerStatus(p);
    }
    auto mouseKeys = [](std::uint32_t buttons) {
        WParam k = 0;
        if (buttons & SDL_BUTTON_LMASK)
            k |= MK_LBUTTON;
        if (buttons & SDL_BUTTON_RMASK)
            k |= MK_RBUTTON;
        if (buttons & SDL_BUTTON_MMASK)
            k |= MK_MBUTTON;
        const SDL_Keymod mods = SDL_GetModState();
        if (mods & KMOD_SHIFT)
            k |= MK_SHIFT;
        if (mods & KMOD_CTRL)
            k |= MK_CONTROL;
        return k;
    };
    // Closing the last window brings a window close and then a quit together: one
    // close request, so it is delivered once (a second would ask the user twice).
    bool closeInjected = false;
    auto close = [&] {
        if (!closeInjected)
            desktop.InjectClose();
        closeInjected = true;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            close();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                close();
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
                SDL_RenderPresent(renderer_);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int vk = vk_from_sdl_key(e.key.keysym.sym);
            if (!vk)
                break;
            // Printable keys arrive again as text input; only these come as keys alone.
            const bool translate = vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE;
            desktop.InjectKey(vk, e.type == SDL_KEYDOWN, translate);
            break;
        }
        case SDL_TEXTINPUT:
            for (char32_t c : utf8_to_utf32(e.text.text))
                desktop.InjectChar(static_cast<std::uint32_t>(c));
            break;
        case SDL_MOUSEMOTION:
            desktop.InjectMouse(WM_MOUSEMOVE, {e.motion.x, e.motion.y}, mouseKeys(e.motion.state));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            std::uint32_t msg = 0;
            int b = e.button.button;
            if (b == SDL_BUTTON_LEFT)
                msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            else if (b == SDL_BUTTON_RIGHT)
                msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            else if (b == SDL_BUTTON_MIDDLE)
                msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            else
                break;
            const Point p{e.button.x, e.button.y};
            if (down) {
                const std::uint64_t t = e.button.timestamp;
                const bool dbl = lastButton_ == b && t - lastPressTime_ <= kDoubleClickMs &&
                                 std::abs(p.x - lastPressPos_.x) <= kDoubleClickDistance &&
                                 std::abs(p.y - lastPressPos_.y) <= kDoubleClickDistance;
                if (dbl) {
                    msg += 2; // the double-click message follows its button's down message
                    lastButton_ = 0;
                } else {
                    lastButton_ = b;
                    lastPressTime_ = t;
                    lastPressPos_ = p;
                }
            }
            desktop.InjectMouse(msg, p, mouseKeys(SDL_GetMouseState(nullptr, nullptr)));
            break;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            const int dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            if (e.wheel.y != 0)
                desktop.InjectWheel(e.wheel.y * dir * WHEEL_DELTA, {x, y}, mouseKeys(SDL_GetMouseState(nullptr, nullptr)));
            break;
        }
        default:
            break;
        }
    }
}

void SdlBackend::Wait(std::optional<std::uint64_t> untilMs)
{
    if (!IsOpen())
        return;
    int timeout = 100;
    if (untilMs) {
        const std::uint64_t now = NowMs();
        timeout = *untilMs > now ? static_cast<int>(std::min<std::uint64_t>(*untilMs - now, 100)) : 0;
    }
    SDL_WaitEventTimeout(nullptr, timeout);
}

void SdlBackend::Wake()
{
    if (!IsOpen() || wakeEvent_ == static_cast<std::uint32_t>(-1))
        return;
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
}

void SdlBackend::Present(const Bitmap& screen, const Rect& dirty)
{
    if (!IsOpen())
        return;
    const Rect r = dirty.Intersect({0, 0, std::min(screen.Width(), size_.cx), std::min(screen.Height(), size_.cy)});
    if (r.IsEmpty())
        return;
    const SDL_Rect sr{r.left, r.top, r.Width(), r.Height()};
    SDL_UpdateTexture(texture_, &sr, screen.Row(r.top) + r.left, screen.Stride());
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

Bitmap SdlBackend::Screenshot()
{
    Bitmap shot(size_.cx, size_.cy);
    if (!IsOpen())
        return shot;
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.Row(0), shot.Stride());
    shot.MarkDirty();
    // The read-back has no meaningful alpha: the screen is opaque.
    for (int y = 0; y < shot.Height(); ++y) {
        std::uint32_t* row = shot.Row(y);
        for (int x = 0; x < shot.Width(); ++x)
            row[x] |= 0xFF000000u;
    }
    shot.MarkDirty();
    return shot;
}

bool SdlBackend::SetClipboardText(const std::string& text)
{
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool SdlBackend::GetClipboardText(std::string& text)
{
    char* got = SDL_GetClipboardText();
    if (!got)
        return false;
    text = got;
    SDL_free(got);
    return true;
}

void SdlBackend::SetTitle(const std::string& title)
{
    if (window_)
        SDL_SetWindowTitle(window_, title.c_str());
}

void SdlBackend::ApplyCursor(bool show)
{
    if (window_)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::BringToForeground()
{
    if (window_)
        SDL_RaiseWindow(window_);
}

} // namespace plat
