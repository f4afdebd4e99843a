#pragma once
// The game's UI icons, drawn by code as simple vector shapes into sprites.
#include <memory>
#include <span>
#include <string>

namespace spool {

class AssetLibrary;
class Sprite;

/// Generated icon sprites, white on transparent, to be tinted by an image's colour. Each is a
/// square of `kPixels` and registered under "Icon.<name>": Restart (a round arrow), Play (a
/// triangle), Gear, Next and Back (a triangle against a bar), Check, Dot (a filled circle),
/// Target (a dot in a ring: where the player is) and Lock.
class UiIcons {
public:
    static constexpr int kPixels = 192;

    /// The icon names, without the "Icon." prefix.
    static std::span<const char* const> Names();
    /// Draws the named icon; nullptr for an unknown name.
    static std::shared_ptr<Sprite> Make(const std::string& name);
    /// Adds every icon to `library` (sprites made once per process and shared).
    static void Register(AssetLibrary& library);
};

}  // namespace spool
