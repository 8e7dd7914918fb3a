/* The picture every peer draws, in the same fixed-function OpenGL as
 * gltriangle: a red triangle on black, in pixels from the bottom-left. */
#ifndef SCENE_H
#define SCENE_H

#ifdef __cplusplus
extern "C" {
#endif

void sceneInit(void);
void sceneResize(int w, int h);
void sceneDraw(void);

#ifdef __cplusplus
}
#endif

#endif
