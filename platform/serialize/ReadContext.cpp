/*
 * Joins the current path and a message into the thrown ContentError, leaving out the separator
 * when the path is empty.
 */
#include "platform/serialize/ReadContext.h"

#include "platform/serialize/ContentError.h"

namespace spool {

void ReadContext::Fail(std::string_view message) const {
    throw ContentError(path.empty() ? std::string(message) : path + ": " + std::string(message));
}

}  // namespace spool
