#pragma once

#include <string>

namespace vandor::keyfall {

// One in-house promotion: its text, its picture's address and where a tap leads.
struct AdsPopUpModel {
    std::string message;
    std::string imageUrl;
    std::string linkUrl;
};

}  // namespace vandor::keyfall
