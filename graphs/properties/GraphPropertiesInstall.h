#pragma once
// Start-up: the graph properties dialog becomes the graphs' properties
// command (GraphPropertiesDlg.h holds the dialog and its runner).

namespace k2200 {

void InstallGraphPropertiesDialog();

} // namespace k2200
