/*
 * Fills the per-play session record and then opens the board. Each way of starting settles
 * session.currentLevel first and calls OpenScene(Scenes::MainGame) last, so the level is in place
 * before the scene is requested. A start from a list builds a new level, while a replay takes the
 * session's last level when there is one.
 */
#include "screens/home/SongStart.h"

#include <utility>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "progression/ProgressionReports.h"
#include "records/LevelDataModel.h"

namespace vandor::keyfall {

void SongStart::Start(engine::GameContext& context,
                      const std::shared_ptr<SongDataModel>& song) const {
    auto level = std::make_shared<LevelDataModel>();
    level->songData = song;
    SessionDataModel& session = context.Get<GameManager>().SessionData();
    // When clearsRunOrigin is false, both flags stay as they are, so a caller that has marked the
    // run keeps its mark.
    if (clearsRunOrigin) {
        session.songFromClickRewardVideoAd = false;
        session.songFromDailyMission = false;
    }
    session.currentLevel = std::move(level);
    context.Get<ProgressionReports>().LogClickItem(click);
    context.Get<SceneManager>().OpenScene(Scenes::MainGame);
}

void SongStart::ReplayLast(engine::GameContext& context,
                           const std::shared_ptr<SongDataModel>& cardSong, bool countsReplay) {
    SessionDataModel& session = context.Get<GameManager>().SessionData();
    if (session.lastLevel) {
        session.currentLevel = session.lastLevel;
        // Only a repeat of lastLevel is counted; starting the card's song below logs no click,
        // even with countsReplay true.
        if (countsReplay) {
            context.Get<ProgressionReports>().LogClickItem(ClickItem::ReplayLastSong);
        }
    } else if (cardSong) {
        auto level = std::make_shared<LevelDataModel>();
        level->songData = cardSong;
        session.currentLevel = std::move(level);
    } else {
        return;
    }
    context.Get<SceneManager>().OpenScene(Scenes::MainGame);
}

void SongStart::Add3StarSongs(engine::GameContext& context) {
    ProgressionReports& reports = context.Get<ProgressionReports>();
    reports.LogAchievement("turn6Stars", 1);
    reports.LogAchievement("turn3Stars", 1);
}

}  // namespace vandor::keyfall
