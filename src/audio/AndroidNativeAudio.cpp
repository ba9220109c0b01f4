/*
 * Passes sound-pool calls on to the platform's sound output and, with DEBUG on, logs them. A pool
 * has to exist before load() hands a path on, so makePool() comes first; the ids from load() then
 * go to play() and unload(), and the stream ids from play() go to stop(). No pool state is kept
 * here: hasPool() and load() ask the output each time.
 */
#include "audio/AndroidNativeAudio.h"

#include <algorithm>

#include <spdlog/fmt/fmt.h>
#include <spdlog/fmt/ranges.h>

#include "engine/core/Log.h"

namespace vandor::keyfall {

AndroidNativeAudio::AndroidNativeAudio(engine::GameContext& context) : context_(context) {}

void AndroidNativeAudio::Debug(const std::string& line) const {
    if (DEBUG) {
        engine::Log::Info(line);
    }
}

bool AndroidNativeAudio::hasPool() const {
    return context_.Platform().sound.HasPool();
}

void AndroidNativeAudio::makePool(int maxStreams) {
    Debug(fmt::format("AndroidNativeAudio: makePool({})", maxStreams));
    // MakePool releases an existing pool itself.
    context_.Platform().sound.MakePool(maxStreams);
}

int AndroidNativeAudio::load(std::string audioFile, bool usePersistentDataPath) {
    // Done before the log line and the checks, so messages show the path in the form the output
    // gets: "Piano\60.ogg" becomes "Piano/60.ogg". The argument is a copy, so the caller's string
    // is untouched.
    std::replace(audioFile.begin(), audioFile.end(), '\\', '/');
    Debug(fmt::format("AndroidNativeAudio: load(\"{}\", {})", audioFile, usePersistentDataPath));
    auto& sound = context_.Platform().sound;
    // Without a pool the output is not asked to load, and the caller gets -1 as the id.
    if (!sound.HasPool()) {
        engine::Log::Warning("AndroidNativeAudio: Use makePool() before load()!");
        return -1;
    }
    if (usePersistentDataPath) {
        // The output reads packaged samples only; the game never loads from the
        // writable folder.
        engine::Log::Warning(
            "AndroidNativeAudio: samples from the writable folder are not supported: {}",
            audioFile);
        return -1;
    }
    return sound.Load(audioFile, LOAD_PRIORITY);
}

int AndroidNativeAudio::play(int soundId, float leftVolume, float rightVolume, int priority,
                             int loop, float rate) {
    Debug(fmt::format("AndroidNativeAudio: play({}, {}, {}, {}, {}, {})", soundId, leftVolume,
                      rightVolume, priority, loop, rate));
    return context_.Platform().sound.Play(soundId, leftVolume, rightVolume, priority, loop, rate);
}

std::vector<int> AndroidNativeAudio::play(const std::vector<int>& soundIds, float leftVolume,
                                          float rightVolume, int priority, int loop, float rate) {
    Debug(fmt::format("AndroidNativeAudio: play([{}], {}, {}, {}, {}, {})",
                      fmt::join(soundIds, ", "), leftVolume, rightVolume, priority, loop, rate));
    std::vector<int> streams;
    streams.reserve(soundIds.size());
    auto& sound = context_.Platform().sound;
    // One result is pushed per id, whatever Play returns, so streams[i] belongs to soundIds[i]. An
    // empty list gives an empty result.
    for (int id : soundIds) {
        streams.push_back(sound.Play(id, leftVolume, rightVolume, priority, loop, rate));
    }
    return streams;
}

void AndroidNativeAudio::stop(int streamId) {
    Debug(fmt::format("AndroidNativeAudio: stop({})", streamId));
    context_.Platform().sound.Stop(streamId);
}

bool AndroidNativeAudio::unload(int soundId) {
    Debug(fmt::format("AndroidNativeAudio: unload({})", soundId));
    return context_.Platform().sound.Unload(soundId);
}

void AndroidNativeAudio::releasePool() {
    Debug("AndroidNativeAudio: releasePool()");
    context_.Platform().sound.ReleasePool();
}

}  // namespace vandor::keyfall
