#include "app/korim/WndKorim.h"

#include <mutex>

#include "app/korim/KorimData.h"
#include "app/screens/ScreenModulSingle.h"
#include "core/buffers/ResultBuffers.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/GraphKorim.h"
#include "graphs/kinds/GraphStaticOrda.h"
#include "graphs/panels/GraphDisplay.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

WndKorim::WndKorim(KorimData& data)
    : data_(data),
      spectrum_(std::make_unique<k2200::CGraphSpectrum>()),
      orders_(std::make_unique<k2200::CGraphStaticOrda>()),
      korim_(std::make_unique<k2200::CGraphKorim>()),
      diagnosis_(std::make_unique<CGraphDisplay>()) {}

WndKorim::~WndKorim() = default;

double WndKorim::SpectrumUpperHz(double runningSpeedHz) {
    double upper = 800.0;
    for (double c = 400.0; c > 5.0 * runningSpeedHz; c /= 2.0) upper = c;
    return upper;
}

void WndKorim::OnCreate() {
    const GuiResources& g = GuiResources::Global();
    k2200::DataBufferKorim* buffer = data_.Buffer();
    for (k2200::CGraph* graph : {static_cast<k2200::CGraph*>(korim_.get()), static_cast<k2200::CGraph*>(spectrum_.get()),
                                 static_cast<k2200::CGraph*>(orders_.get())})
        graph->UseScheme(g);
    using Sub = k2200::DataBufferKorim::SubBuffer;
    korim_->Create(this, buffer);
    spectrum_->Create(this, buffer ? buffer->GetSubBuffer(Sub::Spectrum) : nullptr);
    orders_->Create(this, buffer ? buffer->GetSubBuffer(Sub::Aps) : nullptr);
    diagnosis_->font = &g.fontNormal;
    diagnosis_->background = &g.brBackground;
    diagnosis_->Create(this, {0, 0, 1, 1}, plat::WS_CHILD | plat::WS_VISIBLE);
    EnableWindow(false);
}

void WndKorim::OnSize(int cx, int cy) {
    if (cx <= 0 || cy <= 0) return;
    const int h = utils::GetFontHeight(GuiResources::Global().fontNormal) + 4;
    int top = 3 * h + 1;
    korim_->Place({1, 1, cx - 1, top}, 0);
    if (data_.speedSource) {
        // At least its title row whole.
        const int orderHeight = std::max(h, orders_->HeightForTitle());
        orders_->Place({1, top, cx - 1, top + orderHeight}, 1);
        top += orderHeight;
    } else {
        orders_->Hide(1);
    }
    const int diagnosisHeight = diagnosis_->GetHeightForLines(4);
    const int diagnosisTop = cy - diagnosisHeight;
    spectrum_->Place({1, top, cx - 1, diagnosisTop}, 2);
    diagnosis_->MoveWindow({1, diagnosisTop, cx - 1, cy});
    Refresh();
}

void WndKorim::OnPaint(plat::Dc& dc) { dc.FillRect(GetClientRect(), GuiResources::Global().brBackground); }

void WndKorim::SetSpectrumRange() {
    const double speed = korim_->Data().HasData() ? korim_->Data().GetSpeed() : 0.0;
    if (speed > 0) spectrum_->SetViewByValue(0.0, SpectrumUpperHz(speed));
}

void WndKorim::SetDiagnosis() { diagnosis_->SetTextIfChanged(korim_->Data().GetDiagnosis()); }

void WndKorim::Refresh() {
    korim_->Refresh();
    SetSpectrumRange();
    SetDiagnosis();
    spectrum_->Refresh();
    orders_->Refresh();
    Invalidate();
}

void WndKorim::OnTick() {
    k2200::DataBufferKorim* buffer = data_.Buffer();
    bool fresh = false;
    if (buffer) {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        fresh = buffer->newData;
    }
    StepGraph(*korim_);
    if (fresh) {
        SetSpectrumRange();
        SetDiagnosis();
    }
    StepGraph(*spectrum_);
    StepGraph(*orders_);
}
