#include "ui/widgets/MainFrame.h"

#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/Skin.h"

void EmptyScreen::OnResized(int cx, int cy) {
    (void)cx, (void)cy;
    Redraw();
}

void EmptyScreen::Draw(plat::Dc& dc) { dc.FillRect(clientRect, GuiResources::Global().brLook[33]); }

MainFrame::MainFrame() : ownMain_(std::make_unique<plat::Window>()), main_(ownMain_.get()) {}

MainFrame::MainFrame(plat::Window& main) : main_(&main) {}

MainFrame::~MainFrame() {
    if (MainStatusBar == &mainBar_) MainStatusBar = nullptr;
    if (MessageStatusBar == &messageBar_) MessageStatusBar = nullptr;
    if (utils::GetMainWindow() == main_) utils::SetMainWindow(nullptr);
    if (built_) {
        ScreenBtnPanel.Attach(nullptr);
        SoftButtons.Destroy();
        DeleteButtonIcons();
    }
    // The children go with the main window, before their objects; on a window
    // of the program's own they go with their objects.
    if (ownMain_) main_->Destroy();
}

bool MainFrame::Build(const std::string& primarySkin, const std::string& fallbackSkin) {
    DisplaySettings& d = DisplaySettings::Global();
    if (!main_->IsCreated() && !main_->Create(nullptr, {0, 0, 1, 1}, 0)) return false;
    utils::SetMainWindow(main_);
    d.PlaceMainWindow(main_);
    Skin::Global().Load(primarySkin, fallbackSkin);
    LayoutScreen(main_);
    const GuiResources& res = GuiResources::Global();
    main_->SetBackground(res.lookColor[15]);
    CreateSoftButtons(*main_);
    built_ = true;
    CreateInfoTexts(infoTexts_, main_);

    const plat::Rect work = ScreenMetrics::Global().workArea;
    screen_.CreateChild(main_, work, 0);
    mainBar_.Create(&screen_, &res.fontTextBold, &res.fontText, 1, 0, 0, work.Width());
    messageBar_.Create(&screen_, &res.fontTextBold, &res.fontText, 2, 0, 0, work.Width());
    messageBar_.SetBottomLine(false);
    messageBar_.SetHiddenInSmallModes(true);
    MainStatusBar = &mainBar_;
    MessageStatusBar = &messageBar_;
    main_->Invalidate();
    return true;
}
