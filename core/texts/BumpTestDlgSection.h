#pragma once
// Section "BumpTestDlg": the bump-test settings.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BumpTestDlgSection : public TextSection {
public:
    BumpTestDlgSection();

    // Members in registration order.
    std::string Channel;
    std::string Hits;
    std::string PretrigPercent;
    std::string AmplTrigLevelPewrcent;
};

extern BumpTestDlgSection BumpTestDlg;

} // namespace k2200::texts
