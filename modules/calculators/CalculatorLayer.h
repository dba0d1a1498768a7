#pragma once
// The base window of every calculator page: background, children kept at
// percent rectangles of the page, one common display font size, the Escape
// key, and the looks of the pages' boxes. CalculatorDialog hosts one page
// modally over the work area; CalculatorMenuDialog builds a fresh page for
// each item the user opens.
#include <array>
#include <memory>
#include <type_traits>
#include <utility>
#include <string>

#include "graphs/entry/SmartEntry.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Window.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/keys/Ftion.h"
#include "ui/widgets/DoubleBuffer.h"

class KeyPanel;
class PercentGrid;

// Commands for N rows of one kind: command i runs the member that memberAt
// gives for std::integral_constant<int, i> (a member template of the owner).
template <class T, std::size_t N, class MemberAt>
std::array<std::unique_ptr<Ftion>, N> MakeIndexedCommands(T* owner, MemberAt memberAt) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::unique_ptr<Ftion>, N>{std::make_unique<FtionVoid<T>>(
            owner, memberAt(std::integral_constant<int, static_cast<int>(I)>{}), false)...};
    }(std::make_index_sequence<N>());
}

// A page's picture box: around the picture, the page's own background (the
// plain image box fills with the panels' background, black on the instrument).
// The pages' pictures ("bearing.png", "belt.png", "gearbox.png") are drawn
// into the Bmp folder by programs/skin_pictures.
class PagePictureBox : public smart::ImageBox {
protected:
    void OnPaint(plat::Dc& dc) override;
};

class CalculatorLayer : public plat::Window {
public:
    CalculatorLayer();
    ~CalculatorLayer() override;

    // Hardware-key mode: takes Escape over (remembering what it did).
    virtual void SetupKeys(KeyPanel& keys);
    // Runs the remembered Escape command.
    virtual void OnEscape();
    // The command of the character a key types with the keyboard's shift
    // state ("*" of Shift+8); null when the page takes none.
    virtual Ftion* CommandForChar(std::uint32_t ch);
    // Every text box of the page not on a fixed font gets one common size,
    // the largest at which all their texts fit.
    void FitDisplayFonts();

    // ---- looks of the page's boxes ----
    static smart::DisplayStyle TitleStyle();
    static smart::DisplayStyle LabelStyle();
    static smart::DisplayStyle ValueStyle();
    static smart::DisplayStyle UnitStyle();
    static smart::DisplayStyle OutputStyle();
    static const plat::Brush& BackgroundBrush();
    // The speed units a speed row offers: RPM, Hz, CPM, CPS.
    static constexpr int kSpeedUnitCount = 4;
    static const k2200::Unit* SpeedUnits();
    // The page's picture from the bitmap folder; empty when it cannot be read.
    static plat::Bitmap LoadPicture(const std::string& fileName);

    Ftion* escapeCommand = nullptr;
    PercentAnchors anchors;
    FtionVoid<CalculatorLayer> escapeKey;

protected:
    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;
    // Registers a child at a grid cell.
    void Place(plat::Window& child, const PercentAnchor& cell) { anchors.Add(&child, cell); }
    // A text box child.
    bool AddText(smart::Display& box, const smart::DisplayStyle& style, const std::string& text);
};

class CalculatorDialog : public MyDialog {
public:
    explicit CalculatorDialog(CalculatorLayer* hosted);
    ~CalculatorDialog() override;

    CalculatorLayer* layer;
    FtionVoid<CalculatorDialog> cancelCommand;
    FtionVoid<CalculatorDialog> homeCommand;
    FtionVoid<CalculatorDialog> acceptCommand;

protected:
    void OnCreate() override;
    bool OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    // A key that types a character of the page runs its command.
    bool PreTranslateMessage(plat::Msg& msg) override;

private:
    void OnCancelKey();
    void OnHomeKey();
    void OnAcceptKey();
};

// The menu ids of the calculators (4 is not used).
enum CalculatorId {
    kStandardCalculator = 1,
    kScientificCalculator = 2,
    kUnitsConverter = 3,
    kVibrationUnitsConverter = 5,
    kBearingsCalculator = 6,
    kBeltFrequencyCalculator = 7,
    kGearboxCalculator = 8,
};

// A new page of the id; null for an id no calculator answers to.
std::unique_ptr<CalculatorLayer> MakeCalculatorLayer(int id);

class CalculatorMenuDialog : public MenuDialog {
public:
    CalculatorMenuDialog();
    ~CalculatorMenuDialog() override;

protected:
    void BuildMenu() override;
    void OnChoose() override;
};
