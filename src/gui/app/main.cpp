// Vantrel: the desktop program. The start-up order is RunGui's.
#include "gui/app/RunGui.h"

int main(int argc, char** argv) { return vant::RunGuiApplication(argc, argv); }
