#include "platform/ui/Image.h"

namespace spool {

void Image::describe(Fields&) {}

}  // namespace spool
