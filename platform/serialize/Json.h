#pragma once
// The JSON value type of scene files, prefabs, saves and state dumps.
#include <nlohmann/json.hpp>

namespace spool {

/// A JSON value that keeps the order in which keys were written (files read like their
/// field descriptions).
using Json = nlohmann::ordered_json;

}  // namespace spool
