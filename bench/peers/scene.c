/*
 * Sets up state once, maps one unit to one pixel at each resize, and draws from that state alone;
 * each call needs the caller's OpenGL context current, and showing the frame is the caller's part.
 */
#include "scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

void sceneInit(void)
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glEnable(GL_POLYGON_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
}

void sceneResize(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, (double)w, 0, (double)h);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void sceneDraw(void)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glBegin(GL_POLYGON);
    glVertex2f(0, 0);
    glVertex2f(100, 500);
    glVertex2f(500, 100);
    glEnd();
}
