/*
 * Turns the description of an abscissa into a list of named points and computes each point's value
 * and text on demand. CreateAxeNotes picks the class by kind and copies what it needs, so the
 * result stays valid after the description is gone. GetValue and GetText do not compare the index
 * with count; that check is left to IsValid.
 */
#include "graphs/axes/AxeNotes.h"

#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

double AxeNotesCommon::GetValue(unsigned index) const { return start + index * step; }

std::string AxeNotesCommon::GetText(unsigned index) const {
    return ui::NumberToText(GetValue(index), 6, true, true, false, false);
}

// An index past the stored centres gives 0 instead of reading outside the vector, and GetText then
// formats that 0.
double AxeNotesOctave::GetValue(unsigned index) const {
    return index < frequencies.size() ? frequencies[index] : 0.0;
}

std::string AxeNotesOctave::GetText(unsigned index) const {
    std::string out;
    ui::FormatSignificantAxisMode(out, GetValue(index), bandsPerOctave);
    return out;
}

std::string AxeNotesOrda::GetText(unsigned index) const { return ui::OrderToText(static_cast<int>(index)); }

std::unique_ptr<AxeNotes> CreateAxeNotes(const AxeAbscissa& a) {
    static const char* const kNames[] = {"", "t", "f", "n", "f", "q"};
    std::unique_ptr<AxeNotes> notes;
    switch (a.kind) {
    case AxeAbscissa::kOrders: {
        auto orders = std::make_unique<AxeNotesOrda>();
        // Index 0 is kept for the half order even when it is not included, so a highest order of
        // 10 gives 11 points, 0 to 10.
        orders->count = a.highestOrder + 1;
        orders->halfOrder = a.halfOrder;
        notes = std::move(orders);
        break;
    }
    case AxeAbscissa::kOctaveBands: {
        auto octave = std::make_unique<AxeNotesOctave>();
        octave->count = static_cast<unsigned>(a.bandCentres.size());
        octave->bandsPerOctave = a.bandsPerOctave;
        octave->frequencies = a.bandCentres;
        octave->unit = "Hz";
        notes = std::move(octave);
        break;
    }
    default: {
        auto common = std::make_unique<AxeNotesCommon>();
        common->count = a.pointCount;
        common->start = a.start;
        common->step = a.step;
        if (a.kind == AxeAbscissa::kTime || a.kind == AxeAbscissa::kQuefrency) common->unit = "s";
        else if (a.kind == AxeAbscissa::kFrequency) common->unit = "Hz";
        notes = std::move(common);
    }
    }
    // The range check keeps an unknown kind from reading outside kNames; the name then stays
    // empty.
    if (a.kind >= 0 && a.kind <= AxeAbscissa::kQuefrency) notes->name = kNames[a.kind];
    return notes;
}

} // namespace k2200
