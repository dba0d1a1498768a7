#pragma once
// The process's heap towards the system.

namespace plat {

// Hands the heap's free pages back to the system (all arenas), so that memory
// a server freed in bulk leaves the process's resident set.
void release_free_memory();

} // namespace plat
