#pragma once
// The model of the 19 instrument keys of the large display: per key what it
// shows and which command runs when it is pressed, in one or more layers (the
// text-entry layers carry a phone-keypad character group per function key),
// and one label per pair of function keys. Dialogs save the whole panel on a
// stack when they open and take it back when they close, so a screen's keys
// return unchanged. One panel exists (KeyPanel::Global()); the program uses it
// only when HardwareKeyMode is on, which KeyPanel::Create turns on once.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Geometry.h"
#include "platform/gui/Messages.h"
#include "ui/widgets/KeypadKey.h"
#include "ui/widgets/SoftButtons.h"

namespace plat {
class Window;
}
class Ftion;
struct KeyStripWindows;

// One function key's group of characters in a text-entry layer; the soft
// buttons use the same record for their keypad.
using CharGroup = KeypadKey;

// Set once at the end of KeyPanel::Create; false in soft-button mode.
extern bool HardwareKeyMode;

class KeyPanel {
public:
    static constexpr int kKeys = 19;
    static constexpr int kFunctionKeys = 10;
    static constexpr int kPairs = 5;
    // Virtual-key code of key index 0-18 (F2-F11, Esc, Up, Left, Right, Down,
    // Enter, Backspace, Tab, Home); also the id of the key's window.
    static constexpr std::array<int, kKeys> kKeyCodes = {113, 114, 115, 116, 117, 118, 119, 120, 121, 122,
                                                         27,  38,  37,  39,  40,  13,  8,   9,   36};
    enum Index { kEsc = 10, kUp, kLeft, kRight, kDown, kEnter, kBackspace, kTab, kHome };

    using Layer = std::array<BtnEntry, kKeys>;
    using CharGroups = std::array<CharGroup, kFunctionKeys>;
    using KeyMap = std::map<int, Ftion*>;

    struct State {
        int currentLayer = 0;
        std::vector<Layer> layers;
        std::vector<CharGroups> charGroupLayers;
        std::vector<KeyMap> keyMaps;
        std::array<std::string, kPairs> pairLabels;
    };

    static KeyPanel& Global();
    KeyPanel();
    ~KeyPanel();
    KeyPanel(const KeyPanel&) = delete;
    KeyPanel& operator=(const KeyPanel&) = delete;

    // Swallowed auto-repeat messages, and runs of the held key's command on
    // auto-repeat since it went down (commands accelerate by it).
    static int RepeatSkip;
    static int RepeatCount;

    // ---- the key windows (key strips) ----
    // Builds the three strips with their keys, labels and icons on the main
    // window from the display settings, resets the panel and turns
    // hardware-key mode on.
    void Create(plat::Window& mainWindow);
    // Removes the windows and the icons and turns hardware-key mode off again
    // (program end, tests).
    void Destroy();
    KeyStripWindows* Windows() const { return windows_.get(); }
    // The bottom key row in main-window coordinates; empty before Create.
    plat::Rect GetBottomStripRect() const;

    // ---- the keys of the current layer (index 0-18, pair 0-4) ----
    void SetKey(int index, const std::string* fixedCaption, int enabled, const ui::ButtonIcon* icon, Ftion* command);
    void SetKeyStr(int index, const std::string& caption, int enabled, const ui::ButtonIcon* icon, Ftion* command);
    void ClearKey(int index);
    // caption1 and caption2 (optional) go on the keys beside their icons.
    void SetKeyPair(int pair, const std::string& label, int enabled1, const ui::ButtonIcon* icon1, Ftion* command1,
                    int enabled2, const ui::ButtonIcon* icon2, Ftion* command2, const std::string& caption1 = {},
                    const std::string& caption2 = {});
    // With the left and right arrows, or the up and down arrows, of the pair's strip.
    void SetKeyPairA(int pair, const std::string& label, int enabled1, Ftion* command1, int enabled2,
                     Ftion* command2);
    void SetKeyPairB(int pair, const std::string& label, int enabled1, Ftion* command1, int enabled2,
                     Ftion* command2, const std::string& caption1 = {}, const std::string& caption2 = {});
    void SetCommandOfKey(int index, bool enabled, Ftion* command);
    // Any virtual-key code, also one that is not an instrument key.
    void SetKeyCommand(int code, bool enabled, Ftion* command);
    void ClearPairLabel(int pair);
    void ClearPairLabels();
    void ClearLayer();
    void ClearKeyMaps();

    // ---- layers and the state stack ----
    // One empty layer of 19 disabled keys without commands.
    void Reset();
    void NextLayer();
    // Saves the whole panel and resets it.
    void PushState();
    // Takes the last saved panel back. Without one nothing changes and the
    // refusal is logged; false then.
    bool PopState();
    size_t StackDepth() const { return stack_.size(); }

    // ---- text entry ----
    // The requested layers in the order upper, lower, digits; excluded
    // characters are removed from the groups (null: none).
    void SetupTextEntry(const char* excluded, bool digits, bool upper, bool lower, bool timeEntry);
    void SetupNumericEntry();

    // ---- queries ----
    static int FindKey(int code);
    bool IsKeyEnabled(int code) const;
    bool IsKeyIndexEnabled(int index) const;
    Ftion* GetCommand(int code) const;
    Ftion* GetKeyCommand(int index) const;
    std::string GetKeyCaption(int index) const;
    std::string GetKeyCaption(int layer, int index) const;
    int LayerCount() const { return static_cast<int>(state_.layers.size()); }
    int CurrentLayer() const { return state_.currentLayer; }
    // The character groups of a layer; null for a layer without groups.
    const CharGroups* GetCharGroups(int layer) const;
    const BtnEntry& Entry(int index) const;
    const std::string& PairLabel(int pair) const { return state_.pairLabels[static_cast<size_t>(pair)]; }

    // True when the key was consumed: a disabled instrument key, or a key whose
    // command ran (or whose auto-repeat message was skipped). keyData is the
    // key-down's lParam (bit 30: the key was already down).
    bool TranslateKey(int code, plat::LParam keyData);
    // Every entry of the current layer to its window where it differs, and the
    // pair labels.
    void Refresh();

private:
    Layer& CurrentEntries() { return state_.layers[static_cast<size_t>(state_.currentLayer)]; }
    KeyMap& CurrentMap() { return state_.keyMaps[static_cast<size_t>(state_.currentLayer)]; }
    void SetEntry(int index, const std::string* fixedCaption, const std::string& caption, int enabled,
                  const ui::ButtonIcon* icon, Ftion* command);
    void PushEntry(int index);
    void SetPairLabel(int pair, const std::string& label);
    void ShowPairLabel(int pair);
    Layer DefaultLayer(const plat::Font* font) const;

    State state_;
    std::deque<State> stack_;
    std::unique_ptr<KeyStripWindows> windows_;
};

// Hardware-key mode: the main window re-reads the active screen's keys
// (message 0x801E, sent). Returns 0; nothing in soft-button mode.
constexpr std::uint32_t kKeysChangedMessage = plat::WM_APP + 30;
constexpr std::uint32_t kCloseIfIdleMessage = plat::WM_APP + 36;
int NotifyKeysChanged();
// Hardware-key mode: the main window closes the active screen when it is idle
// (message 0x8024, posted).
void PostCloseIfIdle();
