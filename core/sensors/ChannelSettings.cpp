/*
 * Compares, stores and words the record of a DC channel. Write and Read must keep the same field
 * order, and SerializedSize must agree with what Write puts out, because the length goes in front
 * of the fields.
 */
#include "core/sensors/ChannelSettings.h"

#include "core/sensors/SensorDescription.h"
#include "core/sensors/SensorHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StoredSize.h"

namespace k2200 {

bool ChannelSettings::operator==(const ChannelSettings& other) const {
    return sensitivity == other.sensitivity && offset == other.offset && angle == other.angle &&
           unit == other.unit && name == other.name && channelNumber == other.channelNumber;
}

bool ChannelSettings::IsSameChannel(const ChannelSettings& other) const {
    return !differs_by_percent(sensitivity, other.sensitivity, 10.0) &&
           !differs_by_percent(offset, other.offset, 10.0) && angle == other.angle && unit == other.unit &&
           SameNameAndNumber(other);
}

// The angle and the channel number keep their present values.
void ChannelSettings::FromDescription(const SensorDescription& d) {
    sensitivity = d.sensitivity;
    offset = d.offset;
    unit = d.unit;
    name = d.name;
}

uint32_t ChannelSettings::SerializedSize() const {
    // The name counts only up to its stored limit, the same one Write passes to WriteChars;
    // otherwise the announced length and the written bytes would differ.
    return kBaseBlockSize + static_cast<uint32_t>(bounded_length(name, kNameSize));
}

bool ChannelSettings::Write(Stream& stream) const {
    BlockWriter w;
    return w.Open(stream, SerializedSize()) && w.WriteF32(sensitivity) && w.WriteF32(offset) &&
           w.WriteF32(angle) && unit.Write(stream) && w.WriteChars(name, kNameSize) &&
           w.WriteU32(channelNumber) && w.Close();
}

bool ChannelSettings::Read(Stream& stream) {
    *this = ChannelSettings();
    // The reader tracks the block's end, while the unit is a nested block read straight from the
    // stream. HasMore is therefore asked first: a block that ends before the unit keeps the
    // default one.
    BlockReader r;
    if (!r.Open(stream) || !r.ReadF32(sensitivity) || !r.ReadF32(offset) || !r.ReadF32(angle)) return false;
    if (r.HasMore() && !unit.Read(stream)) {
        // Running out of data here means the enclosing block was cut short, so it must not look
        // like an ordinary end of the stream.
        if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    // A longer name keeps its first bytes and the rest is read past.
    return r.ReadChars(name, kNameSize) && r.ReadU32(channelNumber) && r.Close();
}

std::string ChannelSettings::ToText() const {
    std::string text = sensitivity_text(sensitivity) + " mV / " + unit.ToText();
    if (offset != 0.0f) text += ", " + sensitivity_text(offset) + " mV";
    return text;
}

std::string ChannelSettings::ToTextWithName() const {
    if (name.empty()) return ToText();
    return sensor_name_utf8(name) + " (" + ToText() + ")";
}

} // namespace k2200
