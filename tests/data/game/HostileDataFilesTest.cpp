// The files the game keeps on the device, attacked one at a time: empty, cut short, binary
// garbage, JSON of the wrong shape, numbers out of range, 100 MB long. Each load gives its
// documented fallback without a crash, and the player's diamonds and songs survive: from the
// record itself when another file was attacked, from its backup when the record was.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CaseName.h"
#include "data/files/FileStoreSettings.h"
#include "data/files/FileUtilities.h"
#include "data/game/GameManager.h"
#include "data/game/GameManagerTestSupport.h"
#include "data/player/ProfileHelper.h"
#include "data/player/UserDataJson.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "loading/download/AssetDownloader.h"
#include "loading/download/AssetDownloaderSettings.h"

namespace vandor::keyfall {
namespace {

// Differs from the configured firstDiamon of 35 and from the 5 in the array damage, so neither of
// those can pass for a record that survived.
constexpr int kDiamonds = 78;
constexpr const char* kSong = "song_a";

using Damage = std::function<std::string(const std::string& original)>;

struct DamageCase {
    std::string name;
    Damage damage;
};

// The fixed starting state gives the same 4096 bytes on every run, so a failure can be repeated.
// Unsigned arithmetic wraps at 32 bits, and the top byte is taken because the low bits of such a
// generator repeat after short cycles.
std::string Garbage() {
    std::string bytes;
    std::uint32_t state = 20261223;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

// The list is built on the first call and then shared, so iterators from separate calls belong to
// the same vector. Each entry turns the original text into a damaged one; the names must be
// unique, because tests find their damage by name.
const std::vector<DamageCase>& Damages() {
    static const std::vector<DamageCase> damages = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"truncated", [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"binary garbage", [](const std::string&) { return Garbage(); }},
        {"an array", [](const std::string&) { return std::string(R"([{"diamond":5}])"); }},
        {"keys of the wrong type",
         [](const std::string&) {
             // One text serves every attacked file, so it mixes keys from several formats. A given
             // file meets wrong types in its own keys and finds the others foreign.
             return std::string(R"({"diamond":"many","listBoughtSongs":{"a":1},"numStart":"x",)"
                                R"("assets":7,"titledata":5,"days":"x","BPM":"fast"})");
         }},
        {"numbers out of range",
         [](const std::string&) {
             // 99999999999 is beyond a 32-bit int, whose largest value is 2147483647, while 1e300
             // fits a double but not a float.
             return std::string(R"({"diamond":99999999999,"life":-99999999999,)"
                                R"("numStart":99999999999,"BPM":1e300,"denominator":-1000})");
         }},
        {"number overflow", [](const std::string&) { return std::string(R"({"diamond":1e999})"); }},
        {"100 MB deep", [](const std::string&) { return std::string(100u << 20, '['); }},
    };
    return damages;
}

// Both fields are names: file is resolved by PathOf and damage is looked up in Damages().
struct AttackCase {
    std::string file;
    std::string damage;
};

class HostileDataFile : public ::testing::TestWithParam<AttackCase>, protected GameManagerFixture {
  protected:
    // Plays a first session that leaves intact files for the attacks. The configuration is put in
    // place before it is loaded, and the real ProfileHelper is connected before the player starts,
    // since the fixture has only set the recording profile.
    HostileDataFile() {
        Packaged().Put("config.json", R"({"firstDiamon":35,"maxLifeGuestUser":5})");
        Manager().LoadGameConfigDataFromLocal();
        Manager().LoadLocalGameData();
        Manager().SaveGameData();
        Connect();
        Start();
        // The purchase, then one more save: the backup is the save before, the same record.
        Player().ListBoughtSongs()->push_back(kSong);
        Player().SetCurrentDiamond(kDiamonds);
        Player().SaveLocalUserData();
        SaveBinarySongDataSystem::SaveTileData(Host().Files(), Bundle(), kSong);
        WriteIndex();
        Downloader().Initialize();
        // Shows that the undamaged index reads back with its one entry, so an empty database after
        // an attack is the result of the damage.
        EXPECT_EQ(Downloader().Database().assets.size(), 1u);
    }

    // The download index as the downloader keeps it: protected with its password.
    void WriteIndex() {
        DownloadedAssetDatabase database;
        const std::string url = "https://example.com/a.mid";
        // No a.mid is written to the disk; the entry alone is what the check after Initialize
        // counts.
        database.assets[url] = {url, InData("a.mid"), 1, {}};
        const auto password = Host().Context().Get<utils::FileStoreSettings>().WithPassword(
            Host().Context().Get<AssetDownloaderSettings>().indexPassword);
        // A failed ASSERT_TRUE returns from the function it stands in, which GoogleTest does not
        // support in a constructor, so the write has its own void method. It ends this method
        // only; the constructor goes on to its count check.
        ASSERT_TRUE(utils::FileUtilities::SerializeObjectToFile(
            Host().Files(), ToIndex(database), AssetDownloader::DB_FILE, password, false));
    }

    // A small bundle that loads when undamaged, so a failed load in the test points to the attack.
    static SongTileData Bundle() {
        SongTileData bundle;
        bundle.songDataModel = std::make_shared<SongDataModel>();
        bundle.songDataModel->storeID = kSong;
        bundle.titledata.resize(2);
        bundle.BPM = 120.0f;
        bundle.tickPerQuarterNote = 480;
        bundle.denominator = 2;
        return bundle;
    }

    void Connect() { Manager().ConnectProfile(Host().Context().Get<ProfileHelper>()); }
    ProfileHelper& Player() { return Host().Context().Get<ProfileHelper>(); }
    AssetDownloader& Downloader() { return Host().Context().Get<AssetDownloader>(); }
    void Start() {
        Player().Initialize();
        Player().InitializeUserData();
    }

    std::string PathOf(const std::string& file) {
        if (file == "tile cache") {
            return SaveBinarySongDataSystem::GetSavePath(Host().Files(), kSong);
        }
        if (file == "download index") {
            return InData(AssetDownloader::DB_FILE);
        }
        if (file == "game state") {
            return InData(GameManager::GAME_STATE_DATA_FILE);
        }
        if (file == "daily missions") {
            return InData(GameManager::DAILY_MISSION_DATA_FILE);
        }
        // Reached by "player record" and by any name not matched above, so a new kind of file
        // needs its own branch or its attacks would land on the player's record.
        return InData(GameManager::USER_DATA_FILE);
    }

    // The next start, as the game makes it, on the files as they are now.
    void Restart() {
        Manager().LoadLocalGameData();
        // Dropping the old helper discards the record held in memory, so the diamonds checked
        // later must come from the disk. The manager was connected to that helper and must be
        // connected to the new one before the player starts.
        Host().Context().Destroy<ProfileHelper>();
        Connect();
        Start();
        Host().Context().Destroy<AssetDownloader>();
        Downloader().Initialize();
    }
};

TEST_P(HostileDataFile, GivesItsFallbackAndThePlayerKeepsDiamondsAndSongs) {
    const AttackCase& c = GetParam();
    const auto damage = std::find_if(Damages().begin(), Damages().end(),
                                     [&](const DamageCase& d) { return d.name == c.damage; });
    ASSERT_NE(damage, Damages().end());
    const std::string path = PathOf(c.file);
    const std::optional<std::string> original = ReadWholeFile(path);
    // An attack on a file that was never written would prove nothing, so the first session must
    // have left this one on the disk.
    ASSERT_TRUE(original) << path;
    WriteWholeFile(path, damage->damage(*original));

    Restart();
    // Taken after Restart, because Restart destroys the helper that owned the earlier record.
    const std::optional<UserDataModel>& record = Player().RawUserData();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->diamond, kDiamonds);
    EXPECT_NE(std::find(record->listBoughtSongs.begin(), record->listBoughtSongs.end(), kSong),
              record->listBoughtSongs.end());
    EXPECT_GE(Manager().GameData().numStart, 1);

    if (c.file == "download index") {
        EXPECT_TRUE(Downloader().Database().assets.empty()) << "a damaged index starts empty";
    }
    const auto tiles = SaveBinarySongDataSystem::LoadTileData(Host().Files(), kSong);
    if (c.file == "tile cache") {
        EXPECT_FALSE(tiles) << "a damaged tile cache must be made again";
    } else {
        // Damage to one of the other files must not cost the player the tile cache.
        EXPECT_TRUE(tiles);
    }
    // The next save writes whole files again.
    Player().SetCurrentDiamond(kDiamonds + 1);
    EXPECT_TRUE(IsUserDataText(ReadWholeFile(InData(GameManager::USER_DATA_FILE)).value_or("")));
}

// Pairs five files with eight kinds of damage, giving 40 cases. A new entry in Damages() is
// applied to every file without a change here.
std::vector<AttackCase> AllAttacks() {
    std::vector<AttackCase> cases;
    for (const char* file :
         {"player record", "game state", "daily missions", "download index", "tile cache"}) {
        for (const DamageCase& damage : Damages()) {
            cases.push_back({file, damage.name});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileDataFile, ::testing::ValuesIn(AllAttacks()),
                         [](const auto& test) {
                             // The joined names contain spaces, which GoogleTest does not allow in
                             // test names, so they go through CaseName.
                             return tests::CaseName(test.param.file + " " + test.param.damage);
                         });

// The packaged configuration damaged the same ways: the built-in defaults, with a warning.
TEST(HostilePackagedConfig, GivesTheBuiltInDefaults) {
    for (const DamageCase& damage : Damages()) {
        // A new fixture for each damage gives a new packaged folder and host, and initialises the
        // manager again.
        GameManagerFixture game;
        game.Packaged().Put("config.json",
                            damage.damage(R"({"firstDiamon":35,"maxLifeGuestUser":5})"));
        game.Manager().LoadGameConfigDataFromLocal();
        ASSERT_TRUE(game.Manager().GameConfigs()) << damage.name;
        // The truncated case shows why 35 is the value to check: the text has 39 characters, and
        // its first 19 still hold the whole "firstDiamon":35. A reader that kept what it had
        // parsed before the cut would give 35 here.
        EXPECT_NE(game.Manager().GameConfigs()->firstDiamon, 35) << damage.name;
    }
}

}  // namespace
}  // namespace vandor::keyfall
