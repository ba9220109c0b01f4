/*
 * Drives MixerSoundOutput against a real Mixer, with generated tones for resources and Render
 * called by hand instead of by an audio device. Sounds go in by two routes: pool streams
 * (MakePool, Load, Play) and engine voices (CreateVoices, LoadClip, PlayOnVoice). A test submits
 * its calls, renders some frames so the mixer acts on them, then reads levels from the buffer,
 * where a tone shows as 0.25 times its volume. The last fixture moves decoding to a thread and
 * holds it at a gate, so the time before a sample is ready can be tested too.
 */
#include "engine/audio/MixerSoundOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <map>
#include <memory>

#include "engine/audio/SampleDecoder.h"
#include "engine/core/Log.h"

namespace vandor::engine::audio {
namespace {

// Resources made of short generated WAV files: "tone/<frames>" holds that many
// frames at a constant level, so lengths are exact.
class ToneResources : public platform::Resources {
  public:
    // The corrupt name gives a RIFF tag with no usable header behind it, so it exists yet fails to
    // decode; an unknown name gives no bytes.
    std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) const override {
        if (name == kCorrupt) {
            return std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0, 1, 2};
        }
        if (name.rfind("tone/", 0) != 0) {
            return std::nullopt;
        }
        ++loads;
        // Skips the five characters of "tone/": "tone/480" gives 480 frames.
        const int frames = std::stoi(name.substr(5));
        return Wav(frames);
    }
    std::optional<std::string> LoadText(const std::string&) const override { return std::nullopt; }
    bool Exists(const std::string& name) const override {
        return name.rfind("tone/", 0) == 0 || name == kCorrupt;
    }

    static constexpr const char* kCorrupt = "corrupt/1";
    // Counts reads of tones only, not of the corrupt or missing names; mutable because LoadBytes
    // is const.
    mutable int loads = 0;

  private:
    // A 16-bit stereo WAV at the mixer's rate, every value 0.25.
    static std::vector<std::uint8_t> Wav(int frames) {
        // Appends the low n bytes of v, lowest first, as WAV fields need: le(out, 16, 2) adds 16,
        // then 0.
        auto le = [](std::vector<std::uint8_t>& out, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i) {
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
            }
        };
        // Two channels of two bytes make four bytes a frame, so 480 frames take 1920.
        const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 4;
        std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
        // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk and 8 of
        // data chunk header make 36.
        le(out, 36 + dataBytes, 4);
        out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        // The format chunk in its fixed order: length 16, PCM, two channels, frame rate, bytes per
        // second, bytes per frame, bits per value.
        le(out, 16, 4);
        le(out, 1, 2);
        le(out, 2, 2);
        le(out, kSampleRate, 4);
        le(out, kSampleRate * 4, 4);
        le(out, 4, 2);
        le(out, 16, 2);
        out.insert(out.end(), {'d', 'a', 't', 'a'});
        le(out, dataBytes, 4);
        for (int i = 0; i < frames * 2; ++i) {
            // 8192 / 32768 = 0.25.
            le(out, 8192, 2);
        }
        return out;
    }
};

struct MixerOutputFixture : ::testing::Test {
    ToneResources resources;
    Mixer mixer;
    // Holds on to both members above, so it must stay below them: it is then built after them and
    // destroyed before them.
    MixerSoundOutput output{resources, mixer};
    std::vector<float> buffer = std::vector<float>(2 * 4800);

    // Takes at most the 4800 frames the buffer holds. Each call writes from the start again, so
    // buffer[2 * n] is the left side of frame n of the latest call.
    void Advance(int frames) { mixer.Render(buffer.data(), frames); }
};

TEST_F(MixerOutputFixture, PoolIdsStartAtOneAndNeedAPool) {
    EXPECT_EQ(output.Load("tone/480", 1), -1);
    output.MakePool(5);
    EXPECT_EQ(output.Load("tone/480", 1), 1);
    EXPECT_EQ(output.Load("tone/960", 1), 2);
    EXPECT_EQ(output.Load("missing", 1), -1);
    EXPECT_EQ(output.Play(-1, 1.0f, -1.0f, 1, 0, 1.0f), 0);
    EXPECT_EQ(output.Play(3, 1.0f, -1.0f, 1, 0, 1.0f), 0);
    EXPECT_GT(output.Play(1, 1.0f, -1.0f, 1, 0, 1.0f), 0);
}

TEST_F(MixerOutputFixture, ASampleIsDecodedOnceWhateverReloadsIt) {
    output.MakePool(5);
    output.Load("tone/480", 1);
    output.MakePool(5);
    output.Load("tone/480", 1);
    output.LoadClip("tone/480");
    // Two pools and a clip asked for the same tone, yet it was read once: the decoded sample
    // outlives the pool it was loaded for.
    EXPECT_EQ(resources.loads, 1);
}

TEST_F(MixerOutputFixture, PoolPlaysSoundAtTheirVolumesOnTheNextRender) {
    output.MakePool(5);
    const int id = output.Load("tone/4800", 1);
    output.Play(id, 1.0f, 0.5f, 1, 0, 1.0f);
    Advance(10);
    EXPECT_NEAR(buffer[0], 0.25f, 1e-3f);
    EXPECT_NEAR(buffer[1], 0.125f, 1e-3f);
}

TEST_F(MixerOutputFixture, AFullPoolCutsTheOldestStreamOfTheLowestPriority) {
    output.MakePool(3);
    const int id = output.Load("tone/48000", 1);
    const int first = output.Play(id, 0.1f, -1.0f, 1, 0, 1.0f);
    Advance(100);
    const int second = output.Play(id, 0.1f, -1.0f, 2, 0, 1.0f);
    Advance(100);
    const int third = output.Play(id, 0.1f, -1.0f, 1, 0, 1.0f);
    Advance(100);
    // Priority 1 streams: first and third; first is older.
    const int fourth = output.Play(id, 0.1f, -1.0f, 1, 0, 1.0f);
    EXPECT_GT(fourth, third);
    // Frame 150 is read below because by then the fade of the cut stream is over and only whole
    // levels add up.
    Advance(200);
    // Three streams sound, each at 0.1 of 0.25.
    EXPECT_NEAR(buffer[2 * 150], 3 * 0.025f, 1e-3f);
    // With second and third stopped only fourth is left: first was the one cut.
    output.Stop(first);
    output.Stop(second);
    output.Stop(third);
    Advance(200);
    EXPECT_NEAR(buffer[2 * 150], 0.025f, 1e-3f);
    // The two free streams take anything; then a play below every sounding
    // priority is refused.
    EXPECT_GT(output.Play(id, 0.1f, -1.0f, 5, 0, 1.0f), 0);
    EXPECT_GT(output.Play(id, 0.1f, -1.0f, 5, 0, 1.0f), 0);
    EXPECT_EQ(output.Play(id, 0.1f, -1.0f, 0, 0, 1.0f), 0);
}

TEST_F(MixerOutputFixture, AStreamIsFreeAgainWhenItsSampleEnded) {
    output.MakePool(1);
    const int shortId = output.Load("tone/100", 1);
    const int longId = output.Load("tone/48000", 1);
    output.Play(longId, 0.1f, -1.0f, 9, 0, 1.0f);
    output.Stop(1);
    output.Play(shortId, 1.0f, -1.0f, 9, 0, 1.0f);
    Advance(200);
    // The short one ended: a priority-0 play finds the stream free.
    EXPECT_GT(output.Play(shortId, 1.0f, -1.0f, 0, 0, 1.0f), 0);
}

TEST_F(MixerOutputFixture, EngineVoicesReportPositionOnTheMixersClock) {
    output.CreateVoices(5);
    EXPECT_EQ(output.VoiceCount(), 5);
    const int clip = output.LoadClip("tone/4800");  // 0.1 s
    ASSERT_EQ(clip, 0);
    EXPECT_FALSE(output.IsVoicePlaying(2));
    output.PlayOnVoice(2, clip, 0.5f);
    EXPECT_TRUE(output.IsVoicePlaying(2));
    EXPECT_EQ(output.VoicePosition(2), 0.0f);
    // 2400 frames at 48000 a second are 0.05 s; the position moves only as frames are rendered.
    Advance(2400);
    EXPECT_NEAR(output.VoicePosition(2), 0.05f, 1e-6f);
    EXPECT_NEAR(buffer[2 * 100], 0.125f, 1e-3f);
    // Brings the total to 4800 frames, the clip's whole length, so the voice ends and its position
    // returns to 0.
    Advance(2400);
    EXPECT_FALSE(output.IsVoicePlaying(2));
    EXPECT_EQ(output.VoicePosition(2), 0.0f);
}

TEST_F(MixerOutputFixture, StoppingAndDestroyingVoicesSilencesThem) {
    output.CreateVoices(2);
    const int clip = output.LoadClip("tone/48000");
    output.PlayOnVoice(0, clip, 1.0f);
    output.PlayOnVoice(1, clip, 1.0f);
    Advance(100);
    output.StopVoice(0);
    EXPECT_FALSE(output.IsVoicePlaying(0));
    // Both voices together would give 0.5; once the stopped one has faded, 0.25 is left.
    Advance(200);
    EXPECT_NEAR(buffer[2 * 150], 0.25f, 1e-3f);
    output.DestroyVoices();
    Advance(200);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(output.VoiceCount(), 0);
    output.PlayOnVoice(0, clip, 1.0f);  // no voices any more
    Advance(10);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerOutputFixture, ReleasedClipsAndUnloadedSamplesNoLongerPlay) {
    output.CreateVoices(1);
    const int clip = output.LoadClip("tone/480");
    output.ReleaseClips();
    output.PlayOnVoice(0, clip, 1.0f);
    EXPECT_FALSE(output.IsVoicePlaying(0));
    output.MakePool(2);
    const int id = output.Load("tone/480", 1);
    EXPECT_TRUE(output.Unload(id));
    EXPECT_FALSE(output.Unload(id));
    EXPECT_EQ(output.Play(id, 1.0f, -1.0f, 1, 0, 1.0f), 0);
}

// Without a sound card the game still loads and plays its sounds, but nothing is read or
// decoded and the mixer stays silent; a missing sample is still refused.
TEST_F(MixerOutputFixture, ASilentOutputDecodesNothingYetHandsOutIds) {
    output.SetSilent(true);
    output.MakePool(5);
    const int sound = output.Load("tone/480", 1);
    EXPECT_GE(sound, 1);
    EXPECT_EQ(output.Load("nothing/here", 1), -1);
    const int clip = output.LoadClip("tone/960");
    EXPECT_GE(clip, 0);
    EXPECT_EQ(resources.loads, 0);
    output.Play(sound, 1.0f, 1.0f, 1, 0, 1.0f);
    output.CreateVoices(1);
    output.PlayOnVoice(0, clip, 1.0f);
    Advance(480);
    // Only the first 480 frames were rendered; the rest still hold the zeros they were built with.
    for (float v : buffer) {
        ASSERT_EQ(v, 0.0f);
    }
}

// The mixer refuses on its own thread; the output tells the game's log, once.
TEST_F(MixerOutputFixture, APlayRefusedForWantOfAVoiceIsLoggedOnce) {
    LogCapture log;
    std::vector<std::int16_t> frames(2 * 48000, 100);
    Sample busy{frames};
    // Each tag is different, since a play on a tag in use would replace that voice instead of
    // taking another.
    for (int tag = 100; tag < 100 + Mixer::kVoiceCount; ++tag) {
        mixer.Play(tag, busy, 1.0f, 1.0f);
    }
    output.MakePool(2);
    const int sound = output.Load("tone/4800", 1);
    for (int i = 0; i < 3; ++i) {
        output.Play(sound, 1.0f, 1.0f, 1, 0, 1.0f);
        // The render makes the mixer take the queued play and refuse it, as the busy samples last
        // a full second.
        Advance(64);
    }
    // The output can learn of a refusal only after the render that caused it, so one more call
    // follows the last render.
    output.Play(sound, 1.0f, 1.0f, 1, 0, 1.0f);
    EXPECT_GE(output.RefusedPlays(), 2u);
    EXPECT_EQ(log.Count("every mixer voice was busy"), 1u);
}

// Tones whose reading waits until the test opens the gate, so a decode is caught midway.
class GatedResources : public ToneResources {
  public:
    std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) const override {
        // Blocks whichever thread reads. The future is shared, so every read can wait on it, and
        // none waits once the gate is open.
        gate_.wait();
        return ToneResources::LoadBytes(name);
    }
    void Open() {
        // A promise throws when set twice, and both a test and the fixture's destructor may call
        // Open.
        if (!opened_) {
            opened_ = true;
            opener_.set_value();
        }
    }

  private:
    bool opened_ = false;
    std::promise<void> opener_;
    // Built from opener_, which must therefore be declared first.
    std::shared_future<void> gate_ = opener_.get_future().share();
};

// The desktop game's way: loads return at once, a thread decodes, the game never waits.
struct BackgroundOutputFixture : ::testing::Test {
    BackgroundOutputFixture() { output->DecodeInBackground(true); }
    ~BackgroundOutputFixture() override {
        // A decode may still be waiting at the gate if the test never opened it, so the gate opens
        // before the output goes. The output goes while the resources and mixer it uses are still
        // alive.
        resources.Open();
        output.reset();
    }
    // Needs CreateVoices first, as it tries the clip on voice 0. The attempt counts in Plays or
    // UndecodedPlays; the stop leaves the voice free for the next try.
    bool PlaysClip(int clip) {
        output->PlayOnVoice(0, clip, 1.0f);
        const bool playing = output->IsVoicePlaying(0);
        output->StopVoice(0);
        return playing;
    }

    GatedResources resources;
    Mixer mixer;
    std::unique_ptr<MixerSoundOutput> output = std::make_unique<MixerSoundOutput>(resources, mixer);
};

TEST_F(BackgroundOutputFixture, ALoadReturnsAtOnceAndItsSampleSoundsOnceDecoded) {
    LogCapture log;
    output->CreateVoices(1);
    output->MakePool(2);
    const int clip = output->LoadClip("tone/4800");
    const int sound = output->Load("tone/960", 1);
    EXPECT_EQ(clip, 0);
    EXPECT_EQ(sound, 1);
    EXPECT_EQ(output->LoadClip("missing/1"), -1);  // a missing file is still known at once

    EXPECT_FALSE(PlaysClip(clip));
    EXPECT_EQ(output->Play(sound, 1.0f, -1.0f, 1, 0, 1.0f), 0);
    // One from PlaysClip and one from Play; the log line below appears once for both.
    EXPECT_EQ(output->UndecodedPlays(), 2);
    EXPECT_EQ(output->Plays(), 0);
    EXPECT_EQ(log.Count("still decoding"), 1u);

    resources.Open();
    output->WaitUntilDecoded();
    EXPECT_EQ(resources.loads, 2);
    EXPECT_GT(output->Play(sound, 1.0f, -1.0f, 1, 0, 1.0f), 0);
    std::vector<float> buffer(2 * 100);
    mixer.Render(buffer.data(), 100);
    EXPECT_NEAR(buffer[2 * 50], 0.25f, 1e-3f);
    EXPECT_TRUE(PlaysClip(clip));
    EXPECT_EQ(output->UndecodedPlays(), 2);
    // The pool play and the clip play after decoding; the two early attempts are not made up for
    // later.
    EXPECT_EQ(output->Plays(), 2);
}

TEST_F(BackgroundOutputFixture, ASampleThatCannotBeDecodedIsLoggedAndNeverPlays) {
    LogCapture log;
    output->CreateVoices(1);
    const int clip = output->LoadClip(ToneResources::kCorrupt);
    // The name exists, so an id is handed out; the failure shows only when the bytes are decoded.
    EXPECT_GE(clip, 0);
    resources.Open();
    output->WaitUntilDecoded();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be decoded"));
    EXPECT_FALSE(PlaysClip(clip));
    EXPECT_EQ(output->UndecodedPlays(), 0);  // not waiting for anything: failed
}

}  // namespace
}  // namespace vandor::engine::audio
