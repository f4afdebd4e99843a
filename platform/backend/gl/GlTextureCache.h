#pragma once
// GPU copies of textures, uploaded again when a texture's version changes.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/render/Texture.h"

namespace spool {

/// Textures on the GPU (RGBA8, linear filtering, repeating so offsets scroll around), plus a
/// 1×1 white texture for untextured materials.
class GlTextureCache {
public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    /// The texture name for `texture`, or the white texture when it is null or empty.
    GLuint Get(const std::shared_ptr<const Texture>& texture, std::uint64_t frame);
    GLuint white() const { return white_; }
    void Collect(std::uint64_t frame);

private:
    struct Entry {
        std::weak_ptr<const Texture> source;
        std::uint64_t version = ~0ull;
        GLuint id = 0;
        std::uint64_t lastUsedFrame = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
};

}  // namespace spool
