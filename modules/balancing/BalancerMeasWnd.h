#pragma once
// The working area of the standard balancer screen: one column per plane with
// the instruction pictures of the step, the live polar graph and the values of
// the current run (run view), or the correction weight with its picture
// (correction view); above the columns the trial-weight block during trial
// runs or the unbalance and quality block in the correction view. All data
// lives in the BalancerJob; the window shows it and hands typed values back.
// A window class like the other widgets (global namespace). UI thread only.
//
// Names the balancer screen uses for the same operations:
//   Redraw = Refresh, OnMeasTimer = UpdateLive, Prev = Previous,
//   ShowPointA / ShowPointB = SelectPointA / SelectPointB,
//   ResetScale = UpdateScale, StoreEnteredValues = EnterReadings,
//   StoreEnteredDF = EnterDynamicFactors,
//   StoreEnteredSlidingBlocks = EnterComponentAngles,
//   StoreEnteredTrial = EnterTrialWeight.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Window.h"

class Display3;
class DisplayGroup;
class MyStaticDisplay;
class BalancerMeasWnd;

namespace k2200 {
class BalancerInstructionPlayer;
class BalancerJob;
class BalancerPolarGraph;
class BalancerResult;
class BalancerTrace;
struct BalancerSplit;
} // namespace k2200

// One plane's column of the measurement window.
class BalancerPlaneColumn {
    // The cells, made first so that the named references below can bind.
    std::vector<std::unique_ptr<Display3>> cells_;

public:
    // What the correction view shows for the plane.
    enum class CorrectionKind { None, Single, TwoAngles, TwoComponents, SlidingBlocks };

    BalancerPlaneColumn(BalancerMeasWnd& window, k2200::BalancerJob& job, int plane);
    ~BalancerPlaneColumn();
    BalancerPlaneColumn(const BalancerPlaneColumn&) = delete;
    BalancerPlaneColumn& operator=(const BalancerPlaneColumn&) = delete;

    // The cells the screen types into.
    Display3& amplitude;
    Display3& phase;
    Display3& speed;
    Display3& dfa;
    Display3& dfp;
    // One row per sliding block (at most BalancerMeasWnd::kMaxBlockRows):
    // the typed block angles in the run view, the computed ones in the
    // correction view.
    std::vector<std::unique_ptr<Display3>> blocks;

    // Creates the players, the weight picture, the graph and the cells.
    void Create();
    // The column's span and the top of its title (window client coordinates).
    void SetArea(int left, int right, int top, int bottom);
    void ShowRun();
    void ShowCorrection();
    // Live values of a measurement into the run view's cells and graph.
    void ShowLive(double amplitude, double phase, double speed);
    // The graph drawn again over the point's current trace.
    void RedrawGraph();
    // Hides everything of the column.
    void HideAll();

    int Plane() const { return plane_; }
    const plat::Rect& Area() const { return area_; }
    // Between the title and the first value row; pictures and graph go there.
    const plat::Rect& Band() const { return band_; }
    bool IsEnabled() const { return enabled_; }
    CorrectionKind ShownCorrection() const { return correctionKind_; }

    MyStaticDisplay& Title() { return *title_; }
    Display3& InitialAmplitude() { return *initial_; }
    Display3& Effect() { return *effect_; }
    bool IsBlockInUse(size_t i) const { return i < 64 && ((blocksInUse_ >> i) & 1) != 0; }
    // The correction rows: 0 mass (1), 1 angle or component (1), 2 mass 2 or
    // the arc, 3 angle or component 2.
    Display3& CorrectionRow(size_t i) { return *correction_[i]; }
    k2200::BalancerPolarGraph& Graph() { return *graph_; }
    k2200::BalancerResult& WeightPicture() { return *weight_; }
    // The player shown now; null when none.
    k2200::BalancerInstructionPlayer* ShownPlayer() const { return shownPlayer_; }
    k2200::BalancerInstructionPlayer& InitialPlayer() { return *initialPlayer_; }
    k2200::BalancerInstructionPlayer& CorrectionPlayer() { return *correctionPlayer_; }
    k2200::BalancerInstructionPlayer& TrialPlayer(size_t plane) { return *trialPlayers_[plane]; }
    // Arc length (mm) of the last single-weight correction; negative without
    // one.
    double ArcLength() const { return arcLength_; }

private:
    friend class BalancerMeasWnd;
    void ForEachCell(const std::function<void(Display3&)>& f);
    // Places the rows from the bottom up (the first of rows ends up on top)
    // and gives the band above them.
    void PlaceRows(const std::vector<Display3*>& rows);
    void ShowOnly(const std::vector<Display3*>& rows);
    // Caption and value columns of the rows shown, equally wide.
    void AlignRows();
    void ShowPlayer();
    void PlaceRunPictures();
    void ShowCorrectionRows(const k2200::BalancerSplit& split, bool has, unsigned components);
    void UpdateTrace();

    BalancerMeasWnd& window_;
    k2200::BalancerJob& job_;
    int plane_;
    plat::Rect area_{};
    plat::Rect band_{};
    bool enabled_ = true;
    CorrectionKind correctionKind_ = CorrectionKind::None;
    double arcLength_ = -1.0;

    std::unique_ptr<k2200::BalancerInstructionPlayer> initialPlayer_, correctionPlayer_;
    std::vector<std::unique_ptr<k2200::BalancerInstructionPlayer>> trialPlayers_;
    k2200::BalancerInstructionPlayer* shownPlayer_ = nullptr;
    std::unique_ptr<k2200::BalancerResult> weight_;
    std::unique_ptr<k2200::BalancerPolarGraph> graph_;
    std::unique_ptr<k2200::BalancerTrace> trace_;
    std::vector<Display3*> shownRows_;
    std::unique_ptr<MyStaticDisplay> title_;
    std::unique_ptr<Display3> initial_, effect_;
    std::vector<std::unique_ptr<Display3>> correction_;
    // Bit i: block row i is in use.
    uint64_t blocksInUse_ = 0;
};

class BalancerMeasWnd : public plat::Window {
public:
    static constexpr int kMargin = 3;
    static constexpr int kRunView = 0;
    static constexpr int kCorrectionView = 1;
    // Rows of sliding blocks a column has room for.
    static constexpr int kMaxBlockRows = 8;

    BalancerMeasWnd();
    ~BalancerMeasWnd() override;

    // Before Create: the "balancer" picture folder (the application's by
    // default) for the instruction players and the weight pictures.
    void SetPictureFolder(const std::string& folder) { pictures_ = folder; }
    const std::string& PictureFolder() const { return pictures_; }

    // A visible child that clips siblings and children; one column per plane.
    // The job (not owned) outlives the window.
    bool Create(plat::Window* parent, k2200::BalancerJob& job, const plat::Rect& rect, int view);
    // Everything shown rebuilt from the job.
    void Refresh();
    // The live readings of the measurement (the screen's measurement timer).
    void UpdateLive();
    // Down and up: through the runs and views; false when the step is not
    // possible.
    bool Next();
    bool Previous();
    // One sensor for two planes: which point is measured now.
    void SelectPointA();
    void SelectPointB();
    void SetView(int view);
    int View() const { return view_; }
    // The polar scale again from the stored runs and traces.
    void UpdateScale();
    // Ends typing in any cell (the text typed stays).
    void CloseEditors();
    // After the job's settings changed: new columns, placed and shown again.
    void ApplySettings();

    // Typed values into the job (each saves the project); false when nothing
    // could be stored. A plane whose typed factor pair is no number keeps its
    // factor; block angles are taken up to the first that is no number; a
    // trial weight without a typed place sits at the reference.
    bool EnterReadings();
    bool EnterDynamicFactors();
    bool EnterComponentAngles();
    bool EnterTrialWeight();

    k2200::BalancerJob* Job() const { return job_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    BalancerPlaneColumn& Column(int plane) { return *columns_.at(static_cast<size_t>(plane)); }
    MyStaticDisplay& TitleLine() { return *titleLine_; }
    MyStaticDisplay& BlockTitle() { return *blockTitle_; }
    // The trial-weight block: mass, recommended mass, and the angle or, on a
    // plane with components, the component number.
    Display3& TrialMass() { return *trialMass_; }
    Display3& RecommendedMass() { return *recommended_; }
    Display3& TrialPosition() { return *trialPosition_; }
    // The block's title, and the recommended mass as one line, for the
    // screen's entry of the trial weight.
    std::string TrialTitle() const;
    std::string TrialHint() const;
    Display3& Unbalance() { return *unbalance_; }
    Display3& UnbalanceMax() { return *unbalanceMax_; }
    Display3& Quality() { return *quality_; }
    Display3& QualityMax() { return *qualityMax_; }
    double Scale() const { return scale_; }
    int LineHeight() const { return lineHeight_; }
    // The screen height the weight picture's width is limited by (half of it);
    // the top-level window's height unless set.
    void SetScreenHeight(int height) { screenHeight_ = height; }
    int ScreenHeight() const;

    // The colours of the value states, and of values typed by the user.
    plat::Color NormalColour() const;
    plat::Color GoodColour() const;
    plat::Color BadColour() const;
    plat::Color UnstableColour() const;
    plat::Color EntryColour() const;

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;

private:
    friend class BalancerPlaneColumn;
    std::unique_ptr<Display3> MakeCell(DisplayGroup* group);
    void CreateCell(Display3& cell, DisplayGroup* group);
    void MakeColumns();
    void Layout();
    void RefreshRun();
    void RefreshCorrection();
    void SetScaleAll(double scale);
    void SelectPoint(int point);
    void ForEachCell(const std::function<void(Display3&)>& f);

    k2200::BalancerJob* job_ = nullptr;
    int view_ = kRunView;
    double scale_ = 0.0;
    int lineHeight_ = 0;
    int screenHeight_ = 0;
    std::string pictures_;
    std::vector<std::unique_ptr<BalancerPlaneColumn>> columns_;
    std::unique_ptr<DisplayGroup> trialAligner_, correctionAligner_;
    std::unique_ptr<MyStaticDisplay> titleLine_, blockTitle_;
    std::unique_ptr<Display3> trialMass_, recommended_, trialPosition_;
    std::unique_ptr<Display3> unbalance_, unbalanceMax_, quality_, qualityMax_;
};

// The value cell's text colour (both with and without the focus).
void SetCellValueColour(Display3& cell, plat::Color colour);
