/*
 * Scales equally sized RGBA frames down and places them in a padded grid. MakeContactSheet derives
 * the thumbnail height and the sheet size from the first frame, paints the background, then has
 * Shrink write each matching frame straight into its cell.
 */
#include "app/demo/ContactSheet.h"

#include <algorithm>

namespace spool {
namespace {

constexpr int kGap = 8;

/// The average colour of the source box that lands on thumbnail pixel (tx, ty).
void Shrink(const FramePixels& src, int thumbW, int thumbH, FramePixels& sheet, int ox, int oy) {
    for (int ty = 0; ty < thumbH; ++ty) {
        // With 960 rows going into 320, ty = 1 averages source rows 3 to 5. The max keeps a box at
        // least one row high when the thumbnail is larger than the source, so the division by n
        // below stays valid.
        int y0 = ty * src.height / thumbH, y1 = std::max(y0 + 1, (ty + 1) * src.height / thumbH);
        for (int tx = 0; tx < thumbW; ++tx) {
            int x0 = tx * src.width / thumbW, x1 = std::max(x0 + 1, (tx + 1) * src.width / thumbW);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int c = 0; c < 4; ++c) sum[c] += src.rgba[(size_t(y) * src.width + x) * 4 + c];
            unsigned n = unsigned((y1 - y0) * (x1 - x0));
            std::uint8_t* dst = &sheet.rgba[(size_t(oy + ty) * sheet.width + (ox + tx)) * 4];
            for (int c = 0; c < 4; ++c) dst[c] = std::uint8_t(sum[c] / n);
        }
    }
}

}  // namespace

FramePixels MakeContactSheet(const std::vector<FramePixels>& frames, int columns, int thumbWidth) {
    FramePixels sheet;
    if (frames.empty() || columns < 1 || thumbWidth < 1) return sheet;
    const FramePixels& first = frames.front();
    int thumbH = std::max(1, first.height * thumbWidth / std::max(first.width, 1));
    // Rounds up: 13 frames in 4 columns need 4 rows.
    int rows = (int(frames.size()) + columns - 1) / columns;
    int cols = std::min(columns, int(frames.size()));
    sheet.width = cols * thumbWidth + (cols + 1) * kGap;
    sheet.height = rows * thumbH + (rows + 1) * kGap;
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 24);
    // The fill above also set the alpha bytes to 24; the background has to be opaque.
    for (size_t i = 3; i < sheet.rgba.size(); i += 4) sheet.rgba[i] = 255;
    for (size_t i = 0; i < frames.size(); ++i) {
        const FramePixels& f = frames[i];
        // A skipped frame keeps its cell, left as background, so later frames do not shift.
        if (f.width != first.width || f.height != first.height || f.rgba.empty()) continue;
        int col = int(i) % columns, row = int(i) / columns;
        // Rows are stored bottom-up: the first row of thumbnails sits at the top of the sheet.
        int ox = kGap + col * (thumbWidth + kGap);
        // For three rows 320 high the sheet is 992 high: row 0 starts at 992 - 328 = 664 and row 2
        // at 8.
        int oy = sheet.height - (kGap + (row + 1) * thumbH + row * kGap);
        Shrink(f, thumbWidth, thumbH, sheet, ox, oy);
    }
    return sheet;
}

}  // namespace spool
