#pragma once
// The data type of a data cell, or the type of the measurement whose values a
// density or min/max cell collects. A small selector names where the cell is
// edited; it picks the default, the accepted and the offered data types.
#include <cstdint>
#include <string>
#include <vector>

#include "core/params/ParamDstEnum.h"
#include "core/params/ParamEnums.h"

namespace k2200 {

// How the data type is chosen: the selector, the text shown beside the value
// and whether the short data-type texts are shown (non-zero) or the long ones.
struct DataTypeSelection {
    int32_t mode = 0;
    std::string text;
    int32_t shortTexts = 0;
};

// The text tables of the data types, 57 entries indexed by the value: the long
// texts name a data type in full, the short ones are composed with other words.
const std::vector<const TrText*>& data_type_long_texts();
const std::vector<const TrText*>& data_type_short_texts();

class ParamDstDataType final : public ParamDstEnum<DataType> {
public:
    // The validator, when given, is the first one run before a new type is stored.
    ParamDstDataType(DataType* bound, DataTypeSelection selection, Validator validator = {});

    // "Subtype" for the source type of density (selector 5) and min/max (6)
    // cells, "Type" otherwise.
    std::string GetCaption() const override;
    std::string GetNote() const override { return selection_.text; }
    // The short name of the data type in compact lists.
    std::string GetHint() const override { return "type"; }
    // Selectors 0-7; another selector, or 7 for the default, throws UnknownConstrain.
    DataType GetDefault() const override;
    std::vector<DataType> GetAllowed() const override;
    std::vector<DataType> GetOffered() const override;
    std::vector<const TrText*> GetTexts() const override;

private:
    DataTypeSelection selection_;
};

} // namespace k2200
