#include "ui/keys/KeyPanel.h"

#include "core/log/Logger.h"
#include "core/texts/AlphabetSection.h"
#include "ui/keys/Ftion.h"
#include "ui/keys/KeyStrips.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"

bool HardwareKeyMode = false;
int KeyPanel::RepeatSkip = 0;
int KeyPanel::RepeatCount = 0;

namespace {

// Bit 30 of a key-down's data: the key was already down (auto-repeat).
constexpr plat::LParam kPreviousStateBit = plat::LParam(1) << 30;

} // namespace

KeyPanel& KeyPanel::Global() {
    static KeyPanel panel;
    return panel;
}

KeyPanel::KeyPanel() = default;
KeyPanel::~KeyPanel() = default;

int KeyPanel::FindKey(int code) {
    for (int i = 0; i < kKeys; ++i)
        if (kKeyCodes[static_cast<size_t>(i)] == code) return i;
    return -1;
}

KeyPanel::Layer KeyPanel::DefaultLayer(const plat::Font* font) const {
    Layer layer{};
    for (BtnEntry& e : layer) e.font = font;
    return layer;
}

const BtnEntry& KeyPanel::Entry(int index) const {
    return state_.layers[static_cast<size_t>(state_.currentLayer)][static_cast<size_t>(index)];
}

void KeyPanel::PushEntry(int index) {
    if (!windows_ || state_.layers.empty()) return;
    CMyButton& key = windows_->keys[static_cast<size_t>(index)];
    const BtnEntry& entry = Entry(index);
    if (!(key.Shown() == entry)) key.SetEntry(entry);
}

void KeyPanel::ShowPairLabel(int pair) {
    if (!windows_) return;
    MyStaticDisplay& label = windows_->labels[static_cast<size_t>(pair)];
    const std::string& text = state_.pairLabels[static_cast<size_t>(pair)];
    label.SetText(text);
    label.ShowWindow(!text.empty());
}

void KeyPanel::SetPairLabel(int pair, const std::string& label) {
    std::string& kept = state_.pairLabels[static_cast<size_t>(pair)];
    if (kept == label) return;
    kept = label;
    ShowPairLabel(pair);
}

void KeyPanel::SetEntry(int index, const std::string* fixedCaption, const std::string& caption, int enabled,
                        const ui::ButtonIcon* icon, Ftion* command) {
    if (state_.layers.empty()) return; // before Create nothing may be set
    BtnEntry& e = CurrentEntries()[static_cast<size_t>(index)];
    e.enabled = enabled;
    e.fixedCaption = fixedCaption;
    e.caption = caption;
    e.icon = icon;
    if (command) e.repeat = command->repeat != 0;
    PushEntry(index);
    CurrentMap()[kKeyCodes[static_cast<size_t>(index)]] = enabled ? command : nullptr;
}

void KeyPanel::SetKey(int index, const std::string* fixedCaption, int enabled, const ui::ButtonIcon* icon,
                      Ftion* command) {
    SetEntry(index, fixedCaption, {}, enabled, icon, command);
    if (index < kFunctionKeys) ClearPairLabel(index / 2);
}

void KeyPanel::SetKeyStr(int index, const std::string& caption, int enabled, const ui::ButtonIcon* icon,
                         Ftion* command) {
    SetEntry(index, nullptr, caption, enabled, icon, command);
    if (index < kFunctionKeys) ClearPairLabel(index / 2);
}

void KeyPanel::ClearKey(int index) { SetKey(index, nullptr, 0, nullptr, nullptr); }

void KeyPanel::SetKeyPair(int pair, const std::string& label, int enabled1, const ui::ButtonIcon* icon1,
                          Ftion* command1, int enabled2, const ui::ButtonIcon* icon2, Ftion* command2,
                          const std::string& caption1, const std::string& caption2) {
    if (enabled1 == 1 || enabled2 == 1)
        SetPairLabel(pair, label);
    else
        ClearPairLabel(pair);
    SetEntry(2 * pair, nullptr, caption1, enabled1, icon1, command1);
    SetEntry(2 * pair + 1, nullptr, caption2, enabled2, icon2, command2);
}

void KeyPanel::SetKeyPairA(int pair, const std::string& label, int enabled1, Ftion* command1, int enabled2,
                           Ftion* command2) {
    const ui::ButtonIcon* left = nullptr;
    const ui::ButtonIcon* right = nullptr;
    if (windows_) {
        auto& icons = pair < 3 ? windows_->leftPairIcons : windows_->bottomPairIcons;
        left = &icons[2];
        right = &icons[3];
    }
    SetKeyPair(pair, label, enabled1, left, command1, enabled2, right, command2);
}

void KeyPanel::SetKeyPairB(int pair, const std::string& label, int enabled1, Ftion* command1, int enabled2,
                           Ftion* command2, const std::string& caption1, const std::string& caption2) {
    const ui::ButtonIcon* up = nullptr;
    const ui::ButtonIcon* down = nullptr;
    if (windows_) {
        auto& icons = pair < 3 ? windows_->leftPairIcons : windows_->bottomPairIcons;
        up = &icons[0];
        down = &icons[1];
    }
    SetKeyPair(pair, label, enabled1, up, command1, enabled2, down, command2, caption1, caption2);
}

// no program calls this: no screen changes a single key's command
void KeyPanel::SetCommandOfKey(int index, bool enabled, Ftion* command) {
    SetKeyCommand(kKeyCodes[static_cast<size_t>(index)], enabled, command);
}

void KeyPanel::SetKeyCommand(int code, bool enabled, Ftion* command) {
    if (state_.keyMaps.empty()) return;
    CurrentMap()[code] = enabled ? command : nullptr;
}

void KeyPanel::ClearPairLabel(int pair) {
    std::string& kept = state_.pairLabels[static_cast<size_t>(pair)];
    if (kept.empty()) return;
    kept.clear();
    ShowPairLabel(pair);
}

void KeyPanel::ClearPairLabels() {
    for (int p = 0; p < kPairs; ++p) ClearPairLabel(p);
}

void KeyPanel::ClearLayer() {
    if (state_.layers.empty()) return;
    for (int i = 0; i < kKeys; ++i) {
        BtnEntry& e = CurrentEntries()[static_cast<size_t>(i)];
        e.enabled = 0;
        e.fixedCaption = nullptr;
        e.caption.clear();
        e.icon = nullptr;
        PushEntry(i);
        CurrentMap()[kKeyCodes[static_cast<size_t>(i)]] = nullptr;
    }
    ClearPairLabels();
}

void KeyPanel::ClearKeyMaps() {
    for (KeyMap& map : state_.keyMaps) map.clear();
}

void KeyPanel::Reset() {
    state_.currentLayer = 0;
    state_.layers.clear();
    state_.charGroupLayers.clear();
    state_.keyMaps.clear();
    ClearPairLabels();
    state_.layers.push_back(DefaultLayer(&GuiResources::Global().fontButton));
    state_.keyMaps.emplace_back();
    Refresh();
}

void KeyPanel::NextLayer() {
    if (state_.layers.empty()) return;
    state_.currentLayer = (state_.currentLayer + 1) % LayerCount();
    Refresh();
}

void KeyPanel::PushState() {
    stack_.push_back(state_);
    Reset();
}

bool KeyPanel::PopState() {
    if (stack_.empty()) {
        k2200::app_log().Log(0, "KeyPanel: PopState without a saved state refused");
        return false;
    }
    const std::array<std::string, kPairs> shownLabels = state_.pairLabels;
    state_ = std::move(stack_.back());
    stack_.pop_back();
    // The label windows still show the popped state's labels: push the
    // restored ones where they differ.
    for (int p = 0; p < kPairs; ++p)
        if (shownLabels[static_cast<size_t>(p)] != state_.pairLabels[static_cast<size_t>(p)]) ShowPairLabel(p);
    Refresh();
    return true;
}

void KeyPanel::SetupTextEntry(const char* excluded, bool digits, bool upper, bool lower, bool timeEntry) {
    const GuiResources& res = GuiResources::Global();
    const std::string_view without = excluded ? std::string_view(excluded) : std::string_view();
    state_.currentLayer = 0;
    state_.layers.clear();
    state_.charGroupLayers.clear();
    state_.keyMaps.clear();
    ClearPairLabels();
    auto addLayer = [&](const plat::Font* font, auto fill) {
        Layer layer{};
        CharGroups groups{};
        for (int i = 0; i < kFunctionKeys; ++i) {
            CharGroup& g = groups[static_cast<size_t>(i)];
            fill(g, i);
            BtnEntry& e = layer[static_cast<size_t>(i)];
            e.enabled = 1;
            e.font = font;
            e.subFont = &res.fontButtonSmall;
            e.subText = g.subText;
            e.caption = g.caption;
        }
        state_.layers.push_back(std::move(layer));
        state_.charGroupLayers.push_back(groups);
        state_.keyMaps.emplace_back();
    };
    const auto& alphabet = k2200::texts::Alphabet.Digits;
    if (upper)
        addLayer(&res.fontButton, [&](CharGroup& g, int i) { g.LoadUpper(alphabet[static_cast<size_t>(i)], without); });
    if (lower)
        addLayer(&res.fontButton, [&](CharGroup& g, int i) { g.LoadLower(alphabet[static_cast<size_t>(i)], without); });
    if (digits)
        addLayer(&res.fontButton,
                 [&](CharGroup& g, int i) { g.SetNumeric(i, i == 0 ? (timeEntry ? ".:" : ".-e") : ""); });
    for (Layer& layer : state_.layers)
        for (int i = kEsc; i < kKeys; ++i) {
            BtnEntry& e = layer[static_cast<size_t>(i)];
            e = BtnEntry{};
            e.enabled = 1;
            e.repeat = !(i == kEsc || i == kEnter || i == kHome);
        }
    if (state_.layers.empty()) { // nothing requested: one empty layer as after Reset
        state_.layers.push_back(DefaultLayer(&res.fontButton));
        state_.keyMaps.emplace_back();
    }
    Refresh();
}

void KeyPanel::SetupNumericEntry() { SetupTextEntry(nullptr, true, false, false, false); }

bool KeyPanel::IsKeyEnabled(int code) const {
    const int index = FindKey(code);
    return index < 0 || IsKeyIndexEnabled(index);
}

bool KeyPanel::IsKeyIndexEnabled(int index) const {
    if (state_.layers.empty() || index < 0 || index >= kKeys) return false;
    return Entry(index).enabled == 1;
}

Ftion* KeyPanel::GetCommand(int code) const {
    if (state_.keyMaps.empty()) return nullptr;
    const KeyMap& map = state_.keyMaps[static_cast<size_t>(state_.currentLayer)];
    const auto it = map.find(code);
    return it == map.end() ? nullptr : it->second;
}

Ftion* KeyPanel::GetKeyCommand(int index) const {
    if (index < 0 || index >= kKeys) return nullptr;
    return GetCommand(kKeyCodes[static_cast<size_t>(index)]);
}

std::string KeyPanel::GetKeyCaption(int index) const { return GetKeyCaption(state_.currentLayer, index); }

std::string KeyPanel::GetKeyCaption(int layer, int index) const {
    if (layer < 0 || layer >= LayerCount() || index < 0 || index >= kKeys) return {};
    return state_.layers[static_cast<size_t>(layer)][static_cast<size_t>(index)].EffectiveCaption();
}

const KeyPanel::CharGroups* KeyPanel::GetCharGroups(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= state_.charGroupLayers.size()) return nullptr;
    return &state_.charGroupLayers[static_cast<size_t>(layer)];
}

bool KeyPanel::TranslateKey(int code, plat::LParam keyData) {
    if (FindKey(code) >= 0 && !IsKeyEnabled(code)) return true;
    Ftion* command = GetCommand(code);
    if (!command) return false;
    const bool autoRepeat = (keyData & kPreviousStateBit) != 0;
    if (command->repeat) {
        if (autoRepeat) {
            if (RepeatSkip < 3) {
                ++RepeatSkip;
                return true;
            }
            RepeatSkip = 0;
            ++RepeatCount;
        } else {
            RepeatSkip = 0;
            RepeatCount = 0;
        }
        command->Call();
        return true;
    }
    if (!autoRepeat) command->Call();
    return true;
}

void KeyPanel::Refresh() {
    if (!windows_) return;
    for (int i = 0; i < kKeys; ++i) PushEntry(i);
    for (int p = 0; p < kPairs; ++p) ShowPairLabel(p);
}

int NotifyKeysChanged() {
    if (!HardwareKeyMode) return 0;
    if (plat::Window* main = utils::GetMainWindow()) main->SendMessage(kKeysChangedMessage, 0, 0);
    return 0;
}

void PostCloseIfIdle() {
    if (!HardwareKeyMode) return;
    if (plat::Window* main = utils::GetMainWindow()) main->PostMessage(kCloseIfIdleMessage, 0, 0);
}
