#pragma once
// The two copy jobs between the instrument and its data disc. The exporter
// copies the measured data files of chosen projects to the disc as ".dsd"
// files (the project name, "_" and an index from the second file on); the
// importer brings every "*.zev" model file found on the disc in as the "mesh"
// file of the project of the same name and removes it from the disc once it
// was copied. Names from the disc and names typed by the user pass
// is_safe_name before they are joined under the root; others are skipped and
// logged (a stem ".." would write outside the root).
#include <string>
#include <vector>

#include "ui/jobs/CopyTask.h"

namespace zev {

class Exporter : public fstask::Copy {
public:
    Exporter(const std::string& root, const std::string& target, const std::vector<std::string>& names);
};

class Importer : public fstask::Copy {
public:
    Importer(const std::vector<std::string>& sources, const std::string& root);

protected:
    void SetCurrentName(const std::string& destination, std::string& name) override;
    bool RenameTarget(std::string& destination) override;
    std::string FormatExistsQuestion() override;
    bool CanRename() override { return false; }
    void BeforeItem(const std::string& source, const std::string& destination) override;
    void AfterItem(const std::string& source, const std::string& destination) override;
};

} // namespace zev
