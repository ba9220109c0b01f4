/*
 * Drives the daily missions screen on a headless host with a set clock and a seeded song draw,
 * checking the calendar grid, the choice of days and the song card. Opening the screen chooses
 * today, and choosing a day looks up or draws its mission in the profile, which the card then
 * shows and plays. The clock has to be set before the screen opens, since the month and the greyed
 * days follow from it. The last test builds its own host twice over one folder to see the missions
 * come back from disk.
 */
#include "screens/missions/DailyMissionSceneController.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "progression/SongRandom.h"
#include "records/LevelDataModel.h"
#include "screens/ScreensFixture.h"
#include "screens/result/ResultSceneController.h"

namespace vandor::keyfall {
namespace {

using namespace std::chrono;

// Builds forty songs, more than the 31 days of the longest month, so each day can have its own.
// Song 2 becomes the row "2,Song 2,Author 2,,1,s2,0,30,120,480,1.0,,0", with "s2" as the store id
// by which the tests recognise it.
std::string Catalogue() {
    std::string csv = kCatalogueHeader;
    // Song 2 is locked behind stars in the song lists.
    for (int i = 1; i <= 40; ++i) {
        const std::string id = std::to_string(i);
        csv += id + ",Song " + id + ",Author " + id + ",,1,s" + id + ",0," + (i == 2 ? "30" : "0") +
               ",120,480,1.0,,0\n";
    }
    return csv;
}

struct DailyMissionsScreenTest : ScreensFixture {
    DailyMissionsScreenTest() {
        stack.Register<DailyMissionSceneController>("DailyMissionsUI");
        stack.Register("HomeUI", [this](engine::GameContext& context) {
            return std::make_unique<RecordingScene>(context, journal);
        });
        SetCatalogue(Catalogue());
        // A fixed seed makes the draws the same on every run, so checks that two songs differ
        // cannot fail by chance.
        host.Context().Get<SongRandom>().Seed(7);
        host.Context().Get<engine::Localization>().Load({
            {"Key", "English"},
            {"mission_month", "{0} {1}"},
            {"month_4", "April"},
            {"month_5", "May"},
        });
    }
    // Ten in the morning, well away from midnight, so the calendar day is never in doubt.
    void SetToday(local_days day) { host.Clock().SetLocalNow(day + hours{10}); }
    // The two frames let the opening finish before the screen is read. The reference points to the
    // screen held by the stack.
    DailyMissionSceneController& Open() {
        scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
        host.StepFrames(2);
        auto* screen = stack.FindAs<DailyMissionSceneController>("DailyMissionsUI");
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    std::string CardSong(DailyMissionSceneController& screen) {
        return screen.Card().CachedSongStoreId();
    }
    // Clicks the cell as a player would, so a day that is not interactable refuses it. Calling the
    // controller directly would go round that rule.
    void Select(DailyMissionSceneController& screen, int day) { screen.Day(day).Root().Click(); }
};

TEST_F(DailyMissionsScreenTest, TheGridHasWholeWeeksWithTheDaysInPlace) {
    StartPlayer();
    struct Case {
        local_days today;
        std::size_t cells;
        int blanksBefore;
    };
    // November 2025 needs 6 blanks + 30 days = 36 cells, filled up to six weeks, 42. February 2026
    // fits four weeks exactly and must get no empty row.
    const Case cases[] = {
        {local_days{2025y / November / 10}, 42, 6},  // 30 days from a Saturday
        {local_days{2026y / February / 10}, 28, 0},  // 28 days from a Sunday
    };
    for (const Case& c : cases) {
        SetToday(c.today);
        DailyMissionSceneController& screen = Open();
        // Asks for the month outright, so the result does not depend on whether Open built the
        // calendar anew in the second round.
        screen.RefreshCalendar(static_cast<int>(year_month_day{c.today}.year()),
                               static_cast<int>(unsigned{year_month_day{c.today}.month()}));
        ASSERT_EQ(screen.Cells().size(), c.cells);
        const std::size_t days = screen.Days().size();
        for (std::size_t i = 0; i < c.cells; ++i) {
            // Turns a cell's index into a day number. With 6 blanks, cell 6 is day 1 and cell 35
            // is day 30, while cell 36 would be day 31 and must be blank in November.
            const int day = static_cast<int>(i) - c.blanksBefore + 1;
            const bool isDay = day >= 1 && day <= static_cast<int>(days);
            EXPECT_EQ(screen.Cells()[i]->Name(), isDay ? "day" + std::to_string(day) : "blank")
                << i;
        }
        // Seven to a row, the first row highest, Sunday first.
        const engine::Widget& first = *screen.Cells()[0];
        // Cell 6 closes the first row and cell 7 opens the second. Equal y, then equal x, pins
        // down the row length of seven.
        EXPECT_EQ(screen.Cells()[6]->LocalPosition().y, first.LocalPosition().y);
        EXPECT_GT(screen.Cells()[6]->LocalPosition().x, first.LocalPosition().x);
        EXPECT_LT(screen.Cells()[7]->LocalPosition().y, first.LocalPosition().y);
        EXPECT_EQ(screen.Cells()[7]->LocalPosition().x, first.LocalPosition().x);
        // The height follows the number of rows, 42 / 7 = 6 for November, so the table grows and
        // shrinks with the month.
        EXPECT_EQ(screen.Table().Size().y,
                  DailyMissionItem::kSize * static_cast<float>(c.cells / 7));
    }
}

TEST_F(DailyMissionsScreenTest, OnTheFifteenthLaterDaysAreGreyAndTodayIsChosen) {
    StartPlayer();
    SetToday(local_days{2026y / April / 15});
    DailyMissionSceneController& screen = Open();
    ASSERT_EQ(screen.Days().size(), 30u);
    EXPECT_EQ(screen.Month().GetText(), "April 2026");
    for (int day = 1; day <= 30; ++day) {
        const DailyMissionItem& item = screen.Day(day);
        EXPECT_EQ(item.DayLabel().GetText(), std::to_string(day));
        EXPECT_EQ(item.Selected().ActiveSelf(), day == 15) << day;
        EXPECT_EQ(item.Root().Interactable(), day <= 15) << day;
        // Being in the future is tested first, then being chosen. The other days fall through to
        // the plain colour.
        const engine::Color expected = day > 15    ? DailyMissionItem::kUnavailableText
                                       : day == 15 ? DailyMissionItem::kSelectedText
                                                   : DailyMissionItem::kText;
        EXPECT_EQ(item.DayLabel().Text()->color, expected) << day;
        EXPECT_EQ(item.CachedMissionStatus(),
                  day > 15 ? DailyMissionStatus::NotAvaiable : DailyMissionStatus::NotComplete);
    }
    // Only today has a mission so far, and the card shows it.
    const DailyMissionData& missions = *Profile().DailyMissionProgressData();
    ASSERT_EQ(missions.listSongMissions.size(), 1u);
    // Missions are keyed by the day of the month.
    EXPECT_EQ(CardSong(screen), missions.listSongMissions.at(15).storeID);
    EXPECT_EQ(screen.Card().Title().GetText(), missions.listSongMissions.at(15).title);
    for (std::size_t i = 0; i < SongMissionItemView::kStarCount; ++i) {
        EXPECT_TRUE(screen.Card().Star(i).ActiveSelf());
        EXPECT_FALSE(screen.Card().Star(i).IsOn());
    }

    // A future day takes no tap; a past one is chosen and gets its own song.
    Select(screen, 20);
    // Day 20 lies ahead of the 15th, so the click changes nothing and the mark stays on today.
    EXPECT_TRUE(screen.Day(15).Selected().ActiveSelf());
    Select(screen, 3);
    EXPECT_TRUE(screen.Day(3).Selected().ActiveSelf());
    EXPECT_FALSE(screen.Day(15).Selected().ActiveSelf());
    EXPECT_EQ(screen.Day(15).DayLabel().Text()->color, DailyMissionItem::kText);
    EXPECT_EQ(screen.Day(20).DayLabel().Text()->color, DailyMissionItem::kUnavailableText);
    // A mission is made when its day is chosen: 15 on opening and 3 just now. The refused day 20
    // added none.
    EXPECT_EQ(missions.listSongMissions.size(), 2u);
    EXPECT_NE(CardSong(screen), missions.listSongMissions.at(15).storeID);
}

TEST_F(DailyMissionsScreenTest, ADayKeepsItsSongThisMonthAndDrawsAnotherNextMonth) {
    StartPlayer();
    SetToday(local_days{2026y / April / 15});
    DailyMissionSceneController& screen = Open();
    Select(screen, 3);
    const std::string first = CardSong(screen);
    // Goes away to another day and back, so the card has to find the stored mission again rather
    // than just keep showing it.
    Select(screen, 15);
    Select(screen, 3);
    EXPECT_EQ(CardSong(screen), first);

    SetToday(local_days{2026y / May / 4});
    // The screen has to be left and entered again to notice the new month, since the clock alone
    // does not rebuild it.
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    host.StepFrames(2);
    Open();
    Select(screen, 3);
    // The stored mission for day 3 dates from April, so May must replace it instead of taking it
    // over by its day number.
    EXPECT_NE(CardSong(screen), first);
    EXPECT_EQ(screen.Month().GetText(), "May 2026");
}

TEST_F(DailyMissionsScreenTest, NoTwoDaysShareASong) {
    StartPlayer();
    // The last day of a 31-day month, so that no day is greyed and all of them can be chosen.
    SetToday(local_days{2026y / March / 31});
    DailyMissionSceneController& screen = Open();
    std::set<std::string> songs;
    for (int day = 1; day <= 31; ++day) {
        Select(screen, day);
        songs.insert(CardSong(screen));
    }
    // A set drops repeats, so 31 entries for 31 days means no song came twice. Forty songs in the
    // catalogue leave enough to draw from.
    EXPECT_EQ(songs.size(), 31u);
}

TEST_F(DailyMissionsScreenTest, TheCardPlaysItsSongLockedOrNotAsAMission) {
    StartPlayer();
    SetToday(local_days{2026y / April / 15});
    DailyMissionSceneController& screen = Open();
    // Day 15's mission is the locked song, whatever the draw gave.
    SongMissionModel locked;
    // Stamped with the current time so that it counts as this month's mission. One from an earlier
    // month would be replaced by a new draw.
    locked.activationDate = static_cast<double>(host.Clock().UtcNow().time_since_epoch().count());
    locked.storeID = "s2";
    locked.title = "Song 2";
    Profile().DailyMissionProgressData()->listSongMissions[15] = locked;
    // Choosing the day again, though it is already chosen, makes the card read the mission just
    // put in.
    Select(screen, 15);
    ASSERT_EQ(CardSong(screen), "s2");

    screen.Card().Root().Click();
    // The second click comes before any frame, while the first is still being carried out. The
    // single report counted below shows it was ignored.
    screen.Card().Root().Click();
    host.StepFrames(30);
    const SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    ASSERT_TRUE(session.currentLevel);
    // The song asks for 30 stars in the song lists and the player has just started, so reaching
    // the session proves that a mission does not look at that lock.
    EXPECT_EQ(session.currentLevel->songData->storeID, "s2");
    EXPECT_TRUE(session.songFromDailyMission);
    EXPECT_FALSE(session.songFromClickRewardVideoAd);
    EXPECT_EQ(std::count(reports.entries.begin(), reports.entries.end(),
                         "click:Play song in DailyChallenge"),
              1);
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");
}

TEST_F(DailyMissionsScreenTest, TheResultScreensHomeButtonComesBackToTheSameCalendar) {
    stack.Register<ResultSceneController>("ResultUI");
    StartPlayer();
    SetToday(local_days{2026y / April / 15});
    DailyMissionSceneController& screen = Open();
    // A day other than today, so a screen that fell back to its default choice would be found out
    // on return.
    Select(screen, 9);
    const std::string song = CardSong(screen);
    // Kept as an identity to compare with later: a calendar built again would have new cells.
    const engine::Widget* firstCell = screen.Cells().front();
    screen.Card().Root().Click();
    host.StepFrames(30);
    ASSERT_EQ(stack.CurrentScreen(), "MainGame");

    // The run ends as the board ends it.
    scenes.OpenScene(Scenes::ResultUI, {}, false);
    auto* result = stack.FindAs<ResultSceneController>("ResultUI");
    ASSERT_NE(result, nullptr);
    result->HomeButton().Click();
    // A whole second of frames, enough for the change of screen to run its course.
    host.StepFrames(kFramesPerSecond);
    ASSERT_EQ(stack.CurrentScreen(), "DailyMissionsUI");
    // The stack must hand back the very same screen object, since the references taken earlier are
    // used again below.
    EXPECT_EQ(stack.FindAs<DailyMissionSceneController>("DailyMissionsUI"), &screen);
    // Not built again: the chosen day and its song are as the player left them.
    EXPECT_EQ(screen.Cells().front(), firstCell);
    EXPECT_TRUE(screen.Day(9).Selected().ActiveSelf());
    EXPECT_EQ(CardSong(screen), song);
    // And the card plays again.
    screen.Card().Root().Click();
    host.StepFrames(30);
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");
}

TEST_F(DailyMissionsScreenTest, AnEmptyCatalogueLeavesTheCardEmpty) {
    StartPlayer();
    // Emptied after the player has started and before the screen opens, so the opening itself
    // already finds no song to draw.
    host.Context().Get<GameManager>().StoreData().reset();
    DailyMissionSceneController& screen = Open();
    EXPECT_TRUE(CardSong(screen).empty());
    // A card without a song must take the click without starting a run.
    screen.Card().Root().Click();
    host.StepFrames(30);
    EXPECT_NE(stack.CurrentScreen(), "MainGame");
}

TEST_F(DailyMissionsScreenTest, SlidesInAndOutByWhereThePlayerGoes) {
    StartPlayer();
    DailyMissionSceneController& screen = Open();
    EXPECT_EQ(screen.Animator().LastTrigger(), "showtoleft");
    // Called directly, so the slide is checked without a real change of screen. Leaving for
    // settings slides left and leaving for home slides right.
    screen.OnSceneChange(Scenes::SettingUI);
    EXPECT_EQ(screen.Animator().LastTrigger(), "hidetoleft");
    screen.OnSceneChange(Scenes::HomeUI);
    EXPECT_EQ(screen.Animator().LastTrigger(), "hidetoright");
}

// Two starts of the game on one data folder.
TEST(DailyMissionsRestartTest, TheMissionsSurviveARestart) {
    // The process id keeps test runs going on side by side out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("keyfall-missions-restart-" + std::to_string(::getpid()));
    // Clears anything left under the same name, so the first start really meets a new player.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Each call builds a whole game and tears it down on return. Nothing in memory passes from one
    // call to the next, and the data folder is the one link between them.
    auto play = [&folder](int day) {
        backends::headless::HeadlessHost::Options options;
        options.dataDirectory = folder.string();
        backends::headless::HeadlessHost host(options);
        engine::GameContext& context = host.Context();
        context.Get<MessageBus>().Initialize();
        context.Get<SceneManager>().Initialize();
        host.Clock().SetLocalNow(local_days{2026y / April / 15} + hours{10});
        engine::ScreenStack& stack = context.Get<engine::ScreenStack>();
        stack.Register<DailyMissionSceneController>("DailyMissionsUI");
        StoreDataModel store;
        EXPECT_TRUE(GameManager::ParseStoreData(Catalogue(), store));
        store.version = 1;
        context.Get<GameManager>().StoreData() = std::move(store);
        GameManager& manager = context.Get<GameManager>();
        manager.Initialize();
        // The profile is connected before its user data is read, in the same order as the menu
        // fixture does it.
        manager.ConnectProfile(context.Get<ProfileHelper>());
        context.Get<ProfileHelper>().Initialize();
        context.Get<ProfileHelper>().InitializeUserData();
        // A different draw each start: a kept mission cannot come from the same luck.
        context.Get<SongRandom>().Seed(static_cast<std::uint32_t>(day));
        context.Get<SceneManager>().OpenScene(Scenes::DailyMissionsUI, {}, false);
        host.StepFrames(2);
        auto* screen = stack.FindAs<DailyMissionSceneController>("DailyMissionsUI");
        screen->Day(day).Root().Click();
        // The pair holds copies, which is needed because the screen and the profile go away with
        // the host at the end of the call.
        return std::make_pair(
            screen->Card().CachedSongStoreId(),
            context.Get<ProfileHelper>().DailyMissionProgressData()->listSongMissions.size());
    };
    const auto [first, before] = play(3);
    const auto [again, after] = play(3);
    EXPECT_EQ(again, first);
    // Two missions: today's, the 15th, made on opening, and day 3 from the click. The second start
    // must find both and add no third.
    EXPECT_EQ(before, 2u);
    EXPECT_EQ(after, 2u);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vandor::keyfall
