/*
 * Reaches the parent project screen for the subclasses and, on each size change, places the
 * children and then fits one common font size to their texts.
 */
#include "app/projectscreen/Project2Wnd.h"

#include "app/projectscreen/ScreenModulProject2.h"
#include "graphs/entry/SmartEntry.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "ui/widgets/GuiResources.h"

ScreenModulProject2* Project2Wnd::GetParentScreen() const { return dynamic_cast<ScreenModulProject2*>(GetParent()); }

Ftion* Project2Wnd::Key1Command() const {
    ScreenModulProject2* screen = GetParentScreen();
    return screen ? screen->Key1Command() : nullptr;
}

void Project2Wnd::FitDisplayFonts() {
    const GuiResources& res = GuiResources::Global();
    plat::Bitmap scratch(1, 1);
    plat::Dc dc(scratch);
    // Starts at the largest size and is handed on from display to display, so the tightest text
    // decides.
    int index = FontRange::kCount - 1;
    std::vector<smart::Display*> displays;
    for (plat::Window* child : Children()) {
        auto* display = dynamic_cast<smart::Display*>(child);
        if (!display || display->GetStyle().fixedFont) continue;
        displays.push_back(display);
        // An empty display takes the size too, so a text set later matches.
        if (!display->GetText().empty()) display->FitFontIndex(dc, res.fontRangeBold, index);
    }
    // A second pass, because the common size is known only after the last display was measured.
    for (smart::Display* display : displays)
        display->SetFittedFont((display->GetStyle().bold ? res.fontRangeBold : res.fontRange).Get(index));
}

void Project2Wnd::OnSize(int cx, int cy) {
    plat::Window::OnSize(cx, cy);
    // Must come before the fitting, which depends on the new display areas.
    anchors_.Apply();
    FitDisplayFonts();
}
