#pragma once
// The skin: the pictures of the home screen, the icons and the keys, with a few
// colours and the geometry of the home-screen icons, from a primary folder with a
// fallback folder behind it and the settings file "skin.cfg" of the primary
// folder. Loaded once at start-up, after the window placement and before the
// screen layout, which copies the skin's colours into the drawing resources.
#include <array>
#include <string>

#include "platform/gui/Geometry.h"
#include "ui/pictures/ImageFileRef.h"
#include "ui/widgets/GuiResources.h"

// The brand as the suffix of an icon folder ("icons_<brand>"): the brand when
// the folder name is one plain file name, else empty (logged): no brand folder.
std::string BrandFolderSuffix(const std::string& brand, const std::string& iconFolder);

class Skin {
public:
    static Skin& Global();
    Skin();

    static constexpr int kModuleCount = 18;
    static constexpr int kKeyCount = 28;
    // The module names of the icons, and the names of the key pictures; the first
    // eleven keys are the soft-button backgrounds and icons.
    static const char* const kModuleNames[kModuleCount];
    static const char* const kKeyNames[kKeyCount];
    enum KeyPicture { kEmptyBottom = 0, kEmptyLeft, kEmptyRight, kEmptySelLeft, kUp, kDown, kLeft, kRight, kStart,
                      kStop, kPowerOff };

    plat::Color transparentColor = 0;
    plat::Color mainScreenColor = 0, mainScreenTextColor = 0, keyboardColor = 0, keyboardTextColor = 0,
                keyboardBorderColor = 0;
    int iconTop = 0, iconWidth = 0, iconHeight = 0, iconSpaceX = 0, iconSpaceY = 0;
    plat::Color iconTextColorSel = 0, iconTextColor = 0;
    int iconFontHeight = 0;
    int iconTextX = 0, iconTextY = 0;
    int iconTextVAlign = 0, iconTextHAlign = 0;
    int iconPictureTop = 0, iconPictureLeft = 0, iconPictureBottom = 0, iconPictureRight = 0;
    ImageFileRef mainImage;
    ImageFileRef iconSelImage, iconNotSelImage;
    ImageFileRef logoImage;
    // Per module: the selected picture, then the normal one.
    std::array<std::array<ImageFileRef, 2>, kModuleCount> moduleIcons{};
    std::array<ImageFileRef, kKeyCount> keyImages{};
    bool routeModificationEnabled = true;
    bool structuredAnalyzerEnabled = true;
    std::string fallbackFolder, primaryFolder;

    // The defaults of the display mode, the icon grid from the display settings.
    void SetDefaults();
    // Defaults, then "skin.cfg" of the primary folder, then every picture, each
    // from the primary folder before the fallback.
    void Load(const std::string& primary, const std::string& fallback);
    void LoadIcons();
    // The numeric and colour members into "skin.cfg" of the folder (created when
    // missing); false when a write failed.
    bool Save(const std::string& folder) const;
    // The picture in the first folder, else in the second.
    static ImageFileRef FindIn(const std::string& first, const std::string& second, const std::string& name);

    SkinLookColors LookColors() const;

private:
    void LoadConfig(const std::string& file);
    ImageFileRef FindIcon(const std::string& name, const std::string& brand) const;
    std::string iconFolderName_;
};
