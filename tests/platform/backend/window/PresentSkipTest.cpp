#include <gtest/gtest.h>

#include "platform/backend/window/PresentSkip.h"

using namespace spool;

namespace {

/// One frame of the window loop: did the renderer draw, did the window system lose the image?
struct Frame {
    bool drew;
    bool imageLost;
    bool presented;
};

}  // namespace

TEST(PresentSkipTest, OnlyNewImagesAndLostImagesArePresented) {
    const Frame frames[] = {
        {false, false, true},   // nothing presented yet: the first frame always is
        {false, false, false},  // at rest: the last image stays
        {false, false, false},
        {true, false, true},    // a change drawn: presented on that frame
        {false, true, true},    // uncovered or resized: the same image again
        {false, false, false},
        {true, true, true},
        {false, false, false},
    };
    PresentSkip skip;
    long presented = 0;
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        if (frames[i].imageLost) skip.ImageLost();
        EXPECT_EQ(skip.ShouldPresent(frames[i].drew), frames[i].presented) << "frame " << i;
        presented += frames[i].presented;
    }
    EXPECT_EQ(skip.presented(), presented);
    EXPECT_EQ(skip.skipped(), long(std::size(frames)) - presented);
}
