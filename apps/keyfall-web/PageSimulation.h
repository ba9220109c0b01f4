#pragma once

#include <map>
#include <string>

namespace vandor::keyfall::web {

// `?simulate=STOREID&bot=perfect&seed=N`: the headless run of a packaged song, as
// `keyfall-cli simulate --json` runs one, inside the page. The result is the command's
// JSON line, from the same writer (simulation/RunReport.h), or {"error": why} for an
// unknown song or bot.
std::string RunPageSimulation(const std::map<std::string, std::string>& query);

}  // namespace vandor::keyfall::web
