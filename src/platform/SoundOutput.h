#pragma once

#include <string>

namespace vandor::platform {

// Low-latency sample playback: the role a phone's system sound pool plays, plus
// a small fixed set of voices on the same mixer for the engine-voice mode.
// Samples are preloaded by resource name and played by id; nothing on the play
// path allocates or touches files.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;

    // --- Pool ---
    // (Re)creates the pool with room for maxStreams simultaneous streams; an
    // existing pool and its samples are released first.
    virtual void MakePool(int maxStreams) = 0;
    // Releases the pool and every loaded sample.
    virtual void ReleasePool() = 0;
    virtual bool HasPool() const = 0;

    // Loads a packaged sample ("Piano/60") into the pool. Returns its sound id,
    // or -1 when there is no pool or the sample cannot be read.
    virtual int Load(const std::string& resourceName, int priority) = 0;
    // Plays a loaded sample. rightVolume -1 means the same as leftVolume; loop is
    // the number of extra repeats (-1 forever). When every stream is busy the
    // lowest priority, then the oldest, stream is cut. Returns a stream id (> 0),
    // or 0 when nothing was played.
    virtual int Play(int soundId, float leftVolume, float rightVolume, int priority, int loop,
                     float rate) = 0;
    virtual void Stop(int streamId) = 0;
    virtual bool Unload(int soundId) = 0;

    // --- Engine voices ---
    // Replaces the voice set with `count` idle voices.
    virtual void CreateVoices(int count) = 0;
    virtual void DestroyVoices() = 0;
    virtual int VoiceCount() const = 0;
    // Loads a packaged clip ("Piano/60"): a handle >= 0, or -1 when it cannot be read.
    virtual int LoadClip(const std::string& resourceName) = 0;
    // Forgets every clip handle.
    virtual void ReleaseClips() = 0;
    virtual bool IsVoicePlaying(int voice) const = 0;
    // Seconds into the voice's clip; 0 for an idle voice.
    virtual float VoicePosition(int voice) const = 0;
    // Starts the clip from its beginning, cutting what the voice played.
    virtual void PlayOnVoice(int voice, int clip, float volume) = 0;
    // Changes the volume of what the voice plays now.
    virtual void SetVoiceVolume(int voice, float volume) = 0;
    virtual void StopVoice(int voice) = 0;

    // True while samples loaded (pool or clip) are still being decoded beside the game;
    // an output that decodes inside its loads never is.
    virtual bool Decoding() const { return false; }
};

}  // namespace vandor::platform
