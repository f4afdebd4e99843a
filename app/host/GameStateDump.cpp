#include "app/host/StateDump.h"

namespace spool {

void DumpGameState(nlohmann::json& dump) {
    for (const char* section : {"levels", "level", "anim", "reel", "picture", "ui"})
        if (!dump.contains(section)) dump[section] = nlohmann::json::object();
    for (const char* section : {"pivots", "lines"})
        if (!dump.contains(section)) dump[section] = nlohmann::json::array();
}

}  // namespace spool
