#ifndef PROCESS_H
#define PROCESS_H

class QWidget;

// The care of the process that the toolkit leaves to the program, around the
// application object and the window: Unix's in process_unix.cpp, Windows'
// in process_win.cpp.

// First of all: the pointer lines are best effort, freed window buffers go
// back to the system, and stop signals are caught.
void prepareProcess();
// Just after the application object is constructed: the font teardown.
void applicationStarted();
// A caught stop signal closes the window, as Escape does.
void closeOnStopSignal(QWidget &window);
// Last of all: after a stop signal, the program ends as that signal ends a
// process.
void endAsStopped();

#endif
