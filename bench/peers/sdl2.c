/* The window on SDL 2. */
#include "scene.h"

#include <SDL.h>

#include <stdio.h>

int main(int argc, char *argv[])
{
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window *window
        = SDL_CreateWindow("sdl2", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    sceneInit();
    sceneResize(800, 600);
    /* The first frame at once: Wayland sends no expose event. */
    sceneDraw();
    SDL_GL_SwapWindow(window);

    int running = 1;
    SDL_Event event;
    /* SDL_WaitEvent sleeps until something happens, so frames are drawn only in answer to events;
       its 0 on an error ends the loop too. */
    while (running && SDL_WaitEvent(&event)) {
        switch (event.type) {
        case SDL_WINDOWEVENT:
            /* The projection is set before the redraw below: after a change to 400x300 the frame
               is drawn with the new mapping, while a mere exposure redraws with the one already
               set. */
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                sceneResize(event.window.data1, event.window.data2);
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED
                || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                sceneDraw();
                SDL_GL_SwapWindow(window);
            }
            break;
        case SDL_MOUSEMOTION:
            printf("%d, %d\n", event.motion.x, event.motion.y);
            break;
        case SDL_KEYDOWN:
            /* Escape makes this 0, and the loop then ends without waiting for another event. */
            running = event.key.keysym.sym != SDLK_ESCAPE;
            break;
        case SDL_QUIT:
            running = 0;
            break;
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
