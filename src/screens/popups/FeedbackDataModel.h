#pragma once

#include <string>

namespace vandor::keyfall {

// What the feedback popup asks for: its title, subtitle, submit-button text and the kind of
// request.
struct FeedbackDataModel {
    std::string title;
    std::string subtitle;
    std::string buttonLabel;
    std::string type;
};

}  // namespace vandor::keyfall
