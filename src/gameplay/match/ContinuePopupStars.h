#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Grid.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The continue popup's row of stars: as many as the next star the run would
// reach, laid out centred.
class ContinuePopupStars : public engine::Widget {
  public:
    static constexpr int kStarCount = 5;

    explicit ContinuePopupStars(std::string name);

    // Stars 0 .. num-1 shown, the others hidden, the row laid out again; nothing
    // when num exceeds the stars. hideInactive changes nothing.
    void ShowNumRecord(int num, bool hideInactive);

    int StarCount() const { return static_cast<int>(spriteStars_.size()); }
    const engine::Image& Star(int index) const {
        return *spriteStars_.at(static_cast<std::size_t>(index));
    }
    int ShownCount() const;
    const engine::Grid& GridLayout() const { return gridLayout_; }

  private:
    engine::Grid gridLayout_;
    std::vector<std::unique_ptr<engine::Image>> spriteStars_;
};

}  // namespace vandor::keyfall
