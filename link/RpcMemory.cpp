// The memory routines the RPC run time calls for this library's stubs: the
// ordinary heap.
#include <windows.h>
#include <rpc.h>

#include <cstdlib>

extern "C" void* __RPC_USER MIDL_user_allocate(size_t size) { return std::malloc(size); }

extern "C" void __RPC_USER MIDL_user_free(void* memory) { std::free(memory); }
