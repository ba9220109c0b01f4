// The child of the crash-safe save test: it starts the game's data manager and the player's
// profile on a writable folder, as the game does, then saves forever, each round one more
// diamond (and every fifth round one more bought song) in the player's record, the round in
// the configuration and in the game state. After each round's saves it prints the round's
// diamond count, so the parent knows what is on disk for certain when it kills the child.
//   save_loop_child <writable folder>

#include <unistd.h>
#include <cstdio>
#include <string>

#include "backends/headless/HeadlessHost.h"
#include "core/MessageBus.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"

namespace {

using namespace vandor::keyfall;

// One line in one write: the parent may read it the moment the child dies.
void Report(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::_Exit(3);
    }
}

void SaveRound(GameManager& manager, ProfileHelper& player) {
    const int diamonds = player.CurrentDiamond() + 1;
    if (diamonds % 5 == 0) {
        player.ListBoughtSongs()->push_back("song_" + std::to_string(diamonds));
    }
    player.SetCurrentDiamond(diamonds);  // saves the record at once
    manager.GameConfigs()->configVersion = diamonds;
    manager.SaveGameConfigData();
    manager.GameData().lastPlaySongID = std::to_string(diamonds);
    manager.SaveGameData();
    Report(std::to_string(diamonds));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_loop_child <writable folder>\n");
        return 2;
    }
    vandor::engine::Log::SetConsoleEnabled(false);
    vandor::backends::headless::HeadlessHost::Options options;
    options.dataDirectory = argv[1];
    vandor::backends::headless::HeadlessHost host(options);
    MessageBus::Instance().Initialize();
    GameManager& manager = GameManager::Instance();
    manager.Initialize();
    manager.LoadGameConfigDataFromLocal();
    manager.LoadLocalGameData();
    ProfileHelper& player = host.Context().Get<ProfileHelper>();
    manager.ConnectProfile(player);
    player.Initialize();
    player.InitializeUserData();
    if (!manager.GameConfigs() || !player.RawUserData()) {
        std::fprintf(stderr, "save_loop_child: no configuration or no player record\n");
        return 1;
    }
    Report("loaded " + std::to_string(player.CurrentDiamond()) + " " +
           std::to_string(player.ListBoughtSongs()->size()));
    for (;;) {
        SaveRound(manager, player);
    }
}
