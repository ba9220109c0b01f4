/*
 * Runs a month calendar and the mission card beneath it. The calendar is built on the first frame,
 * and again on a later activation if the local day has changed. RefreshCalendar makes the cells,
 * moves the panel and card to suit the table's height, then selects a day through the same method
 * a tap uses. That method moves the marker, looks up the day's mission and hands it to the card.
 * The scene change subscription lasts from activation to deactivation and picks the animation for
 * leaving.
 */
#include "screens/missions/DailyMissionSceneController.h"

#include <string>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"
#include "progression/DailyMissions.h"
#include "progression/SongHelper.h"
#include "progression/SongRandom.h"

namespace vandor::keyfall {

namespace {

using namespace std::chrono;

year_month_day Today(const platform::Clock& clock) {
    // Flooring local time to whole days makes the date turn at local midnight, not at midnight
    // UTC.
    return year_month_day{floor<days>(clock.LocalNow())};
}

}  // namespace

DailyMissionSceneController::DailyMissionSceneController(engine::GameContext& context)
    : SceneController(context), anmController_(Root(), context.Get<engine::TweenManager>()) {}

DailyMissionSceneController::~DailyMissionSceneController() {
    // Find is used here, and its result tested, so that destruction also works when the context
    // has no SceneManager to give.
    if (auto* scenes = Context().Find<SceneManager>()) {
        scenes->OnSceneChange().Unsubscribe(sceneChangeToken_);
    }
}

void DailyMissionSceneController::OnCreate() {
    layout_ = BuildDailyMissionsLayout(Context(), Root());
}

void DailyMissionSceneController::OnActivate() {
    SceneController::OnActivate();
    SceneManager& scenes = Context().Get<SceneManager>();
    // Coming back from the settings plays the opposite direction to every other arrival;
    // OnSceneChange mirrors this when leaving.
    anmController_.SetTrigger(scenes.BeforeScene() == Scenes::SettingUI ? "showtoright"
                                                                        : "showtoleft");
    // Dropping the old token first keeps a repeated activation from leaving two handlers, each
    // setting a trigger.
    scenes.OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ =
        scenes.OnSceneChange().Subscribe([this](Scenes scene) { OnSceneChange(scene); });
    // The card refuses further taps once it has started a song, so each activation has to open it
    // again.
    Card().AllowStart();
    // Before the first frame there is no calendar to refresh; OnFirstFrame builds it.
    if (IsStarted()) {
        RefreshToday();
    }
}

void DailyMissionSceneController::OnDeactivate() {
    Context().Get<SceneManager>().OnSceneChange().Unsubscribe(sceneChangeToken_);
    // The token is reset so that later calls to Unsubscribe do not pass one that has already been
    // given up.
    sceneChangeToken_ = engine::EventToken::None;
}

void DailyMissionSceneController::OnFirstFrame() {
    SceneController::OnFirstFrame();
    const year_month_day today = Today(Context().Platform().clock);
    RefreshCalendar(static_cast<int>(today.year()), static_cast<int>(unsigned{today.month()}));
}

void DailyMissionSceneController::RefreshToday() {
    // A game left running past midnight would otherwise keep yesterday's calendar, with
    // today still greyed out.
    if (floor<days>(Context().Platform().clock.LocalNow()) != targetDateTime_) {
        const year_month_day today = Today(Context().Platform().clock);
        RefreshCalendar(static_cast<int>(today.year()), static_cast<int>(unsigned{today.month()}));
    }
}

void DailyMissionSceneController::OnBack() {
    Context().Get<SceneManager>().OpenScene(Scenes::HomeUI);
}

void DailyMissionSceneController::OnSceneChange(Scenes scene) {
    anmController_.SetTrigger(scene == Scenes::SettingUI ? "hidetoleft" : "hidetoright");
}

// Rebuilds every cell for the given month, which need not be the current one. The month must be 1
// to 12, since it also picks the name's text key.
void DailyMissionSceneController::RefreshCalendar(int year, int month) {
    const std::chrono::year_month shown{std::chrono::year{year},
                                        std::chrono::month{static_cast<unsigned>(month)}};
    const MonthGrid grid = MonthGrid::Of(shown);
    const year_month_day today = Today(Context().Platform().clock);
    // This records the day of building, not the month shown, and RefreshToday compares against it
    // to decide whether to rebuild.
    targetDateTime_ = floor<days>(Context().Platform().clock.LocalNow());
    // Days of another month than the current one are all past or all to come.
    int t = static_cast<int>(unsigned{today.day()});
    if (today.year() / today.month() != shown) {
        // t is the last selectable day. On the 14th of the current month it is 14; for a past
        // month of 30 days it is 30, and for a future month 0.
        t = today.year() / today.month() > shown ? grid.days : 0;
    }

    engine::Localization& texts = Context().Get<engine::Localization>();
    layout_.lbMonth->SetText(texts.Format(
        "mission_month", {texts.Get("month_" + std::to_string(month)), std::to_string(year)}));

    // cells_ holds plain pointers into the two owning lists, so it is emptied before the widgets
    // they point to are destroyed.
    cells_.clear();
    blankCells_.clear();
    listDailyMissionView_.clear();
    engine::Table& table = *layout_.table;
    for (int cell = 0; cell < grid.CellCount(); ++cell) {
        const int d = grid.DayAt(cell);
        // Day 0 stands for a grid place outside the month. It still gets a widget of full size, so
        // that the real days fall under their weekdays.
        if (d == 0) {
            auto blank = std::make_unique<engine::Widget>("blank");
            blank->SetSize({DailyMissionItem::kSize, DailyMissionItem::kSize});
            blank->SetParent(&table);
            cells_.push_back(blank.get());
            blankCells_.push_back(std::move(blank));
            continue;
        }
        auto item = std::make_unique<DailyMissionItem>(Context(), "day" + std::to_string(d));
        item->Root().SetParent(&table);
        // Day t starts out selected, and later days are marked unavailable, which
        // OnClickDailyMissionItem relies on to skip them.
        item->SetData(d, d == t,
                      d > t ? DailyMissionStatus::NotAvaiable : DailyMissionStatus::NotComplete);
        if (d > t) {
            item->Root().SetInteractable(false);
        } else {
            item->Root().SetInteractable(true);
            item->Root().AddOnClick([this, d] { OnClickDailyMissionItem(d); });
        }
        cells_.push_back(&item->Root());
        // Day(n) reads index n - 1, so this list must hold the days in order, from 1, with no
        // blanks among them.
        listDailyMissionView_.push_back(std::move(item));
    }
    // The table's height is read just below, so the new cells have to be laid out first.
    table.Relayout();
    // The table grows downwards from its top, whatever the month's number of weeks.
    const float bottom = DailyMissionsLayout::kTableTop - table.Size().y;
    table.SetLocalPosition({table.LocalPosition().x, bottom, 0.0f});
    engine::Image& panel = *layout_.calendarPanel;
    panel.SetLocalPosition(
        {panel.LocalPosition().x, bottom - DailyMissionsLayout::kPanelBelow, 0.0f});
    // The card follows just below.
    engine::Button& card = Card().Root();
    card.SetLocalPosition(
        {card.LocalPosition().x,
         panel.LocalPosition().y - DailyMissionsLayout::kCardGap - SongMissionItemView::kHeight,
         0.0f});
    // The panel's top stays fixed while its bottom moves: for a table bottom of 760 the height is
    // 1400 + 200 - 760 + 24 = 864, and 736 + 864 = 1600.
    panel.SetSize({panel.Size().x, DailyMissionsLayout::kTableTop +
                                       DailyMissionsLayout::kPanelAbove - bottom +
                                       DailyMissionsLayout::kPanelBelow});
    // Going through the click method fills the card along with the marker. A future month has no
    // day to choose, so the card is cleared instead.
    if (t >= 1) {
        OnClickDailyMissionItem(t);
    } else {
        Card().Clear();
    }
}

DailyMissionData* DailyMissionSceneController::MissionDatas() {
    return Context().Get<ProfileHelper>().DailyMissionProgressData();
}

void DailyMissionSceneController::OnClickDailyMissionItem(int dayNum) {
    DailyMissionData* missions = MissionDatas();
    // The rules object draws its random indices through this callback, which captures the
    // controller; both are used only within this call.
    const DailyMissions rules(Context().Platform().clock, [this](int count) {
        return Context().Get<SongRandom>().Index(count);
    });
    // The whole list is walked, not just the chosen day, because the previous choice has to lose
    // its marker. Unavailable days are skipped and so keep their grey text.
    for (const auto& item : listDailyMissionView_) {
        if (item->CachedMissionStatus() == DailyMissionStatus::NotAvaiable) {
            continue;
        }
        if (item->CachedDayNum() != dayNum) {
            item->OnDeselect();
            continue;
        }
        item->OnSelecting();
        // Without player data the marker has still moved; only the card is emptied, and nothing is
        // saved.
        if (missions == nullptr) {
            engine::Log::Warning("No player data yet: no daily mission to show");
            Card().Clear();
            continue;
        }
        const std::optional<SongMissionModel> mission =
            rules.GetSongMissionInDaynum(*missions, dayNum, SongHelper::AllSongs(Context()));
        if (mission) {
            Card().UpdateData(*mission);
        } else {
            Card().Clear();
        }
        // The save follows the lookup whether or not a mission was found.
        Context().Get<ProfileHelper>().SaveLocalUserData();
    }
}

}  // namespace vandor::keyfall
