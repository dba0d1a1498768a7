#include "core/recordings/RecordingHeader.h"

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

// Built at start-up beside the default setup it copies.
[[maybe_unused]] const RecordingHeader& g_defaultHeader = default_recording_header();

} // namespace

RecordingHeader::RecordingHeader() : setup(default_signal_source_setup()) { requested.tachoEnabled = 1; }

const RecordingHeader& default_recording_header() {
    static const RecordingHeader header;
    return header;
}

bool RecordingHeader::Read(Stream& stream) {
    *this = default_recording_header();
    BlockReader r;
    return r.Open(stream) && r.ReadNested(requested) && r.ReadNested(setup) && configured.ReadIn(r) &&
           recorded.ReadIn(r) && r.Close();
}

bool RecordingHeader::Write(Stream& stream) {
    BlockWriter w;
    // The setup's length can change only through its sensors' names; the
    // sensors' refresh keeps them, so the length is known before writing.
    return w.Open(stream, GetBlockLength()) && requested.Write(stream) && setup.Write(stream) &&
           configured.Write(stream) && recorded.Write(stream) && w.Close();
}

bool RecordingHeader::operator==(const RecordingHeader& o) const {
    return requested == o.requested && setup == o.setup && configured == o.configured && recorded == o.recorded;
}

bool RecordingTail::Read(Stream& stream) {
    *this = RecordingTail();
    BlockReader r;
    return r.Open(stream) && r.ReadBool(ended) && r.ReadArray(a.data(), 4) && r.ReadArray(b.data(), 4) &&
           r.ReadArray(c.data(), 4) && r.ReadArray(acFlags.data(), 4) && r.ReadArray(acFlags2.data(), 4) &&
           r.ReadArray(dcFlags.data(), 4) && r.Close();
}

bool RecordingTail::Write(Stream& stream) const {
    BlockWriter w;
    return w.Open(stream, kSerializedSize) && w.WriteBool(ended) && w.WriteArray(a.data(), 4) &&
           w.WriteArray(b.data(), 4) && w.WriteArray(c.data(), 4) && w.WriteArray(acFlags.data(), 4) &&
           w.WriteArray(acFlags2.data(), 4) && w.WriteArray(dcFlags.data(), 4) && w.Close();
}

} // namespace k2200
