/*
 * Keeps a single screen size for the whole program: the setter and Reset overwrite it, and the
 * getters read the current value.
 */
#include "platform/camera/Screen.h"

#include "platform/log/Log.h"

namespace spool {
namespace {

constexpr int kDefaultWidth = 1080;
constexpr int kDefaultHeight = 1920;

struct ScreenSize {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
};

ScreenSize& Size() {
    static ScreenSize size;
    return size;
}

}  // namespace

int Screen::width() {
    return Size().width;
}
int Screen::height() {
    return Size().height;
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warning(Log::Format("Screen::SetSize: {0} x {1} is not a screen size; keeping {2} x {3}", width,
                                 height, Size().width, Size().height));
        return;
    }
    Size() = {width, height};
}

void Screen::Reset() {
    // Empty braces rebuild the struct from its member defaults, so this gives 1080 by 1920, not
    // zeros.
    Size() = {};
}

}  // namespace spool
