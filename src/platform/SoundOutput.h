#pragma once

#include <string>

namespace vandor::platform {

// Low-latency sample playback: the role a phone's system sound pool plays.
// Samples are preloaded by resource name and played by id; nothing on the play
// path allocates or touches files.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // (Re)creates the pool with room for maxStreams simultaneous streams; an
    // existing pool and its samples are released first.
    virtual void MakePool(int maxStreams) = 0;
    // Releases the pool and every loaded sample.
    virtual void ReleasePool() = 0;
    virtual bool HasPool() const = 0;

    // Loads a packaged sample ("Piano/60") into the pool. Returns its sound id,
    // or -1 when there is no pool or the sample cannot be read.
    virtual int Load(const std::string& resourceName, int priority) = 0;
    // Plays a loaded sample. rightVolume -1 means the same as leftVolume.
    // Returns a stream id (> 0), or 0 when nothing was played.
    virtual int Play(int soundId, float leftVolume, float rightVolume, int priority, int loop,
                     float rate) = 0;
    virtual void Stop(int streamId) = 0;
    virtual bool Unload(int soundId) = 0;
};

}  // namespace vandor::platform
