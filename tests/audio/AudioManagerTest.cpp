/*
 * Checks AudioManager in its two output modes on a headless host, reading the results from the
 * host's sound device and preferences. In the default mode sounds go to a sample pool; with the
 * best-performance preference set to 1 they are clips in a cache, played on five engine voices.
 * The first use reads the stored mode and sets up the matching output, so a test that wants engine
 * voices must store the preference before it loads anything. The last tests add MidiPlayer, whose
 * piano keys have to be loaded again when the mode changes.
 */
#include "audio/AudioManager.h"

#include <gtest/gtest.h>

#include <ostream>

#include "PianoSamples.h"
#include "audio/AudioTestHost.h"
#include "audio/MidiPlayer.h"

namespace vandor::keyfall {
namespace {

using backends::headless::HeadlessHost;
using testing::AudioHostOptions;
using testing::PlayedNames;

// The host is declared first so that it is in place before the manager is fetched.
struct AudioManagerFixture : ::testing::Test {
    HeadlessHost host{AudioHostOptions()};
    AudioManager& audio = AudioManager::Instance();

    // Engine-voice mode with the given piano keys loaded as clips 0, 1, ...
    std::vector<int> EngineVoicesWith(const std::vector<int>& keys) {
        // Must come before the first LoadSound, because that call fixes the mode. Stored later,
        // the keys would be loaded under the default pool mode.
        host.Preferences().SetInt(AudioManager::kBestPerformanceKey, 1);
        std::vector<int> ids;
        for (int key : keys) {
            ids.push_back(audio.LoadSound("Piano/" + std::to_string(key)));
        }
        // Replaces the initial master volume of 0.7.
        audio.SetVolume(1.0f);
        return ids;
    }
};

// When stored is false the preference is never written and value is ignored; that is the case of a
// first start.
struct SwitchCase {
    const char* name;
    bool stored;
    int value;
    bool active;
};

// GoogleTest finds this overload through the parameter's namespace and uses it to describe a case,
// instead of dumping its bytes.
void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << std::boolalpha << c.name << " {stored " << c.stored << ", value " << c.value
         << ", active " << c.active << "}";
}

class SoundSwitchTest : public AudioManagerFixture,
                        public ::testing::WithParamInterface<SwitchCase> {};

// An absent value counts as on, but a stored one must be exactly 1: 2 and -1 switch the sound off
// just as 0 does. The play count confirms that PlaySound obeys the switch, not just the getter.
TEST_P(SoundSwitchTest, SoundIsOnExactlyWhenTheStoredValueIsOne) {
    const auto& c = GetParam();
    if (c.stored) {
        host.Preferences().SetInt(AudioManager::kSoundActiveKey, c.value);
    }
    EXPECT_EQ(audio.SoundActive(), c.active);
    const int id = audio.LoadSoundForAndroid("Piano/60.ogg");
    audio.PlaySound(id);
    EXPECT_EQ(host.Sound().Plays().size(), c.active ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, SoundSwitchTest,
                         ::testing::Values(SwitchCase{"Absent", false, 0, true},
                                           SwitchCase{"One", true, 1, true},
                                           SwitchCase{"Zero", true, 0, false},
                                           SwitchCase{"Two", true, 2, false},
                                           SwitchCase{"MinusOne", true, -1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AudioManagerFixture, WritingTheSwitchStoresAndSavesAtOnce) {
    audio.SetSoundActive(false);
    EXPECT_EQ(host.Preferences().GetInt(AudioManager::kSoundActiveKey), 0);
    EXPECT_EQ(host.Preferences().SaveCount(), 1);
    audio.SetSoundActive(true);
    EXPECT_EQ(host.Preferences().GetInt(AudioManager::kSoundActiveKey), 1);
    EXPECT_EQ(host.Preferences().SaveCount(), 2);
}

TEST_F(AudioManagerFixture, VolumeIsTheMasterTimesTheGivenOneOrTheMasterAlone) {
    const int id = audio.LoadSoundForAndroid("Piano/60.ogg");
    audio.PlaySound(id);  // master 0.7 at first
    audio.SetVolume(1.0f);
    audio.PlaySound(id, 0.5f);
    audio.PlaySound(id, -1.0f);
    audio.SetVolume(0.5f);
    audio.PlaySound(id, 0.5f);
    const auto& plays = host.Sound().Plays();
    ASSERT_EQ(plays.size(), 4u);
    // In order: the master alone, 0.7; 1.0 * 0.5 = 0.5; a given volume of -1 stands for the master
    // alone, 1.0; and 0.5 * 0.5 = 0.25.
    const float expected[] = {0.7f, 0.5f, 1.0f, 0.25f};
    for (std::size_t i = 0; i < plays.size(); ++i) {
        EXPECT_FLOAT_EQ(plays[i].leftVolume, expected[i]) << i;
        EXPECT_FLOAT_EQ(plays[i].rightVolume, expected[i]) << i;
    }
}

TEST_F(AudioManagerFixture, PoolPlaysGoOutWithPriorityOneNoLoopNormalRate) {
    const int id = audio.LoadSoundForAndroid("Piano\\60.ogg");
    EXPECT_EQ(host.Sound().Loaded(), (std::vector<std::string>{"Piano/60.ogg"}));
    audio.PlaySound(id);
    const auto& play = host.Sound().Plays().at(0);
    EXPECT_EQ(play.soundId, id);
    EXPECT_EQ(play.priority, 1);
    EXPECT_EQ(play.loop, 0);
    EXPECT_FLOAT_EQ(play.rate, 1.0f);
    // Pool plays carry voice -1, while engine voices are numbered from 0, so this field tells the
    // two outputs apart.
    EXPECT_EQ(play.voice, -1);
}

TEST_F(AudioManagerFixture, PlaySoundsSendsEveryIdToThePool) {
    const int a = audio.LoadSoundForAndroid("Piano/60.ogg");
    const int b = audio.LoadSoundForAndroid("Piano/64.ogg");
    audio.PlaySounds({a, b}, 0.5f);
    EXPECT_EQ(PlayedNames(host.Sound()),
              (std::vector<std::string>{"Piano/60.ogg", "Piano/64.ogg"}));
    // The initial master of 0.7 times the given 0.5.
    EXPECT_FLOAT_EQ(host.Sound().Plays()[1].leftVolume, 0.35f);
}

// Setup is lazy: loading a sound is enough to trigger it, with no call to Initialize. With no
// stored preference the pool is chosen, with five streams and no engine voices.
TEST_F(AudioManagerFixture, TheFirstUseReadsTheModeAndSetsUpItsOutput) {
    EXPECT_FALSE(audio.IsInitialized());
    audio.LoadSoundForAndroid("Piano/60.ogg");
    EXPECT_TRUE(audio.IsInitialized());
    EXPECT_FALSE(audio.BestPerformance());
    EXPECT_TRUE(host.Sound().HasPool());
    EXPECT_EQ(host.Sound().MaxStreams(), 5);
    EXPECT_EQ(host.Sound().VoiceCount(), 0);
}

TEST_F(AudioManagerFixture, EngineVoiceModeLoadsClipsIntoTheCache) {
    const auto ids = EngineVoicesWith({60, 62});
    EXPECT_TRUE(audio.BestPerformance());
    EXPECT_FALSE(host.Sound().HasPool());
    EXPECT_EQ(host.Sound().VoiceCount(), 5);
    EXPECT_EQ(ids, (std::vector<int>{0, 1}));
    // Makes the host fail to load this clip. The failure returns -1 and adds nothing to the cache,
    // so the ids of later clips stay equal to their cache positions.
    host.Sound().missing = {"Piano/63"};
    EXPECT_EQ(audio.LoadSound("Piano/63"), -1);
    EXPECT_EQ(audio.CachedSound().size(), 2u);
}

TEST_F(AudioManagerFixture, AClipIdOutsideTheCachePlaysNothing) {
    const auto ids = EngineVoicesWith({60, 62});
    audio.PlaySound(2);  // equal to the clip count
    audio.PlaySound(-1);
    EXPECT_TRUE(host.Sound().Plays().empty());
    // A valid id still plays after the two bad ones, so the silence above comes from the range
    // check and not from a dead output.
    audio.PlaySound(ids[1]);
    EXPECT_EQ(PlayedNames(host.Sound()), (std::vector<std::string>{"Piano/62"}));
}

TEST_F(AudioManagerFixture, FreeVoicesAreTakenInOrder) {
    KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES();
    const auto ids = EngineVoicesWith({60, 62, 64});
    for (int id : ids) {
        audio.PlaySound(id);
    }
    const auto& plays = host.Sound().Plays();
    ASSERT_EQ(plays.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plays[static_cast<std::size_t>(i)].voice, i);
    }
}

// Five voices are all the manager has, so a sixth note must take one that is still sounding. After
// the loop voice 0 is five frames into its clip and voice 4 only one, so voice 0 is cut. It
// restarts from the beginning, which leaves voice 1 furthest along for the next note.
TEST_F(AudioManagerFixture, TheSixthNoteCutsTheVoiceFurthestIntoItsClip) {
    KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES();
    const auto ids = EngineVoicesWith({60, 62, 64, 65, 67, 69});
    // Voices 0..4 start one frame apart; voice 0 has sounded longest.
    for (int i = 0; i < 5; ++i) {
        audio.PlaySound(ids[static_cast<std::size_t>(i)]);
        host.Step();
    }
    audio.PlaySound(ids[5]);
    const auto& plays = host.Sound().Plays();
    ASSERT_EQ(plays.size(), 6u);
    EXPECT_EQ(plays[5].voice, 0);
    EXPECT_EQ(plays[5].name, "Piano/69");
    // Next, voice 1 is the oldest.
    host.Step();
    audio.PlaySound(ids[0]);
    EXPECT_EQ(host.Sound().Plays().back().voice, 1);
}

TEST_F(AudioManagerFixture, AmongEqualPositionsTheLowerVoiceIsCut) {
    const auto ids = EngineVoicesWith({60, 62, 64, 65, 67, 69});
    // All five start in one frame: every position is 0.
    for (int i = 0; i < 5; ++i) {
        // No Step between the plays, so no voice moves ahead and the tie has to be settled by
        // voice number.
        audio.PlaySound(ids[static_cast<std::size_t>(i)]);
    }
    audio.PlaySound(ids[5]);
    EXPECT_EQ(host.Sound().Plays().back().voice, 0);
}

// Voice 0 starts one frame before the others, so after one second it stands at 1 s plus a frame.
// Three more seconds carry all five past their end, and the new note takes voice 0 as the first
// free one. Voice 1 staying silent shows that its clip ended without being replaced.
TEST_F(AudioManagerFixture, AVoiceIsFreeAgainOnceItsClipEnded) {
    KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES();
    const auto ids = EngineVoicesWith({60, 62, 64, 65, 67, 69});
    audio.PlaySound(ids[0]);
    host.Step();
    for (int i = 1; i < 5; ++i) {
        audio.PlaySound(ids[static_cast<std::size_t>(i)]);
    }
    host.RunFor(1.0f);
    EXPECT_TRUE(host.Sound().IsVoicePlaying(0));
    EXPECT_NEAR(host.Sound().VoicePosition(0), 1.0f + testing::kFrame, 1e-4f);
    // The packaged clips last about 3 s: by now all five have ended.
    host.RunFor(3.0f);
    audio.PlaySound(ids[5]);
    EXPECT_EQ(host.Sound().Plays().back().voice, 0);
    EXPECT_FALSE(host.Sound().IsVoicePlaying(1));
}

// Pool mode is already active, so the callback runs before SetAudioType returns, and the
// preference is not even written.
TEST_F(AudioManagerFixture, SettingTheSameTypeCallsBackAtOnceAndReloadsNothing) {
    audio.Initialize();
    int called = 0;
    audio.SetAudioType(false, [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(host.Sound().Loaded().empty());
    EXPECT_FALSE(host.Preferences().HasKey(AudioManager::kBestPerformanceKey));
}

TEST_F(AudioManagerFixture, SwitchingToEngineVoicesReloadsEveryKeyAsAClip) {
    auto& player = MidiPlayer::Instance();
    // The player must have loaded its keys before the switch, since the switch is expected to load
    // them again in the new mode.
    player.Initialize();
    ASSERT_TRUE(player.IsInitialized());
    int called = 0;
    audio.SetAudioType(true, [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(host.Preferences().GetInt(AudioManager::kBestPerformanceKey), 1);
    EXPECT_EQ(host.Preferences().SaveCount(), 1);
    EXPECT_FALSE(host.Sound().HasPool());
    EXPECT_EQ(host.Sound().LoadedClips().size(), 88u);
    EXPECT_EQ(host.Sound().LoadedClips().front(), "Piano/21");
    // The keys run from 21 to 108, 88 in all, and are loaded in rising order, so a key's clip
    // index is the key minus 21: 108 gives 87.
    EXPECT_EQ(player.PianoSoundIndexByID().at(21), 0);
    EXPECT_EQ(player.PianoSoundIndexByID().at(108), 87);
    host.Sound().ClearPlays();
    player.PlayPianoNote(60);
    ASSERT_EQ(host.Sound().Plays().size(), 1u);
    // Voice 0 rather than -1 proves that the player's note now goes through an engine voice.
    EXPECT_EQ(host.Sound().Plays()[0].voice, 0);

    // And back: voices and clips go, the pool returns.
    audio.SetAudioType(false, nullptr);
    // Going back also works with a null callback. The old output is torn down completely before
    // the counts are checked: no voices, no cached clips, and all 88 keys in the pool again.
    EXPECT_EQ(host.Sound().VoiceCount(), 0);
    EXPECT_TRUE(audio.CachedSound().empty());
    EXPECT_TRUE(host.Sound().HasPool());
    EXPECT_EQ(host.Sound().Loaded().size(), 88u);
}

TEST_F(AudioManagerFixture, TheStoredModeIsReadAtStartUp) {
    host.Preferences().SetInt(AudioManager::kBestPerformanceKey, 1);
    MidiPlayer::Instance().Initialize();
    EXPECT_TRUE(audio.BestPerformance());
    EXPECT_EQ(host.Sound().LoadedClips().size(), 88u);
    EXPECT_TRUE(host.Sound().Loaded().empty());
    // -1 is what a failed load returns, so key 21 really has a clip.
    EXPECT_NE(MidiPlayer::Instance().PianoSoundIndexByID().at(21), -1);
}

}  // namespace
}  // namespace vandor::keyfall
