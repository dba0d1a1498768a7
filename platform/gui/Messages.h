#pragma once
// Message, style and key numbers. The program's logic compares and stores these
// numbers, so they keep the values that its design was written against.
#include "platform/gui/Geometry.h"

#include <cstdint>

namespace plat {

class Window;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
// A window's handle: stable number that other threads may post to; 0 is no window.
using Handle = std::uint32_t;

struct Msg {
    Handle hwnd = 0;
    std::uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::uint64_t time = 0; // milliseconds on the desktop clock
    bool noTranslate = false; // a key-down whose character comes as native text input
};

// Messages.
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_MOVE = 0x0003;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t WM_ENABLE = 0x000A;
constexpr std::uint32_t WM_SETTEXT = 0x000C;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
constexpr std::uint32_t WM_NOTIFY = 0x004E;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr std::uint32_t WM_KEYFIRST = 0x0100;
constexpr std::uint32_t WM_KEYLAST = 0x0109;
constexpr std::uint32_t WM_COMMAND = 0x0111;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_VSCROLL = 0x0115;
constexpr std::uint32_t WM_MOUSEFIRST = 0x0200;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr std::uint32_t WM_MOUSEHWHEEL = 0x020E;
constexpr std::uint32_t WM_MOUSELAST = 0x020E;
constexpr std::uint32_t WM_POWERBROADCAST = 0x0218;
// The end of the user's session: the query (answer true to let it end) and the
// notice (wParam 1: the session ends now).
constexpr std::uint32_t WM_QUERYENDSESSION = 0x0011;
constexpr std::uint32_t WM_ENDSESSION = 0x0016;
constexpr std::uint32_t WM_APP = 0x8000;

// Power notices (wParam of WM_POWERBROADCAST).
constexpr WParam PBT_APMPOWERSTATUSCHANGE = 0x000A;
constexpr WParam PBT_APMSUSPEND = 0x0004;
constexpr WParam PBT_APMRESUMEAUTOMATIC = 0x0012;
constexpr WParam PBT_APMRESUMESUSPEND = 0x0007;

// Size kinds (wParam of WM_SIZE).
constexpr WParam SIZE_RESTORED = 0;

// Edit notices (high word of WM_COMMAND's wParam).
constexpr std::uint32_t EN_SETFOCUS = 0x0100;
constexpr std::uint32_t EN_KILLFOCUS = 0x0200;
constexpr std::uint32_t EN_CHANGE = 0x0300;
constexpr std::uint32_t EN_UPDATE = 0x0400;
constexpr std::uint32_t EN_MAXTEXT = 0x0501;
constexpr std::uint32_t EN_VSCROLL = 0x0602;

// Edit requests.
constexpr std::uint32_t EM_SCROLLCARET = 0x00B7;
constexpr std::uint32_t WM_CUT = 0x0300;
constexpr std::uint32_t WM_COPY = 0x0301;
constexpr std::uint32_t WM_PASTE = 0x0302;

// Scroll requests (low word of WM_VSCROLL's wParam).
constexpr std::uint32_t SB_LINEUP = 0;
constexpr std::uint32_t SB_LINEDOWN = 1;
constexpr std::uint32_t SB_PAGEUP = 2;
constexpr std::uint32_t SB_PAGEDOWN = 3;
constexpr std::uint32_t SB_THUMBPOSITION = 4;
constexpr std::uint32_t SB_THUMBTRACK = 5;
constexpr std::uint32_t SB_TOP = 6;
constexpr std::uint32_t SB_BOTTOM = 7;
constexpr std::uint32_t SB_ENDSCROLL = 8;

// Window styles.
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;

// Edit styles (low word).
constexpr std::uint32_t ES_LEFT = 0x0000;
constexpr std::uint32_t ES_CENTER = 0x0001;
constexpr std::uint32_t ES_RIGHT = 0x0002;
constexpr std::uint32_t ES_MULTILINE = 0x0004;
constexpr std::uint32_t ES_READONLY = 0x0800;

// Static styles (low word).
constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_CENTER = 0x0001;
constexpr std::uint32_t SS_RIGHT = 0x0002;
constexpr std::uint32_t SS_LEFTNOWORDWRAP = 0x000C; // one line, left-aligned, cut at the edge
constexpr std::uint32_t SS_TYPEMASK = 0x001F;
constexpr std::uint32_t SS_CENTERIMAGE = 0x0200;    // one line, centred vertically

// Mouse key flags (wParam of mouse messages).
constexpr WParam MK_LBUTTON = 0x0001;
constexpr WParam MK_RBUTTON = 0x0002;
constexpr WParam MK_SHIFT = 0x0004;
constexpr WParam MK_CONTROL = 0x0008;
constexpr WParam MK_MBUTTON = 0x0010;

// Key data: set on a key-down when the key was already down (auto-repeat).
constexpr LParam KF_REPEAT_BIT = 0x40000000;
constexpr LParam KF_UP_BITS = static_cast<LParam>(0xC0000000u);
constexpr int WHEEL_DELTA = 120;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70; // F1..F24 are 0x70..0x87
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;

// Packing helpers for message parameters.
constexpr std::uint32_t LOWORD(std::uintptr_t v) { return static_cast<std::uint32_t>(v & 0xFFFF); }
constexpr std::uint32_t HIWORD(std::uintptr_t v) { return static_cast<std::uint32_t>((v >> 16) & 0xFFFF); }
constexpr LParam MAKELPARAM(int lo, int hi)
{
    return static_cast<LParam>(static_cast<std::uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr WParam MAKEWPARAM(int lo, int hi)
{
    return static_cast<WParam>(static_cast<std::uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// Signed coordinates of a mouse message.
constexpr int GET_X_LPARAM(LParam lp) { return static_cast<std::int16_t>(lp & 0xFFFF); }
constexpr int GET_Y_LPARAM(LParam lp) { return static_cast<std::int16_t>((lp >> 16) & 0xFFFF); }
constexpr int GET_WHEEL_DELTA_WPARAM(WParam wp) { return static_cast<std::int16_t>((wp >> 16) & 0xFFFF); }

inline bool is_key_message(std::uint32_t m) { return m >= WM_KEYDOWN && m <= WM_CHAR; }
inline bool is_mouse_message(std::uint32_t m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

} // namespace plat
