#pragma once
// The two companions of the analyser's item list: the pictures stored for
// the chosen item (browsed by dragging in their window) and a compact table
// of the chosen item's single-value measurements with their last values,
// deviations and reference values. Both follow the list: they refill when its
// current row changes and move when its placement changes. They live as long
// as the list (the screen frees them from the list's destroy callback).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/projects/StaticValueCache.h"
#include "graphs/panels/ImageWnd.h"
#include "ui/utils/Table.h"
#include "ui/widgets/DoubleBuffer.h"

class MyCellBox;

namespace k2200 {
class ProjectAnalyser;
}

namespace analyser {

// The text colour of both companions (dark, on the panel background).
plat::Color CompanionTextColour();
const plat::Brush& CompanionBackground();

// The pictures of the chosen item: base folder/<decimal item id>/<any entry>.
class RouteGalery : public ImageWnd::IGalery {
public:
    // baseFolder: the project's picture root; visible: whether pictures are
    // shown at all; fallbackId: the item whose pictures show when the chosen
    // one has none (-1: none).
    RouteGalery(std::string baseFolder, MyCellBox& list, bool visible, int fallbackId);
    ~RouteGalery() override;
    RouteGalery(const RouteGalery&) = delete;
    RouteGalery& operator=(const RouteGalery&) = delete;

    // The window's drag: one picture back or on, never past either end.
    void ShowPrevious() override;
    void ShowNext() override;

    bool IsVisible() const { return visible_; }
    ImageWnd& Window() { return window_; }
    const std::string& Folder() const { return folder_; }
    const std::vector<std::string>& Names() const { return names_; }
    size_t Index() const { return index_; }

    void OnListSelection(const MyCellBox& list);
    void OnListLayout(const MyCellBox& list);

private:
    void LoadFolder(uint32_t id);
    void Show();

    int fallbackId_;
    bool visible_;
    std::string base_;
    ImageWnd window_;
    std::string folder_;
    std::vector<std::string> names_;
    size_t index_ = 0;
};

// The rows the preview shows for one measurement, taken from its summary.
struct PreviewEntry {
    std::string name;
    bool currentValid = false;
    double current = 0;
    int32_t status = 0;
    bool previousValid = false;
    double previous = 0;
    bool referenceValid = false;
    double reference = 0;
    std::string unit;
};
PreviewEntry MakePreviewEntry(const k2200::StaticValueSummary& summary);
// " [L+12%, R-3%]" of a valid current value against the previous reading and
// the reference (each only when valid and not zero), then the status text.
std::string PreviewDeviationText(const PreviewEntry& entry);

class RoutePreviewWnd : public CWndDoubleBuffer {
public:
    static constexpr int kStartFontIndex = 6;

    RoutePreviewWnd(MyCellBox& list, k2200::ProjectAnalyser& project);
    ~RoutePreviewWnd() override;

    void OnListSelection(const MyCellBox& list);
    void OnListLayout(const MyCellBox& list);

    int FontIndex() const { return fontIndex_; }
    const std::vector<PreviewEntry>& Entries() const { return entries_; }
    const Tools::Table& LeftTable() const { return left_; }
    const Tools::Table& RightTable() const { return right_; }

protected:
    void Draw(plat::Dc& dc) override;

private:
    // Both tables built from the entries in the fonts of the current index.
    void Fill();
    bool Fits() const;

    k2200::StaticValueCache summaries_;
    std::vector<PreviewEntry> entries_;
    Tools::Table left_, right_;
    int fontIndex_ = kStartFontIndex;
};

} // namespace analyser
