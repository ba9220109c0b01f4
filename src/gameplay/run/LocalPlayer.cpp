#include "gameplay/run/LocalPlayer.h"

#include "core/MessageBus.h"
#include "data/game/GameManager.h"
#include "data/player/HighScoreManager.h"
#include "data/player/ProfileHelper.h"

namespace vandor::keyfall {

LocalPlayer::LocalPlayer(engine::GameContext& context)
    : context_(context), manager_(context.Get<GameManager>()) {
    MessageBus& bus = context.Get<MessageBus>();
    if (!bus.IsInitialized()) {
        bus.Initialize();
    }
    ProfileHelper& profile = context.Get<ProfileHelper>();
    if (profile.IsInit()) {
        return;  // an earlier run on this host has loaded the player
    }
    // The order of the game's own start: configuration, game state (counting this start),
    // then the player, then the scores kept in the player's record.
    manager_.Initialize();
    manager_.LoadLocalGameVersions();
    manager_.LoadGameConfigDataFromLocal();
    manager_.LoadLocalGameData();
    manager_.SaveGameData();
    manager_.ConnectProfile(profile);
    profile.Initialize();
    profile.InitializeUserData();
    context.Get<HighScoreManager>().Initialize();
}

LocalPlayer::~LocalPlayer() {
    if (Profile().IsUserDataInitialized()) {
        manager_.SaveUserData();
    }
}

const GameConfigModel& LocalPlayer::Config() const {
    return manager_.Configuration();
}

ProfileHelper& LocalPlayer::Profile() const {
    return context_.Get<ProfileHelper>();
}

int LocalPlayer::GetHighScore(const std::string& storeID, ScoreType type) const {
    return context_.Get<HighScoreManager>().GetHighScore(storeID, type);
}

bool LocalPlayer::RecordRun(const std::string& storeID, int score, int stars) {
    HighScoreManager& scores = context_.Get<HighScoreManager>();
    const bool newBest = scores.UpdateHighScore(storeID, score, ScoreType::Score);
    scores.UpdateHighScore(storeID, stars, ScoreType::Star);
    Profile().PushUserData();
    return newBest;
}

}  // namespace vandor::keyfall
