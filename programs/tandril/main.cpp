// The instrument program: the application object does the whole run.
#include "app/shell/QR7App.h"

int main(int argc, char** argv) { return CQR7App::Run(argc, argv); }
