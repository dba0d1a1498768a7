#include "core/params/catalogue/ParamDstGraph.h"

#include "core/params/catalogue/CatalogueTexts.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

namespace {

const CatalogueTexts& t() { return catalogue_texts(); }

} // namespace

std::string ParamDstValueType::GetCaption() const { return t().Detect.Get(); }
std::vector<ValueTypes> ParamDstValueType::GetAllowed() const {
    using V = ValueTypes;
    if (undef_) return {V::Undef, V::Rms, V::ZeroPeak, V::PeakPeak};
    return {V::Rms, V::ZeroPeak, V::PeakPeak};
}
std::vector<ValueTypes> ParamDstValueType::GetOffered() const {
    return {ValueTypes::Rms, ValueTypes::ZeroPeak, ValueTypes::PeakPeak};
}
std::vector<const TrText*> ParamDstValueType::GetTexts() const {
    return {&core_texts().Undef, &t().Detect0P, &t().DetectPP, &t().DetectRMS};
}

std::vector<const TrText*> ParamDstAxeMetrics::GetTexts() const {
    return {&t().AxisLinear, &t().AxisLogaritmic, &t().AxisDb};
}
std::string ParamDstAxeX::GetCaption() const { return t().AxisX.Get(); }
std::string ParamDstAxeY::GetCaption() const { return t().AxisY.Get(); }

std::string ParamDstGraphLines::GetCaption() const { return t().GraphLines.Get(); }
std::vector<const TrText*> ParamDstGraphLines::GetTexts() const {
    return {&t().GraphLinesContinuous, &t().GraphLinesDiscrete, &t().GraphLinesBoth};
}

} // namespace k2200
