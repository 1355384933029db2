// The OpenGL the renderer draws with: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2) in
// the browser. The two share every call the renderer makes; shaders differ only in the header
// line, which REBOUND_GLSL_VERSION gives.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define REBOUND_GLSL_VERSION "#version 300 es\nprecision highp float;\n"
#else
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#define REBOUND_GLSL_VERSION "#version 330 core\n"
#endif
