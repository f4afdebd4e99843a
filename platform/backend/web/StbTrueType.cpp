// The font rasteriser's code for the browser build (the desktop links Debian's stb library).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
