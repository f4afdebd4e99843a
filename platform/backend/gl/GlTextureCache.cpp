/*
 * Keeps one GL texture for each source texture, keyed by its address, and hands out a white one
 * when the source cannot be used. Get creates, uploads or reuses as the weak pointer and version
 * demand and stamps the entry with the frame; Collect later deletes by that stamp. Both need the
 * GL context current, as do the constructor and destructor.
 */
#include "platform/backend/gl/GlTextureCache.h"

namespace spool {
namespace {

// Leaves the new texture bound, which the constructor relies on for its upload.
GLuint NewTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

GlTextureCache::GlTextureCache() {
    white_ = NewTexture();
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::Get(const std::shared_ptr<const Texture>& texture, std::uint64_t frame) {
    // The size must match exactly, since the upload reads width × height × 4 bytes straight from
    // `pixels`.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() != std::size_t(texture->width) * texture->height * 4)
        return white_;
    Entry& entry = entries_[texture.get()];
    // A new texture can get the address of a destroyed one, so the key alone proves nothing; the
    // weak pointer tells them apart.
    if (entry.id && entry.version == texture->version && entry.source.lock() == texture) {
        entry.lastUsedFrame = frame;
        return entry.id;
    }
    // Making or filling a texture binds it. The caller may still have draws queued against the
    // texture bound now (the overlay batches its quads), so that binding is put back.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (entry.id && entry.source.lock() != texture) {
        // Deleting a bound texture resets the binding to 0, and its name must not be bound again
        // afterwards.
        if (GLuint(bound) == entry.id) bound = 0;
        glDeleteTextures(1, &entry.id);
        entry = Entry{};
    }
    if (!entry.id) {
        entry.id = NewTexture();
        entry.source = texture;
    }
    if (entry.version != texture->version) {
        glBindTexture(GL_TEXTURE_2D, entry.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->pixels.data());
        entry.version = texture->version;
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    entry.lastUsedFrame = frame;
    return entry.id;
}

void GlTextureCache::Collect(std::uint64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A texture last used in frame 100 survives Collect(160) and goes at Collect(161), even if
        // its source still lives.
        if (it->second.source.expired() || it->second.lastUsedFrame + 60 < frame) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace spool
