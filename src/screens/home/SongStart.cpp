#include "screens/home/SongStart.h"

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
    if (clearsRunOrigin) {
        session.songFromClickRewardVideoAd = false;
        session.songFromDailyMission = false;
    }
    session.currentLevel = std::move(level);
    context.Get<ProgressionReports>().LogClickItem(click);
    context.Get<SceneManager>().OpenScene(Scenes::MainGame);
}

}  // namespace vandor::keyfall
