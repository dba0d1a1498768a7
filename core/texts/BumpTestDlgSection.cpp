/*
 * Registers the bump-test setting captions, one of them taken from the parameter catalogue, and
 * defines their global object.
 */
#include "core/texts/BumpTestDlgSection.h"

#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200::texts {

BumpTestDlgSection::BumpTestDlgSection() : TextSection("BumpTestDlg") {
    CatalogueTexts& t = catalogue_texts();
    AddText(Channel, "Channel", "Channel");
    // The wording comes from the catalogue's Hits entry, not from a literal here.
    AddTrText(Hits, "Hits", t.Hits);
    AddText(PretrigPercent, "PretrigPercent", "Pretrig [%]");
    AddText(AmplTrigLevelPewrcent, "AmplTrigLevelPewrcent", "Ampl Trig Level [%]");
}

BumpTestDlgSection BumpTestDlg;

} // namespace k2200::texts
