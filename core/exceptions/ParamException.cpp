/*
 * Builds the messages for rejected parameter values from core texts looked up on each call. Plain
 * rejections go straight through WithCaption; the bound comparisons go through WithBound, which
 * adds the stored bound and then the caption.
 */
#include "core/exceptions/ParamException.h"

#include <utility>

#include "core/params/ParamBase.h"
#include "core/texts/CoreTexts.h"

namespace k2200::Exceptions {

std::string ParamException::WithCaption(const std::string& words) const {
    if (!param_) return words;
    // Reads the caption through the stored pointer, so the parameter must still exist when the
    // text is requested.
    return param_->GetCaption() + ": " + words;
}

LimitExcess::LimitExcess(const Param* param, std::string bound)
    : ParamException(param), bound_(std::move(bound)) {}

// With caption "Span", relation "must be less than" and bound "10", the result is "Span: must be
// less than 10".
std::string LimitExcess::WithBound(const std::string& relation) const {
    return WithCaption(relation + " " + bound_);
}

std::string IncompatibleValue::GetText() const {
    return WithCaption(core_texts().IncompatibleValue.Get());
}

std::string InvalidText::GetText() const { return WithCaption(core_texts().InvalidText.Get()); }

std::string InvalidValue::GetText() const { return WithCaption(core_texts().InvalidValue.Get()); }

std::string UnknownConstrain::GetText() const {
    return WithCaption(core_texts().UnknownConstrain.Get());
}

std::string MustBeGreater::GetText() const { return WithBound(core_texts().MustBeGreater.Get()); }

std::string MustBeGreaterOrEq::GetText() const {
    return WithBound(core_texts().MustBeGreaterOrEq.Get());
}

std::string MustBeLess::GetText() const { return WithBound(core_texts().MustBeLess.Get()); }

std::string MustBeLessOrEq::GetText() const {
    return WithBound(core_texts().MustBeLessOrEq.Get());
}

} // namespace k2200::Exceptions
