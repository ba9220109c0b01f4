#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameContext.h"

namespace vandor::keyfall {

// Where the game's sounds leave the program: keeps the player's sound switch,
// owns the output (the sound pool, or a fixed set of engine voices with voice
// stealing), loads samples and plays them by id.
class AudioManager : public engine::Singleton<AudioManager> {
  public:
    static constexpr const char* kSoundActiveKey = "SOUND_ACTIVE";
    static constexpr const char* kBestPerformanceKey = "onbestperforment";
    static constexpr int kDefaultMaxSfxStream = 5;
    static constexpr float kDefaultVolume = 0.7f;

    explicit AudioManager(engine::GameContext& context);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void Initialize();
    // The output set-up for the current mode, without reading the preference.
    void InitAudioControllWithDevice();
    void MakeAudioSource();

    float Volume() const { return m_Volume_; }
    void SetVolume(float volume);
    void SetSFXVolume(float volume);
    // The music voice is never played; only its volume is kept.
    float MusicVolume() const { return bgmVolume_; }

    bool SoundActive() const;
    void SetSoundActive(bool active);

    // Engine-voice mode: a clip in the cache; its index is the sound id.
    int LoadSound(const std::string& resourcePath);
    // A clip handle already loaded on the output.
    int LoadSound(int clip);
    // Sound-pool mode.
    int LoadSoundForAndroid(const std::string& assetPath);
    void UnLoadSoundForAndroidNative();
    void UnLoadSoundForAudioClip();

    void PlaySound(int soundId, float volume = -1.0f);
    void PlaySounds(const std::vector<int>& soundIds, float volume = -1.0f);
    void PlayWithAudioSource(int soundId, float volume);

    void SetAudioType(bool bestPerformance, std::function<void()> onCompleted);

    bool IsInitialized() const { return isInitialized_; }
    // True while the output still decodes samples it was given.
    bool SamplesDecoding() const;
    bool BestPerformance() const { return bestPerformance_; }
    int MaxSFXStream() const { return maxSFXStream_; }
    const std::vector<int>& CachedSound() const { return cachedSound_; }
    bool HasSfxPlayers() const { return hasSfxPlayers_; }

  private:
    float EffectiveVolume(float volume) const;

    engine::GameContext& context_;
    bool hasBgmPlayer_ = false;
    float bgmVolume_ = 1.0f;
    bool hasSfxPlayers_ = false;
    int maxSFXStream_ = kDefaultMaxSfxStream;
    bool isInitialized_ = false;
    std::vector<int> cachedSound_;
    bool bestPerformance_ = false;
    float m_Volume_ = kDefaultVolume;
};

}  // namespace vandor::keyfall
