#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vandor::keyfall::web {

// The page address's query ("simulate=sample&bot=perfect&seed=3") as names and values,
// percent-decoded; a name given twice keeps its last value.
std::map<std::string, std::string> ParseQuery(std::string_view query);

}  // namespace vandor::keyfall::web
