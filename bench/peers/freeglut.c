/* The window on freeglut. */
#include "scene.h"

#include <GL/freeglut.h>

#include <stdio.h>

static void display(void)
{
    sceneDraw();
    glutSwapBuffers();
}

static void moved(int x, int y)
{
    printf("%d, %d\n", x, y);
}

static void key(unsigned char key, int x, int y)
{
    (void)x;
    (void)y;
    /* 27 is Escape in ASCII; leaving the loop makes glutMainLoop return to main. */
    if (key == 27)
        glutLeaveMainLoop();
}

int main(int argc, char *argv[])
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(800, 600);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("freeglut");
    /* By default freeglut exits the process when the window is closed; this makes glutMainLoop
       return instead. */
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutDisplayFunc(display);
    glutReshapeFunc(sceneResize);
    /* GLUT reports moves with a button held and moves without one separately, so both callbacks
       print. */
    glutMotionFunc(moved);
    glutPassiveMotionFunc(moved);
    glutKeyboardFunc(key);
    sceneInit();
    glutMainLoop();
    return 0;
}
