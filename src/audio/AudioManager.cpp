/*
 * Sends sounds to one of two outputs chosen by bestPerformance_: cached clips on a fixed set of
 * voices when true, the sound pool behind AndroidNativeAudio when false. The load methods and
 * PlaySound() call Initialize() on first use, which reads the stored mode and sets up that output.
 * Ids belong to the mode that loaded them, so SetAudioType() has MidiPlayer drop the old output,
 * call InitAudioControllWithDevice() and load the samples again.
 */
#include "audio/AudioManager.h"

#include <algorithm>

#include "audio/AndroidNativeAudio.h"
#include "audio/MidiPlayer.h"

namespace vandor::keyfall {

AudioManager::AudioManager(engine::GameContext& context) : context_(context) {}

AudioManager::~AudioManager() = default;

void AudioManager::Initialize() {
    hasBgmPlayer_ = true;
    bestPerformance_ = context_.Platform().preferences.GetInt(kBestPerformanceKey, 0) == 1;
    InitAudioControllWithDevice();
}

void AudioManager::InitAudioControllWithDevice() {
    if (bestPerformance_) {
        MakeAudioSource();
        // Sound ids are indexes into this list, so clearing it voids the earlier ids and numbering
        // starts again at 0.
        cachedSound_.clear();
        cachedSound_.reserve(100);
    } else {
        context_.Get<AndroidNativeAudio>().makePool(maxSFXStream_);
    }
    isInitialized_ = true;
}

void AudioManager::MakeAudioSource() {
    // The output's voices play only what they are told: no autoplay, no effects.
    context_.Platform().sound.CreateVoices(maxSFXStream_);
    hasSfxPlayers_ = true;
}

void AudioManager::SetVolume(float volume) {
    m_Volume_ = volume;
    // Before the set-up only m_Volume_ is kept; PlaySound() still applies it later through
    // EffectiveVolume().
    if (isInitialized_) {
        bgmVolume_ = volume;
        SetSFXVolume(volume);
    }
}

void AudioManager::SetSFXVolume(float volume) {
    // Without voices there is nothing to adjust here; pool sounds get their volume with each play
    // call instead.
    if (!hasSfxPlayers_) {
        return;
    }
    auto& sound = context_.Platform().sound;
    for (int voice = 0; voice < sound.VoiceCount(); ++voice) {
        sound.SetVoiceVolume(voice, volume);
    }
}

bool AudioManager::SoundActive() const {
    // A missing key reads as 1, so sound is on until it is switched off.
    return context_.Platform().preferences.GetInt(kSoundActiveKey, 1) == 1;
}

void AudioManager::SetSoundActive(bool active) {
    auto& preferences = context_.Platform().preferences;
    preferences.SetInt(kSoundActiveKey, active ? 1 : 0);
    preferences.Save();
}

int AudioManager::LoadSound(const std::string& resourcePath) {
    if (!isInitialized_) {
        Initialize();
    }
    return LoadSound(context_.Platform().sound.LoadClip(resourcePath));
}

int AudioManager::LoadSound(int clip) {
    if (!isInitialized_) {
        Initialize();
    }
    // A negative handle takes no slot, so each index in the cache stands for a usable handle.
    if (clip < 0) {
        return -1;
    }
    cachedSound_.push_back(clip);
    return static_cast<int>(cachedSound_.size()) - 1;
}

int AudioManager::LoadSoundForAndroid(const std::string& assetPath) {
    if (!isInitialized_) {
        Initialize();
    }
    return context_.Get<AndroidNativeAudio>().load(assetPath, false);
}

void AudioManager::UnLoadSoundForAndroidNative() {
    context_.Get<AndroidNativeAudio>().releasePool();
}

void AudioManager::UnLoadSoundForAudioClip() {
    auto& sound = context_.Platform().sound;
    // Voices go before the clips they play.
    sound.DestroyVoices();
    sound.ReleaseClips();
    hasSfxPlayers_ = false;
    cachedSound_.clear();
}

// -1 is the default argument of the play methods and means the master volume alone. With a master
// of 0.7, -1 gives 0.7 and 0.5 gives 0.35.
float AudioManager::EffectiveVolume(float volume) const {
    return volume == -1.0f ? m_Volume_ : m_Volume_ * volume;
}

bool AudioManager::SamplesDecoding() const {
    return context_.Platform().sound.Decoding();
}

void AudioManager::PlaySound(int soundId, float volume) {
    // Checked before Initialize(), so a muted game does not set up an output just to stay silent.
    if (!SoundActive()) {
        return;
    }
    if (!isInitialized_) {
        Initialize();
    }
    const float v = EffectiveVolume(volume);
    if (bestPerformance_) {
        PlayWithAudioSource(soundId, v);
    } else {
        context_.Get<AndroidNativeAudio>().play(soundId, v, -1.0f, 1, 0, 1.0f);
    }
}

void AudioManager::PlaySounds(const std::vector<int>& soundIds, float volume) {
    if (!SoundActive()) {
        return;
    }
    if (!isInitialized_) {
        Initialize();
    }
    const float v = EffectiveVolume(volume);
    context_.Get<AndroidNativeAudio>().play(soundIds, v, -1.0f, 1, 0, 1.0f);
}

// The volume is used as given, because PlaySound() has already applied the master volume.
void AudioManager::PlayWithAudioSource(int soundId, float volume) {
    // This also stops the -1 that LoadSound() returns for a clip it did not cache.
    if (soundId < 0 || soundId >= static_cast<int>(cachedSound_.size())) {
        return;
    }
    auto& sound = context_.Platform().sound;
    const int voices = std::min(maxSFXStream_, sound.VoiceCount());
    if (voices <= 0) {
        return;
    }
    const int clip = cachedSound_[static_cast<std::size_t>(soundId)];
    int chosen = -1;
    for (int voice = 0; voice < voices && chosen < 0; ++voice) {
        if (!sound.IsVoicePlaying(voice)) {
            chosen = voice;
        }
    }
    if (chosen < 0) {
        // Every voice busy: cut the one that has sounded longest, lower index on ties.
        chosen = 0;
        float furthest = sound.VoicePosition(0);
        for (int voice = 1; voice < voices; ++voice) {
            const float position = sound.VoicePosition(voice);
            if (position > furthest) {
                furthest = position;
                chosen = voice;
            }
        }
        sound.StopVoice(chosen);
    }
    sound.PlayOnVoice(chosen, clip, volume);
}

void AudioManager::SetAudioType(bool bestPerformance, std::function<void()> onCompleted) {
    // Nothing is reloaded or saved when the mode stays the same, and the callback runs before this
    // call returns.
    if (bestPerformance == bestPerformance_) {
        if (onCompleted) {
            onCompleted();
        }
        return;
    }
    // Set before the switch, because InitAudioControllWithDevice() and the reload both read this
    // field while the stored preference still holds the old mode. The callback runs at the end of
    // the reload, which can be many frames later.
    bestPerformance_ = bestPerformance;
    context_.Get<MidiPlayer>().SwitchAllSoundAndroidWithType(bestPerformance,
                                                             std::move(onCompleted));
    auto& preferences = context_.Platform().preferences;
    preferences.SetInt(kBestPerformanceKey, bestPerformance ? 1 : 0);
    preferences.Save();
}

}  // namespace vandor::keyfall
