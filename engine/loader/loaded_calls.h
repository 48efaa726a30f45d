#pragma once
// A library the program does not link, loaded when it is first needed, with
// the calls the program makes bound by name into a table of pointers. The
// calls are listed once, as an X-macro of names whose declarations (the
// library's own header) are in scope:
//
//   #define SDL_CALLS(X) X(SDL_Init) X(SDL_Quit)
//   struct Sdl { SDL_CALLS(MARBLE_LOADED_CALL) };
//   Sdl sdl;
//   void* library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
//   const bool all = library != nullptr && MARBLE_BIND_CALLS(SDL_CALLS, library, sdl);
//
// Header-only and on the C library alone, for the launcher too.
#include <dlfcn.h>

namespace engine::loader {

// One call bound by its name; false when the library lacks it.
template <typename Call>
bool BindLoadedCall(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

}  // namespace engine::loader

// A field of the table: the call's pointer, null until bound.
#define MARBLE_LOADED_CALL(name) decltype(&::name) name = nullptr;

// Binds every call of the list into `table`; true when the library had them all.
#define MARBLE_BIND_CALLS(CALLS, library, table) \
  ([&](void* marble_library_, auto& marble_table_) { return true CALLS(MARBLE_BIND_ONE_LOADED_CALL); }((library), (table)))
#define MARBLE_BIND_ONE_LOADED_CALL(name) \
  &&::engine::loader::BindLoadedCall(marble_library_, #name, marble_table_.name)
