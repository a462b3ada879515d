// Loading system libraries so that no copy planted beside the program or in the current
// folder is ever taken for them: libraries loaded by name come from the system folder only,
// and the process drops the current folder from the library search when it starts.
#pragma once

#include <windows.h>

namespace orv::w32 {

// Called first thing in WinMain: removes the current folder from the library search and,
// where the system knows how, limits default searches to the system folder.
void RestrictLibrarySearch();

// Loads `name` (a bare file name such as "winmm.dll") from the system folder. Null when it
// cannot be loaded from there; never falls back to the usual search.
HMODULE LoadSystemLibrary(const char* name);

}  // namespace orv::w32
