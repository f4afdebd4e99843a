/*
 * Creates RGBA8 textures from a colour or an image file and gives bounds-checked access to single
 * pixels. Both creators fill the pixel array to width * height * 4 bytes, which SetPixel and
 * GetPixel rely on for their indexing.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb_image.h>

namespace spool {
namespace {

std::uint8_t ToByte(float v) {
    // Clamping comes first so out-of-range colours saturate instead of wrapping; 0.5 becomes 127.5
    // and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::shared_ptr<Texture> Texture::Solid(int width, int height, const Color& color, std::string name) {
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    // Sizes below 1 become 1, so the texture is never empty.
    texture->width = std::max(width, 1);
    texture->height = std::max(height, 1);
    texture->pixels.resize(std::size_t(texture->width) * texture->height * 4);
    for (int y = 0; y < texture->height; ++y)
        for (int x = 0; x < texture->width; ++x) texture->SetPixel(x, y, color);
    return texture;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // Files store rows top-down; textures keep row 0 at v = 0 (bottom).
    stbi_set_flip_vertically_on_load(1);
    // Asking for 4 channels makes the data RGBA whatever the file holds; `channels` receives the
    // file's own count.
    std::uint8_t* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = path + ": not a readable PNG image (" +
                (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    auto slash = path.find_last_of('/');
    texture->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    texture->width = w;
    texture->height = h;
    // The pixels are copied, so stb's buffer can be freed straight after.
    texture->pixels.assign(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return texture;
}

// Writes outside the image are ignored. The version is not bumped here, so call MarkChanged after
// a batch of edits.
void Texture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace spool
