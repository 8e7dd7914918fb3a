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
};

#endif
