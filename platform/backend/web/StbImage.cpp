// The image decoder's code for the browser build (the desktop links Debian's stb library).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
