#pragma once
// Decides, frame by frame, whether the window must be shown a new image.
namespace spool {

/// The window shows the last presented image for as long as nothing asks for another: a frame
/// the renderer did not draw (nothing changed) is not presented, so the GPU copies and swaps
/// nothing and the loop may sleep until the next frame is due. A drawn frame, a new window size
/// and the window system asking to repaint (uncovered, restored) each present the next frame.
class PresentSkip {
public:
    /// The window system needs the window's image again (a refresh request, a new size).
    void ImageLost() { lost_ = true; }
    /// Whether this frame is presented, given whether the renderer drew a new image; a
    /// presented frame clears the lost image.
    bool ShouldPresent(bool drewNewImage);
    /// Frames presented and frames left showing the last image.
    long presented() const { return presented_; }
    long skipped() const { return skipped_; }

private:
    bool lost_ = true;  // nothing has been presented yet
    long presented_ = 0;
    long skipped_ = 0;
};

}  // namespace spool
