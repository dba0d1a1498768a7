#pragma once
// The recording playlist of the signal-source list, the saving of the chosen
// sources, and the writing of changed ICP settings to the boards.
#include <memory>

class Screen;
class SourceSequence;

namespace screens {

// The recordings chosen to be measured one after another; null without.
std::unique_ptr<SourceSequence>& Playlist();
// The kinds and names of the source slots ("SIGNAL SOURCE n") and the recording in use.
void SaveSignalSources();

} // namespace screens

// Writes the ICP settings to every board whose channels ask for other ICP
// power than it was last sent, under a busy window; false when none differs.
bool SetBoardChannels(Screen* screen);
