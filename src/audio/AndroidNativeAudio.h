#pragma once

#include <string>
#include <vector>

#include "engine/core/GameContext.h"

namespace vandor::keyfall {

// The bridge to the device's sound pool (platform::SoundOutput). With `debug`
// on, every operation logs the call it makes.
class AndroidNativeAudio : public engine::Singleton<AndroidNativeAudio> {
  public:
    static constexpr int LOAD_PRIORITY = 1;
    static constexpr int SOURCE_QUALITY = 0;

    explicit AndroidNativeAudio(engine::GameContext& context);

    void makePool(int maxStreams);
    // Backslashes in the path become "/". The path is a packaged asset
    // ("Piano/60.ogg"), or a file of the writable folder with usePersistentDataPath.
    int load(std::string audioFile, bool usePersistentDataPath);
    int play(int soundId, float leftVolume, float rightVolume, int priority, int loop, float rate);
    // One stream id per sound, in the order given.
    std::vector<int> play(const std::vector<int>& soundIds, float leftVolume, float rightVolume,
                          int priority, int loop, float rate);
    void stop(int streamId);
    bool unload(int soundId);
    void releasePool();

    bool hasPool() const;

    // Off by default; when on, each operation logs a line.
    bool DEBUG = false;

  private:
    void Debug(const std::string& line) const;

    engine::GameContext& context_;
};

}  // namespace vandor::keyfall
