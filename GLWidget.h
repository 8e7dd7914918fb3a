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

    // What the OpenGL lacks for the toolkit's widget, as one sentence, where
    // the view, shown, got no context at all; an empty string otherwise.
    QString missingOpenGL() const;

signals:
    // The view's own context, made as it is first shown, falls short; sent
    // before the toolkit goes on to the framebuffer object that such an
    // OpenGL cannot make, which crashes.
    void openGLFallsShort(const QString &missing);

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSize bufferSize() const;

    // The drawing on an OpenGL ES context; null on desktop OpenGL.
    std::unique_ptr<EsTriangle> esTriangle;
    // The view's own context falls short: then nothing is drawn.
    bool fallsShort = false;
};

#endif
