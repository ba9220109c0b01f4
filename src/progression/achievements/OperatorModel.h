#pragma once

#include <string>

namespace vandor::achievement {

// One condition on a property: "=" (at least), ">" or "<" a target.
struct OperatorModel {
    // Set by the manager: property ID, expression and target joined ("numSongPlayed=10").
    std::string ID;
    std::string propertyID;
    std::string expressionString;
    int targetValue = 0;
    // Serves one achievement only.
    bool isSoloUse = false;
};

}  // namespace vandor::achievement
