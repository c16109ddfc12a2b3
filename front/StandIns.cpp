#include "front/StandIns.h"

#include <atomic>

#include "front/CPDFLib.h"
#include "koyo/sysfont/StandInSettings.h"

namespace kanafix {

namespace {

// Set by every ConfigureStandIns call, even one whose files had problems; atomic so that
// StandInsConfigured can read it from any thread.
std::atomic<bool> g_configured{false};

}  // namespace

std::vector<std::string> ConfigureStandIns(bool useConfig,
                                           const std::vector<std::pair<std::string, std::string>>& extra) {
  koyo::StandInSettings settings;
  std::vector<std::string> problems;
  settings.useBuiltIn = useConfig;
  if (useConfig) {
    for (const std::string& file : koyo::StandInConfigFiles()) koyo::ReadStandInFile(file, settings, problems);
  }
  settings.overrides.insert(settings.overrides.end(), extra.begin(), extra.end());
  koyo::CPDFLib::SetProcessStandIns(settings);
  g_configured = true;
  return problems;
}

bool StandInsConfigured() { return g_configured; }

}  // namespace kanafix
