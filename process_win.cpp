#include "process.h"

// Windows has no stop signals and no standard descriptors to look after: the
// toolkit's defaults are all there is.

void prepareProcess() { }

void startingApplication() { }

void applicationStarted() { }

void closeOnStopSignal(QWidget &) { }

void endAsStopped() { }
