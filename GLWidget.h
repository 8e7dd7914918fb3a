#ifndef GLWIDGET_H
#define GLWIDGET_H

#include "FixedFunctionGL.h"

#include <QOpenGLWidget>

#include <memory>

class EsTriangle;

class GLWidget : public QOpenGLWidget, protected FixedFunctionGL
{
    Q_OBJECT

public:
    explicit GLWidget(QWidget *parent = nullptr);
    ~GLWidget() override;

    // What the OpenGL of the view lacks for the toolkit's widget, as one
    // sentence, or an empty string when it has all; known once the view is
    // shown, before its first frame.
    QString missingOpenGL() const;

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSize bufferSize() const;

    // The drawing on an OpenGL ES context; null on desktop OpenGL.
    std::unique_ptr<EsTriangle> esTriangle;
    // What the view's own context lacks; then nothing is drawn.
    QString missingFromContext;
};

#endif
