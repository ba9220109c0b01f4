#include "engine/screens/SceneData.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace vandor::engine {

// Readable in the log line; both standard libraries share this ABI call.
std::string SceneData::TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

}  // namespace vandor::engine
