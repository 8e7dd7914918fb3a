#ifndef OPENGLSUPPORT_H
#define OPENGLSUPPORT_H

#include <QString>

// The toolkit's OpenGL widget draws into a framebuffer object and shows it
// with shaders: without a context, below OpenGL 2.0 or without framebuffer
// objects it crashes or stays blank, and it does so as it is first shown,
// before the program could ask the widget's own context.

// What the OpenGL that the widget will get lacks for that, as one sentence,
// or an empty string when it has all. Asks a context of the widget's format,
// made for the purpose.
QString missingOpenGL();

// True when the OpenGL has all the widget needs; otherwise tells the user
// what is missing and returns false.
bool openGLSuffices();

// Chooses, before the application object, the OpenGL the toolkit takes: on
// X11 its EGL integration unless the environment says otherwise; where the
// system's OpenGL cannot carry the widget and a software OpenGL comes with
// the program (Windows: opengl32sw.dll beside it), that one.
void chooseOpenGL();

// Tells the user, on standard error and, on Windows, where a program started
// from Explorer has no console, in a message box too.
void reportMissingOpenGL(const QString &missing);

#endif
