#ifndef GLWIDGET_H
#define GLWIDGET_H

#include <QOpenGLFunctions_1_1>
#include <QOpenGLWidget>

// The drawing calls go through the functions of the context that the toolkit
// made, which on Windows may come from a software OpenGL beside the program
// rather than from the system's.
class GLWidget : public QOpenGLWidget, protected QOpenGLFunctions_1_1
{
    Q_OBJECT

public:
    explicit GLWidget(QWidget *parent = nullptr);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

#endif
