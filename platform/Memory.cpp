#include "platform/Memory.h"

#include <malloc.h>

namespace plat {

void release_free_memory() { ::malloc_trim(0); }

} // namespace plat
