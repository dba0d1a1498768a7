// The operations of a cell record that work through its parameter list.
#include <memory>
#include <string>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamBase.h"
#include "core/params/ParamsConditions.h"
#include "core/recordings/RecordParamsConditions.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

namespace {

void fix_all(const ParamList& params) {
    for (const ParamPtr& param : params) param->Fix();
}

} // namespace

bool DataCellTypeParam::CheckParams(std::shared_ptr<ParamsConditions> conditions,
                                    std::vector<std::string>* errors) const {
    DataCellTypeParam copy = *this;
    return copy.CheckParamsInPlace(std::move(conditions), errors);
}

bool DataCellTypeParam::CheckParamsInPlace(std::shared_ptr<ParamsConditions> conditions,
                                           std::vector<std::string>* errors) {
    // A list whose parameters outlive nothing they point at: it goes before
    // the record does.
    const ParamList params = BuildParamList(std::move(conditions), true);
    return check_params(params, errors);
}

bool DataCellTypeParam::FixParams(std::shared_ptr<ParamsConditions> conditions) {
    fix_all(BuildParamList(std::move(conditions), true));
    return true;
}

bool DataCellTypeParam::ChangeType(DataType newType, std::shared_ptr<ParamsConditions> conditions, bool setType) {
    if (!conditions) return false;
    SetType(newType, conditions->unitSystem, setType);
    fix_all(BuildParamList(std::move(conditions), setType));
    // The change is made: the data-type parameter that asked stores nothing.
    return false;
}

bool DataCellTypeParam::CheckRecorderParams(const RecordParams& member, const RecordParamsConditions& conditions,
                                            std::vector<std::string>* errors, bool full) {
    RecordParams copy = member;
    return CheckRecorderParams(copy.source, copy.recording, conditions, errors, full);
}

bool DataCellTypeParam::CheckRecorderParams(SignalSourceSettings& source, RecordSettings& recording,
                                            const RecordParamsConditions& conditions,
                                            std::vector<std::string>* errors, bool full) {
    const ParamList params = recording.BuildParamList(source, conditions);
    bool ok = check_params(params, errors);
    if (!ok && !errors) return false;
    if (full && !source.HasAnyChannel()) {
        if (errors) errors->push_back(core_texts().RecordAllChannelsOff.Get());
        ok = false;
    }
    return ok;
}

} // namespace k2200
