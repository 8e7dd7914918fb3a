/* The window on GLFW 3. */
#include "scene.h"

#include <GLFW/glfw3.h>

#include <stdio.h>

/* Draws within the callback, since the main loop itself only waits for events. */
static void resized(GLFWwindow *window, int w, int h)
{
    sceneResize(w, h);
    sceneDraw();
    glfwSwapBuffers(window);
}

static void refresh(GLFWwindow *window)
{
    sceneDraw();
    glfwSwapBuffers(window);
}

static void moved(GLFWwindow *window, double x, double y)
{
    (void)window;
    /* The casts drop the fraction: 12.7 prints as 12. */
    printf("%d, %d\n", (int)x, (int)y);
}

static void key(GLFWwindow *window, int key, int scancode, int action, int mods)
{
    (void)scancode;
    (void)mods;
    /* This only sets a flag, which the main loop tests once glfwWaitEvents returns. */
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS)
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}

int main(void)
{
    if (!glfwInit())
        return 1;
    GLFWwindow *window = glfwCreateWindow(800, 600, "glfw", NULL, NULL);
    if (!window)
        return 1;
    glfwMakeContextCurrent(window);
    glfwSetFramebufferSizeCallback(window, resized);
    glfwSetWindowRefreshCallback(window, refresh);
    glfwSetCursorPosCallback(window, moved);
    glfwSetKeyCallback(window, key);
    sceneInit();
    int w, h;
    glfwGetFramebufferSize(window, &w, &h);
    /* GLFW does not call the size callback for the size a window is created with, so the first
       frame is drawn by hand, after sceneInit. */
    resized(window, w, h);
    while (!glfwWindowShouldClose(window))
        glfwWaitEvents();
    glfwTerminate();
    return 0;
}
