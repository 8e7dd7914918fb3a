#ifndef PROCESS_H
#define PROCESS_H

class QString;
class QWidget;

// The care of the process that the toolkit leaves to the program, around the
// application object and the window: Unix's in process_unix.cpp, Windows'
// in process_win.cpp.

// First of all, before anything opens a descriptor: the standard descriptors,
// the pointer lines as best effort, and the stop signals caught.
void prepareProcess();
// Once the first frame is up: freed window buffers are given back from then
// on, so that resizing does not make memory creep.
void returnFreedBuffers();
// Around the application object's construction: its messages are held, and
// a window system that cannot be opened ends the program with status 1 and
// only the messages that say why; once it stands, the held ones go out.
void holdStartMessages();
void releaseStartMessages();
// Once the application object stands: a broken connection to the X server
// that Xlib finds ends the program with the toolkit's words alone.
void endOnBrokenX11Connection();
// Once the application object stands: its teardown does not load the
// system's whole font configuration only to destroy it.
void lightenTeardown();
// Once the application object stands: its teardown cannot wait for ever on
// the toolkit's reading of the display (Wayland).
void settleDisplayBeforeTeardown();
// Each time the shown window shows again: the compositor is told its size
// once more (Wayland).
void retellSizeOnShowingAgain(QWidget &window);
// A caught stop signal closes the window, as Escape does.
void closeOnStopSignal(QWidget &window);
// Once the event loop has ended: a stop signal ends the program at once, as
// there is no window left to close.
void stopCatchingStopSignals();
// Last of all: after a stop signal, the program ends as that signal ends a
// process.
void endAsStopped();

// Writes the program's own line on standard error: the application's name,
// then message (process.cpp).
void printProgramLine(const QString &message);

#endif
