/*
 * Turns the text handed to the popup into a day index and shows each reward step relative to it.
 * OnCreate has to run before OnReceiveData, because the latter fills the rows the former builds. A
 * text without a usable index closes the popup before any row becomes claimable.
 */
#include "screens/dailyreward/DailyRewardPopUp.h"

#include <charconv>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "progression/DailyRewardCycle.h"

namespace vandor::keyfall {

DailyRewardPopUp::DailyRewardPopUp(engine::GameContext& context) : SceneController(context) {}

void DailyRewardPopUp::OnCreate() {
    layout_ = BuildDailyRewardLayout(Context(), Root());
    layout_.btnClose->AddOnClick([this] { ClosePopUp(); });
}

void DailyRewardPopUp::OnReceiveData(const engine::SceneData& data) {
    const std::string* text = data.Holds<std::string>() ? data.Get<std::string>() : nullptr;
    // Splits at the last underscore, so the part before it may contain others.
    const std::size_t split = text != nullptr ? text->rfind('_') : std::string::npos;
    int index = -1;
    if (split != std::string::npos) {
        const char* first = text->data() + split + 1;
        const char* last = text->data() + text->size();
        const auto [end, error] = std::from_chars(first, last, index);
        // The number must reach the end of the text: "_3" gives 3, while "_3x" and a bare "_" give
        // -1. A text like "_-2" parses, but the check for a negative index turns it away.
        if (error != std::errc{} || end != last) {
            index = -1;
        }
    }
    if (index < 0) {
        // Nothing to claim against: a claim would store a text no check can read.
        engine::Log::Warning("The daily reward popup opened without a day; closing it");
        ClosePopUp();
        return;
    }
    // A non-negative index can only come from a parsed text, so the pointer is not null here.
    stringDateAndIndex_ = *text;
    dayIndex_ = index;
    engine::Log::Info("dayIndex:{}", dayIndex_);
    InitUI();
}

void DailyRewardPopUp::InitUI() {
    const GameConfigModel& config = Context().Get<GameManager>().Configuration();
    const std::vector<int>& diamonds = DailyRewardCycle::Diamonds(config);
    const std::vector<int>& lives = DailyRewardCycle::Lives(config);
    for (std::size_t i = 0; i < layout_.listDailyItem.size(); ++i) {
        DailyRewardItemView& item = *layout_.listDailyItem[i];
        // The configured diamonds decide how many rows show: with 5 entries, rows 0 to 4 are
        // visible and later ones are hidden.
        const bool canShow = i < diamonds.size();
        item.Root().SetActive(canShow);
        const int step = static_cast<int>(i);
        engine::Log::Info("canShow:{} i: {} dayIndex:{}", canShow, step, dayIndex_);
        if (!canShow) {
            continue;
        }
        item.diamondReward = diamonds[i];
        // Each step pays its configured lives too.
        item.liveReward = i < lives.size() ? lives[i] : 0;
        // With index 2, rows 0 and 1 are claimed, row 2 is claimable and row 3 onwards must wait.
        // The rewards are set above because item.InitUI reads them.
        const DailyRewardType type = step < dayIndex_    ? DailyRewardType::Claimed
                                     : step == dayIndex_ ? DailyRewardType::Claimable
                                                         : DailyRewardType::Unclaimable;
        item.InitUI(type, stringDateAndIndex_, dayIndex_);
    }
}

void DailyRewardPopUp::ClosePopUp() {
    Context().Get<SceneManager>().CloseScene();
}

}  // namespace vandor::keyfall
