#pragma once
// Settings of one write of fields to JSON.
#include "platform/serialize/RefWriter.h"

namespace spool {

/// What value writers share while a save or a dump is written.
struct WriteContext {
    /// Writes references (not owned; never null).
    RefWriter* refs = nullptr;
    /// Leave out fields of records that equal a default-made record (saves do, dumps do not).
    bool omitDefaults = true;
};

}  // namespace spool
