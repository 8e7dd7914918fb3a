#ifndef OPENGLSUPPORT_H
#define OPENGLSUPPORT_H

#include <QString>

class QOpenGLWidget;

// The toolkit's OpenGL widget draws into a framebuffer object and shows it
// with shaders: without a context, below OpenGL 2.0 or without framebuffer
// objects it crashes or stays blank.

// What the OpenGL behind window lacks for that, as one sentence, or an empty
// string when it has all. The widget sets up its OpenGL when it is first
// shown, so this asks a shown window.
QString missingOpenGL(QOpenGLWidget &window);

// True when window's OpenGL has all the widget needs. Otherwise hides the
// window before anything is drawn with it, tells the user what is missing and
// returns false.
bool openGLSuffices(QOpenGLWidget &window);

// Tells the user, on standard error and, on Windows, where a program started
// from Explorer has no console, in a message box too.
void reportMissingOpenGL(const QString &missing);

#endif
