#pragma once
// Short descriptions of a cell built from its parameter list, for example
// "ch:1;B:10-1000 Hz;FS:2560 Hz;NS:1024". Parameters are picked by their short
// key (the parameter's hint) in a fixed order; invisible parameters and keys
// outside that order never appear.
#include <memory>
#include <string>
#include <vector>

namespace k2200 {

class Param;
class DataCellTypeParam;
struct ParamsConditions;

class ParamDescriptionBuilder {
public:
    // fileSafe: key and value joined by "=", the unit's "/" written "_per_",
    // and the file-name-unsafe characters of the result replaced by "_".
    ParamDescriptionBuilder(std::vector<std::shared_ptr<Param>> params, bool fileSafe);

    const Param* FindParam(const std::string& key) const;
    std::vector<const Param*> FindParams(const std::string& key) const;
    std::string FormatGroup(const std::string& key, bool withKey, bool withUnit, const std::string& separator) const;
    std::string BandText() const;
    std::string ValueTypeText() const;
    std::string SamplingText() const;
    std::string UnitText() const;
    std::string Build(const std::string& joiner, bool sampling, bool unit) const;

private:
    std::vector<std::shared_ptr<Param>> params_;
    bool fileSafe_;
    std::string separator_;
};

// The cell's description for file names (";", "=", sampling and unit, Hz
// shown), for short labels (" ", ":", sampling only) and in full (";", ":",
// sampling and unit, Hz shown). A manual-entry cell is its label alone.
std::string describe_cell_for_file(const DataCellTypeParam& cell, const ParamsConditions& conditions);
std::string describe_cell_short(const DataCellTypeParam& cell, const ParamsConditions& conditions);
std::string describe_cell(const DataCellTypeParam& cell, const ParamsConditions& conditions);

} // namespace k2200
