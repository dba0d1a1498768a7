/*
 * Registers the texts of the sensor lists, taking two of them from the parameter catalogue and
 * writing the others here.
 */
#include "core/texts/MenuSensorsSection.h"

#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200::texts {

MenuSensorsSection::MenuSensorsSection() : TextSection("MenuSensors") {
    // This runs while the global below is being constructed, so catalogue_texts() has to work
    // during static initialization.
    CatalogueTexts& t = catalogue_texts();
    AddTrText(Ac, "Ac", t.InputAc);
    AddTrText(Dc, "Dc", t.InputDc);
    AddText(TachoExternal, "TachoExternal", "Tacho / External");
    AddText(AllAc, "AllAc", "All AC");
    AddText(AllDc, "AllDc", "All DC");
    AddText(AllTachoExternal, "AllTachoExternal", "All Tacho / Extrernal");
    AddText(AllBearings, "AllBearings", "All Bearings");
    AddText(AllIso, "AllIso", "All ISO");
    AddText(SettlingProlongation, "SettlingProlongation", "Settling Prolongation");
}

MenuSensorsSection MenuSensors;

} // namespace k2200::texts
