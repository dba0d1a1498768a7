/*
 * Looks up captions in the catalogue texts when asked, so no parameter here keeps a copy, and
 * refuses to switch the trigger on where it is unavailable.
 */
#include "core/params/catalogue/ParamDstSwitches.h"

#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200 {

std::string ParamDstAllChannels::GetCaption() const { return catalogue_texts().AllChannels.Get(); }
std::string ParamDstFullSpectrum::GetCaption() const { return catalogue_texts().FullSpectrum.Get(); }
std::string ParamDstZoomSpectrum::GetCaption() const { return catalogue_texts().ZoomSpec.Get(); }
std::string ParamDstNegAveraging::GetCaption() const { return catalogue_texts().NegativeAveraging.Get(); }
std::string ParamDstTrigControl::GetCaption() const { return catalogue_texts().TriggerControled.Get(); }
std::string ParamDstUsePeaksList::GetCaption() const { return catalogue_texts().PeakList.Get(); }

void ParamDstTrigControl::CheckValue(const bool& value) const {
    // Off passes even when unavailable, so a switch that is still on can be cleared.
    if (value && !available_) throw Exceptions::InvalidValue(this);
}

} // namespace k2200
