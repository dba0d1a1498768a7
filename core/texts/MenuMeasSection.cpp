/*
 * Registers the measurement menu's captions, with notes on the two exports whose destination needs
 * explaining.
 */
#include "core/texts/MenuMeasSection.h"

namespace k2200::texts {

MenuMeasSection::MenuMeasSection() : TextSection("MenuMeas") {
    AddText(NewAdvanced, "NewAdvanced", "New Advanced");
    AddText(NewBasic, "NewBasic", "New Basic");
    AddText(Copy, "Copy", "Copy");
    AddText(Edit, "Edit", "Edit");
    AddText(Delete, "Delete", "Delete");
    AddText(Info, "Info", "Info");
    // The endings uff, wav and csv name file formats, so they stay as they are in a translation.
    AddText(ExportToUff, "ExportToUff", "Export to uff");
    AddText(ExportToWav, "ExportToWav", "Export to wav");
    AddText(ExportToCsv, "ExportToCsv", "Export to csv");
    AddText(ExportToCsvAll, "ExportToCsvAll", "Export to csv (all)");
    AddText(ExportToRecords, "ExportToRecords",
            "Export to Records",
            "Export of record taken in modul Analyzer to modul Recorder, so as it can be a signal source");
    // The disc's name is written the same in the Messages texts, and a translation should leave it
    // unchanged in both.
    AddText(ExportToQR7_DISC, "ExportToQR7_DISC",
            "Export to QR7_DISC",
            "Export of record taken in modul Analyzer to QR7_DISC");
}

MenuMeasSection MenuMeas;

} // namespace k2200::texts
