#pragma once
// The loaders that read outside input, each driven by one arbitrary byte string. The fuzz
// targets call them with libFuzzer's inputs; the fixture test replays every input kept under
// tests/fixtures/fuzz/<entry>/ through them in the ordinary build.
#include <string_view>

namespace spool::fuzz {

/// Each entry parses `bytes` as its kind of file; a bad file must give an error, never a crash,
/// a hang or undefined behaviour. The first call of any entry registers the component types.
void Scene(std::string_view bytes);
void Prefab(std::string_view bytes);
void Curve(std::string_view bytes);
void Config(std::string_view bytes);
void Sound(std::string_view bytes);
void Script(std::string_view bytes);
void Store(std::string_view bytes);

/// The entry of that name ("scene", "prefab", ...), or nullptr.
using Entry = void (*)(std::string_view);
Entry EntryNamed(std::string_view name);

}  // namespace spool::fuzz
