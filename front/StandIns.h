// The stand-in settings of the process: the configuration files, and for the
// tool its --substitute and --no-substitutes options, handed to every library
// instance created afterwards.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace kanafix {

// Reads the configuration files (unless `useConfig` is false, which also
// leaves out the built-in table), adds `extra` (NAME, FAMILY) pairs after
// them, and makes the result the process's settings. The problems met in the
// files ("FILE:LINE: ..."), to be shown or ignored by the caller.
std::vector<std::string> ConfigureStandIns(bool useConfig,
                                           const std::vector<std::pair<std::string, std::string>>& extra);

// Whether ConfigureStandIns has run in this process.
bool StandInsConfigured();

}  // namespace kanafix
