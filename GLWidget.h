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

signals:
    // The OpenGL cannot carry the view, told once, as the view is first
    // shown: its own context falls short, sent before the toolkit goes on to
    // the framebuffer object that such an OpenGL cannot make, which crashes;
    // or it got no context at all, sent before its first frame, which would
    // come with the window blank.
    void openGLFallsShort(const QString &missing);

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSize bufferSize() const;

    // The drawing on an OpenGL ES context; null on desktop OpenGL.
    std::unique_ptr<EsTriangle> esTriangle;
    // The OpenGL falls short, and has been told: then nothing is drawn.
    bool fallsShort = false;
};

#endif
