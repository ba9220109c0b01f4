#pragma once

namespace vandor::keyfall {

// Version numbers of the data documents. config and store are compared with the
// configuration's and the catalogue's own versions; the others are carried.
struct GameVersionModel {
    int config = 0;
    int store = 0;
    int achievement = 0;
    int leveltable = 0;
    int events = 0;
    int localization = 0;

    bool operator==(const GameVersionModel&) const = default;
};

}  // namespace vandor::keyfall
