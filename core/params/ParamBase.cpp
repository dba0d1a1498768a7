/*
 * Runs each parameter's own check and turns thrown core exceptions into one verdict, with their
 * messages if wanted.
 */
#include "core/params/ParamBase.h"

namespace k2200 {

bool check_params(const ParamList& params, std::vector<std::string>* errors) {
    bool ok = true;
    for (const ParamPtr& param : params) {
        try {
            param->CheckCurrent();
        } catch (const Exceptions::Exception& e) {
            // Later parameters stay unchecked in this case.
            if (!errors) return false;
            errors->push_back(e.GetText());
            ok = false;
        }
    }
    return ok;
}

} // namespace k2200
