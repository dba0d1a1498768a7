#pragma once
// What an export says of a record besides its values, the same in every
// format: the status the graph shows for it and how many of its averages were
// done. A record stored for its status alone (MeasHeader::IsStatusOnly) has
// no values to give; its exports say its status instead.
#include <string>

namespace k2200 {
class DataBuffer;
}

// The text of the current record's status bits with the cell's channels
// ("overload 1"), as the graph shows it; empty for a record without status.
std::string RecordStatusText(const k2200::DataBuffer& buffer);
// "<done>/<asked>" of the current record when its cell averages more than one
// reading, as the graph shows it ("3/50"); empty otherwise.
std::string RecordAveragesText(const k2200::DataBuffer& buffer);
// The cell averages more than one reading and fewer were done (a STOP before
// the count was reached).
bool RecordAveragesCutShort(const k2200::DataBuffer& buffer);
