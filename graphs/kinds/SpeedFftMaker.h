#pragma once
// The speed selection dialog's spectrum: a standalone spectrum graph of the
// spectrum cell's buffer (the dialog's spectrum data is that DataBuffer).
// The application installs the maker once at start.
namespace k2200 {

void InstallSpeedSpectrumMaker();

} // namespace k2200
