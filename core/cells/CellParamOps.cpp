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

// Repairs every parameter of the record's list, in list order. A repair may
// change the data type itself (a source type the selector does not accept
// becomes the selector's default, through ChangeType): the rest of the list
// then points into the member of the former type, so the list is built again
// and the repair goes on over the new one. Each such restart settles one type,
// so a few suffice.
void fix_all(DataCellTypeParam& cell, const std::shared_ptr<ParamsConditions>& conditions, bool mainType) {
    constexpr int kMaxRestarts = 4;
    for (int pass = 0; pass <= kMaxRestarts; ++pass) {
        bool restarted = false;
        for (const ParamPtr& param : cell.BuildParamList(conditions, mainType)) {
            const DataType type = cell.type;
            const DataType source = cell.sourcetype;
            const size_t member = cell.params.index();
            param->Fix();
            if (cell.type != type || cell.sourcetype != source || cell.params.index() != member) {
                restarted = true;
                break;
            }
        }
        if (!restarted) return;
    }
}

} // namespace

bool DataCellTypeParam::CheckParams(std::shared_ptr<ParamsConditions> conditions,
                                    std::vector<std::string>* errors) const {
    DataCellTypeParam copy = *this;
    return copy.CheckParamsInPlace(std::move(conditions), errors);
}

bool DataCellTypeParam::CheckParamsInPlace(std::shared_ptr<ParamsConditions> conditions,
                                           std::vector<std::string>* errors) {
    // The list is dropped before the caller's record can go.
    const ParamList params = BuildParamList(std::move(conditions), true);
    return check_params(params, errors);
}

bool DataCellTypeParam::FixParams(std::shared_ptr<ParamsConditions> conditions) {
    fix_all(*this, conditions, true);
    return true;
}

bool DataCellTypeParam::ChangeType(DataType newType, std::shared_ptr<ParamsConditions> conditions, bool setType) {
    if (!conditions) return false;
    SetType(newType, conditions->unitSystem, setType);
    fix_all(*this, conditions, setType);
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
