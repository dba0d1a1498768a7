/*
 * Registers the setting texts of the condition module, the first four from literals and the last
 * four from entries of the shared parameter catalogue.
 */
#include "core/texts/KorimDlgSection.h"

#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200::texts {

KorimDlgSection::KorimDlgSection() : TextSection("KorimDlg") {
    // The global below is built during static initialisation, so catalogue_texts() has to be
    // usable before main starts.
    CatalogueTexts& t = catalogue_texts();
    AddText(Channel, "Channel", "Channel");
    AddText(UseTacho, "UseTacho", "Use tacho");
    AddText(UseTachoYes, "UseTachoYes", "yes");
    AddText(UseTachoNo, "UseTachoNo", "no");
    AddTrText(Velfmin, "Velfmin", t.Velfmin);
    AddTrText(VelLimitsMultiplier, "VelLimitsMultiplier", t.VelLimitsMultiplier);
    AddTrText(Accfmin, "Accfmin", t.Accfmin);
    AddTrText(AccLimitsMultiplier, "AccLimitsMultiplier", t.AccLimitsMultiplier);
}

KorimDlgSection KorimDlg;

} // namespace k2200::texts
