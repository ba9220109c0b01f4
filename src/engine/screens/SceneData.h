#pragma once

#include <any>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Log.h"

namespace vandor::engine {

// What an open call hands to the scene it opens: any copyable value, or nothing.
// The scene reads it back with the type it expects.
class SceneData {
  public:
    SceneData() = default;
    template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, SceneData>) SceneData(T&& value)
        : value_(std::forward<T>(value)) {}  // NOLINT: implicit on purpose

    bool HasValue() const { return value_.has_value(); }
    template <typename T>
    bool Holds() const {
        return value_.type() == typeid(T);
    }

    // The value as a T; nullptr when there is none. A value of another type is a
    // programming error between two scenes: logged, and read as none.
    template <typename T>
    const T* Get() const {
        if (!value_.has_value()) {
            return nullptr;
        }
        if (const T* value = std::any_cast<T>(&value_)) {
            return value;
        }
        Log::Error("Scene data holds {} where {} was expected", TypeName(value_.type()),
                   TypeName(typeid(T)));
        return nullptr;
    }

  private:
    static std::string TypeName(const std::type_info& type);

    std::any value_;
};

}  // namespace vandor::engine
