#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vandor::keyfall {

// A popup's animation player: named clips (and a default one) that change the popup's
// widgets when played. Tests read the last clip played.
class ClipPlayer {
  public:
    using Clip = std::function<void()>;

    void Add(std::string name, Clip clip) { clips_[std::move(name)] = std::move(clip); }
    void SetDefault(Clip clip) { default_ = std::move(clip); }

    // An unknown clip is logged and plays nothing.
    void Play(std::string_view name);
    void PlayDefault();
    const std::string& LastClip() const { return last_; }

  private:
    std::map<std::string, Clip, std::less<>> clips_;
    Clip default_;
    std::string last_;
};

}  // namespace vandor::keyfall
