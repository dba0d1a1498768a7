/*
 * Captions are looked up on each call, not stored in the variable; unknown units share the plain
 * user caption.
 */
#include "core/params/Variable.h"

#include "core/texts/CoreTexts.h"

namespace k2200 {

std::string Variable::GetText() const { return core_texts().User.Get(); }

std::string VariableTimeUnit::GetText() const {
    CoreTexts& t = core_texts();
    if (unit_ == kMinutes) return t.Minutes.Get();
    if (unit_ == kSeconds) return t.Seconds.Get();
    return t.User.Get();
}

} // namespace k2200
