#pragma once

#include <string>

// The program's private modules: shared libraries of its own that bring in what only a few
// actions need (the audio device, the printer), loaded when first wanted so that the program
// starts without them. A module "NAME" is the file libacu-NAME.so, looked for only in fixed
// places: the program's own folder (a build's run folder) and the installed private library
// folder, found from the program's folder. A module, once loaded, stays loaded.
struct TPrivateModuleEntry {
  void* address = nullptr;  // the entry function; null when the module cannot be used
  std::string error;        // why not, for a message
};

// The entry function `entry` of the module `name`. Loads the module on first use; later calls
// give the same answer.
TPrivateModuleEntry PrivateModuleEntry(const std::string& name, const char* entry);
