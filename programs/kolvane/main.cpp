// kolvane: the online unit's measurement engine, run headless.
//   kolvane [-workdir:<folder>] [-lockdir:<folder>] [-shm:<prefix>] [-ports:<first>,<second>]
//           [-service:<pid>] [--root <folder>]
//   kolvane -proj:<project> [-record:<path>] [-id:<n>]
#include "engine-build/KolvaneApp.h"

int main(int argc, char** argv) { return k2200::KolvaneApp::Run(argc, argv); }
