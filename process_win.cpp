#include "process.h"

// Windows has no stop signals and no standard descriptors to look after: the
// toolkit's defaults are all there is.

void prepareProcess() { }

void returnFreedBuffers() { }

void holdStartMessages() { }

void releaseStartMessages() { }

void endOnBrokenX11Connection() { }

void lightenTeardown() { }

void settleDisplayBeforeTeardown() { }

void retellSizeOnShowingAgain(QWidget &) { }

void closeOnStopSignal(QWidget &) { }

void stopCatchingStopSignals() { }

void endAsStopped() { }
