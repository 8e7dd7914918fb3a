#ifndef OPENGLSUPPORT_H
#define OPENGLSUPPORT_H

#include <QString>

// The toolkit's OpenGL widget draws into a framebuffer object and shows it
// with shaders: without a context, below OpenGL 2.0 or without framebuffer
// objects it crashes or stays blank, as it is first shown.

class QOpenGLContext;

// What the OpenGL of context, the current one, lacks for that, as one
// sentence, or an empty string when it has all.
QString missingOpenGL(QOpenGLContext &context);

// The same for the OpenGL that the widget would get, asked of a context made
// for the purpose: where the widget got no context at all, which says
// nothing of why.
QString missingOpenGL();

// What the OpenGL lacks, asked before the window is made, where showing the
// toolkit's widget on too weak an OpenGL already fails (Windows); an empty
// string where the view's own context answers as it is shown.
QString missingOpenGLBeforeWindow();

// Chooses, before the application object, the OpenGL the toolkit takes: on
// X11 its EGL integration unless the environment says otherwise; where the
// system's OpenGL cannot carry the widget and a software OpenGL comes with
// the program (Windows: opengl32sw.dll beside it), that one.
void chooseOpenGL();

// Tells the user, on standard error and, on Windows, where a program started
// from Explorer has no console, in a message box too.
void reportMissingOpenGL(const QString &missing);

#endif
