/*
 * Registers the labels of the balancing report and defines the global object that carries them.
 * Some texts are finished labels, others are templates with a place for a number or a string.
 */
#include "core/texts/BalancerProtocolSection.h"

namespace k2200::texts {

BalancerProtocolSection::BalancerProtocolSection() : TextSection("BalancerProtocol") {
    AddText(BalancingBy, "BalancingBy", "balancing made by");
    AddText(ProtocolBy, "ProtocolBy", "protocol made by");
    AddText(Name, "Name", "Name");
    AddText(DateTime, "DateTime", "Date, time");
    AddText(Trial, "Trial", "Trial weight");
    // With plane 2 this template reads "Trial weight in plane 2"; Trial is the form without a
    // plane.
    AddText(Trial2, "Trial2", "Trial weight in plane %d");
    AddText(Notes, "Notes", "Notes");
    AddText(measured, "measured", "measured");
    AddText(entered, "entered", "entered");
    AddText(NotUsed, "NotUsed", "Not used");
    // A changed wording must keep the single %s, here and in NotSaved.
    AddText(Saved, "Saved", "%s saved");
    AddText(NotSaved, "NotSaved", "%s not saved");
    AddText(in_tolerance, "in_tolerance", "in tolerance");
    AddText(outof_tolerance, "outof_tolerance", "out of tolerance");
}

BalancerProtocolSection BalancerProtocol;

} // namespace k2200::texts
