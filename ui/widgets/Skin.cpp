/*
 * Holds the look of the program: colours, icon geometry and picture references, taken from a
 * primary skin folder with a second folder behind it. Load sets defaults for the current display
 * mode, lets the configuration file override them and then looks up the pictures. The key tables
 * pair a section and key with a member pointer, so LoadConfig and Save run over the same entries.
 * Display settings must be in place before Load, because they decide the defaults and the picture
 * names.
 */
#include "ui/widgets/Skin.h"

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/IniFile.h"
#include "ui/widgets/DisplaySettings.h"

using plat::RGB;

// The position here is also the index into moduleIcons, and the text is the picture's file name.
// Reordering changes which picture an index gets.
const char* const Skin::kModuleNames[kModuleCount] = {
    "analyzer", "route",    "runup",      "recorder", "balancer", "advbalancer", "korim", "stethoscope", "lubri",
    "octave",   "bumptest", "zev",        "ultrasound", "thermo", "camera",      "galery", "mcsa",       "wavanimation"};

// Position and text work the same way for keyImages.
const char* const Skin::kKeyNames[kKeyCount] = {
    "empty-b",  "empty-l",  "empty-r",  "empty-sel-l", "up",        "down",    "left",    "right",
    "start",    "stop",     "poweroff", "butReturn",   "butUp",     "butDown", "butLeft", "butRight",
    "butEscape", "butHome", "butTab",   "butBackspace", "Arrow_LU", "Arrow_LD", "Arrow_LL", "Arrow_LR",
    "Arrow_BU", "Arrow_BD", "Arrow_BL", "Arrow_BR"};

namespace {

const char* const kSkinFile = "skin.cfg";

// The colour and number keys of "skin.cfg" with the member each fills.
struct SkinColourKey {
    const char* section;
    const char* key;
    plat::Color Skin::*member;
};
struct SkinNumberKey {
    const char* section;
    const char* key;
    int Skin::*member;
};

// The order matters: "color" of ICON_TEXT must stand before "color sel", whose fallback may be the
// value just read.
const SkinColourKey kColourKeys[] = {
    {"MAIN", "transparent color", &Skin::transparentColor},
    {"MAIN SCREEN", "color", &Skin::mainScreenColor},
    {"MAIN SCREEN", "text color", &Skin::mainScreenTextColor},
    {"MAIN SCREEN", "keyboard color", &Skin::keyboardColor},
    {"MAIN SCREEN", "keyboard text color", &Skin::keyboardTextColor},
    {"MAIN SCREEN", "keyboard border color", &Skin::keyboardBorderColor},
    {"ICON_TEXT", "color", &Skin::iconTextColor},
    {"ICON_TEXT", "color sel", &Skin::iconTextColorSel},
};

const SkinNumberKey kNumberKeys[] = {
    {"ICON", "top", &Skin::iconTop},
    {"ICON", "px", &Skin::iconWidth},
    {"ICON", "py", &Skin::iconHeight},
    {"ICON", "space px", &Skin::iconSpaceX},
    {"ICON", "space py", &Skin::iconSpaceY},
    {"ICON_TEXT", "font height", &Skin::iconFontHeight},
    {"ICON_TEXT", "x", &Skin::iconTextX},
    {"ICON_TEXT", "y", &Skin::iconTextY},
    {"ICON_TEXT", "vertical alignment", &Skin::iconTextVAlign},
    {"ICON_TEXT", "horizontal alignment", &Skin::iconTextHAlign},
    {"ICON PICTURE", "top", &Skin::iconPictureTop},
    {"ICON PICTURE", "left", &Skin::iconPictureLeft},
    {"ICON PICTURE", "bottom", &Skin::iconPictureBottom},
    {"ICON PICTURE", "right", &Skin::iconPictureRight},
};

bool big_mode() { return DisplaySettings::Global().displayMode >= 2; }

// "icons"/"icon_sel"/... with the digit 2 appended from display mode 2.
std::string mode_name(const std::string& name) { return big_mode() ? name + "2" : name; }

} // namespace

// Checks the complete folder name, such as "icons_" plus the brand, not the brand alone. An empty
// result makes FindIcon skip the branded folders.
std::string BrandFolderSuffix(const std::string& brand, const std::string& iconFolder) {
    if (brand.empty() || k2200::is_safe_name(iconFolder + "_" + brand)) return brand;
    k2200::app_log().Logf(0, "Brand name \"%s\" is no folder name; brand icons not used", brand.c_str());
    return {};
}

Skin& Skin::Global() {
    static Skin skin;
    return skin;
}

// The first use of Global() takes the defaults of the display mode set at that moment; Load takes
// them afresh.
Skin::Skin() { SetDefaults(); }

void Skin::SetDefaults() {
    const bool big = big_mode();
    const DisplaySettings& d = DisplaySettings::Global();
    transparentColor = RGB(150, 123, 21);
    mainScreenColor = keyboardColor = big ? RGB(40, 40, 40) : RGB(25, 55, 118);
    mainScreenTextColor = keyboardTextColor = big ? RGB(72, 169, 197) : RGB(255, 255, 255);
    keyboardBorderColor = RGB(217, 217, 214);
    iconTop = d.iconTop;
    iconWidth = d.iconWidth;
    iconHeight = d.iconHeight;
    iconSpaceX = d.iconSpaceX;
    iconSpaceY = d.iconSpaceY;
    iconTextColorSel = RGB(255, 255, 255);
    iconTextColor = big ? RGB(110, 110, 110) : RGB(255, 255, 255);
    iconFontHeight = big ? 15 : 11;
    // In the big modes text and picture are placed around the icon's middle. With an icon width of
    // 120 the text x is 60 and the picture spans 10 to 110.
    iconTextX = big ? iconWidth / 2 : 100;
    iconTextY = big ? 104 : 32;
    iconTextVAlign = big ? 0 : 1;
    iconTextHAlign = big ? 1 : 0;
    iconPictureTop = 2;
    iconPictureLeft = big ? iconWidth / 2 - 50 : 19;
    iconPictureBottom = big ? 102 : 63;
    iconPictureRight = big ? iconWidth / 2 + 50 : 80;
    routeModificationEnabled = true;
    structuredAnalyzerEnabled = true;
}

void Skin::LoadConfig(const std::string& file) {
    // A file that sets only "color" colours both captions unless the defaults differ.
    const bool selDiffered = iconTextColorSel != iconTextColor;
    for (const SkinColourKey& k : kColourKeys) {
        const bool sel = k.member == &Skin::iconTextColorSel;
        const plat::Color fallback = sel && !selDiffered ? iconTextColor : this->*k.member;
        this->*k.member = ReadProfileRgb(k.section, k.key, fallback, file);
    }
    // The current value is passed as the fallback, which is why defaults must be set before this
    // runs.
    for (const SkinNumberKey& k : kNumberKeys) this->*k.member = ReadProfileInt(k.section, k.key, this->*k.member, file);
    // Alignments outside 0 to 2 become 0; a 3 in the file counts as 0.
    for (int* align : {&iconTextVAlign, &iconTextHAlign})
        if (*align < 0 || *align > 2) *align = 0;
    routeModificationEnabled = ReadProfileBool("OTHER", "route modification enabled", routeModificationEnabled, file);
    structuredAnalyzerEnabled =
        ReadProfileBool("OTHER", "structured analyzer enabled", structuredAnalyzerEnabled, file);
}

// The second folder is searched only when the first lacks the picture. If both do, the result is
// the reference left by the failed searches.
ImageFileRef Skin::FindIn(const std::string& first, const std::string& second, const std::string& name) {
    ImageFileRef ref;
    if (!ref.Find(first, name)) ref.Find(second, name);
    return ref;
}

void Skin::Load(const std::string& primary, const std::string& fallback) {
    // Starts again from the defaults so that values of a previously loaded skin do not remain
    // where the new file has no key.
    SetDefaults();
    // Both folders must be stored before LoadIcons, which searches through these members.
    primaryFolder = primary;
    fallbackFolder = fallback;
    LoadConfig(k2200::path_join(primary, kSkinFile));
    const int mode = DisplaySettings::Global().displayMode;
    // Mode 2 looks for "mainf2"; modes 0 and 1 share "main_online".
    const std::string mainName = mode >= 2 ? "mainf" + std::to_string(mode) : "main_online";
    mainImage = FindIn(primary, fallback, mainName);
    logoImage = FindIn(primary, fallback, "logo");
    LoadIcons();
    const std::string primaryKeys = k2200::path_join(primary, "keys");
    const std::string fallbackKeys = k2200::path_join(fallback, "keys");
    for (int i = 0; i < kKeyCount; ++i) keyImages[static_cast<size_t>(i)] = FindIn(primaryKeys, fallbackKeys, kKeyNames[i]);
}

ImageFileRef Skin::FindIcon(const std::string& name, const std::string& brand) const {
    ImageFileRef ref;
    // The folder decides before the brand: primary branded, primary plain, fallback branded,
    // fallback plain. A plain icon in the primary folder therefore wins over a branded one in the
    // fallback folder.
    for (const std::string& root : {primaryFolder, fallbackFolder}) {
        const std::string folder = k2200::path_join(root, iconFolderName_);
        if (!brand.empty() && ref.Find(folder + "_" + brand, name)) return ref;
        if (ref.Find(folder, name)) return ref;
    }
    return ref;
}

void Skin::LoadIcons() {
    iconSelImage = FindIn(primaryFolder, fallbackFolder, mode_name("icon_sel"));
    iconNotSelImage = FindIn(primaryFolder, fallbackFolder, mode_name("icon_nsel"));
    // Set before the brand check and the icon searches below, as both build folder names from it.
    // From mode 2 it is "icons2".
    iconFolderName_ = mode_name("icons");
    const std::string brand = BrandFolderSuffix(Instrument::Global().GetBrandText(), iconFolderName_);
    for (int i = 0; i < kModuleCount; ++i) {
        const std::string name = kModuleNames[i];
        // The selected analyser picture is "analyzerSel": every selected picture is name + "Sel".
        moduleIcons[static_cast<size_t>(i)][0] = FindIcon(name + "Sel", brand);
        moduleIcons[static_cast<size_t>(i)][1] = FindIcon(name, brand);
    }
}

bool Skin::Save(const std::string& folder) const {
    if (!k2200::ensure_dir(folder)) return false;
    const std::string file = k2200::path_join(folder, kSkinFile);
    bool ok = true;
    // The write stands before "&& ok", so one failure does not stop the remaining keys from being
    // written, yet the result stays false.
    for (const SkinColourKey& k : kColourKeys) ok = WriteProfileRgb(k.section, k.key, this->*k.member, file) && ok;
    for (const SkinNumberKey& k : kNumberKeys) ok = WriteProfileInt(k.section, k.key, this->*k.member, file) && ok;
    return ok;
}

SkinLookColors Skin::LookColors() const {
    // The values are matched by position, so their order must follow the fields of SkinLookColors.
    return {mainScreenColor, mainScreenTextColor, keyboardColor, keyboardTextColor, keyboardBorderColor};
}
