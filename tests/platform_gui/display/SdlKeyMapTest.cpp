/*
 * Checks vk_from_sdl_key against a table: letters and digits give their upper-case ASCII numbers,
 * keypad Enter gives the same key as Return, right Shift gives plain VK_SHIFT, and
 * SDLK_APPLICATION, which has no mapping, gives 0.
 */
#include "platform/gui/Messages.h"
#include "platform/gui/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace plat;

TEST(SdlKeyMap, KeysBecomeTheirVirtualKeyNumbers)
{
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_a, 'A'},          {SDLK_z, 'Z'},          {SDLK_0, '0'},         {SDLK_9, '9'},
        {SDLK_F1, VK_F1},       {SDLK_F12, VK_F12},     {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_BACKSPACE, VK_BACK}, {SDLK_LEFT, VK_LEFT}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_RSHIFT, VK_SHIFT},
        {SDLK_CAPSLOCK, VK_CAPITAL}, {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_9, VK_NUMPAD0 + 9}, {SDLK_PERIOD, VK_OEM_PERIOD},
        {SDLK_APPLICATION, 0},
    };
    for (const auto& [sym, vk] : cases)
        EXPECT_EQ(vk_from_sdl_key(sym), vk) << SDL_GetKeyName(sym);
}
