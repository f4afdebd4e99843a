#pragma once
// How references are written: file-local ids in saves, object paths in state dumps.
#include "platform/core/Object.h"
#include "platform/serialize/Json.h"

namespace spool {

/// Turns the target of a reference (a GameObject, Transform or other component) into JSON.
class RefWriter {
public:
    virtual ~RefWriter() = default;
    virtual Json Write(const Object& target) = 0;
};

}  // namespace spool
