#include "platform/ui/Text.h"

namespace spool {

void Text::describe(Fields&) {}

}  // namespace spool
