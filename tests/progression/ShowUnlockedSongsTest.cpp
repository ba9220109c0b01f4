/*
 * Runs the routine that looks for songs opened by the stars of the last run and shows them in a
 * popup. The scene registered here records the storeIDs it is handed, and a small fake stands in
 * for the result screen that the routine questions and notifies. In these tests O is the star
 * total before the run and N the total after it. Run starts the routine before it records the new
 * stars, which makes the two totals differ.
 */
#include "progression/ShowUnlockedSongs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "progression/NewlyUnlockedSongModel.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

// Keeps the storeIDs of the songs each opening of the popup was handed.
class RecordingPopup : public engine::SceneController {
  public:
    RecordingPopup(engine::GameContext& context, std::vector<std::vector<std::string>>& shown)
        : SceneController(context), shown_(shown) {}

  protected:
    void OnReceiveData(const engine::SceneData& data) override {
        // The entry is added before the data is looked at, so an opening without a model shows up
        // as an empty list.
        std::vector<std::string>& songs = shown_.emplace_back();
        if (const auto* model = data.Get<NewlyUnlockedSongModel>()) {
            for (const SongRef& song : model->newlyUnlockedSongs) {
                songs.push_back(song->storeID);
            }
        }
    }

  private:
    // Refers to the fixture's list, because the popup itself is handed over to the scene stack.
    std::vector<std::vector<std::string>>& shown_;
};

struct FakeResultScreen : UnlockCheckHost {
    bool IsNavigatingAway() const override { return navigatingAway; }
    void OnNewSongsUnlocked() override { unlocked = true; }
    bool FakeUnlockSong() const override { return fake; }
    bool navigatingAway = false;
    bool unlocked = false;
    bool fake = false;
};

struct ShowUnlockedSongsTest : ScreensFixture {
    ShowUnlockedSongsTest() {
        // The scene name must be the one the routine opens, or the recorder would never be
        // created.
        stack.Register("SongUnlockedPopup", [this](engine::GameContext& context) {
            return std::make_unique<RecordingPopup>(context, shown);
        });
        // The two numbers after the storeID are the price and the stars needed; -1 marks a song
        // that stars do not open.
        SetCatalogue(std::string(kCatalogueHeader) +
                     "1,Free,A,,1,free,0,0,120,480,1.0,,0\n"
                     "2,At two,B,,1,two,10,2,120,480,1.0,,0\n"
                     "3,At three,C,,1,three,10,3,120,480,1.0,,0\n"
                     "4,At five,D,,1,five,10,5,120,480,1.0,,0\n"
                     "5,At six,E,,1,six,10,6,120,480,1.0,,0\n"
                     "6,Premium,F,,1,premium,40,-1,120,480,1.0,,0\n");
        StartPlayer();
        SetStars("free", 2);  // O = 2
    }
    // Starts the check as the result screen does, then records the run's stars.
    void Run(int runStars) {
        engine::GameContext& context = host.Context();
        // The order matters: started now, the routine sees a total of 2 as the old one. With the
        // stars recorded first, both totals would be equal and no song would count as new.
        routine.Start(context.Routines(),
                      ShowUnlockedSongs::C_ShowUnlockedSongs(context, screen, kDelay));
        SetStars("at_play", runStars);
    }
    static constexpr float kDelay = 1.0f;
    FakeResultScreen screen;
    engine::ScopedRoutine routine;
    std::vector<std::vector<std::string>> shown;
};

TEST_F(ShowUnlockedSongsTest, ReportsTheSongsBetweenTheOldAndTheNewTotal) {
    // Its 3 stars lie between 2 and 5, so only the purchase keeps it out of the list.
    Profile().ListBoughtSongs()->push_back("three");
    Run(3);  // N = 5: "five" lies exactly at N, "two" exactly at O, "three" is bought
    // One frame is enough for the notification and the attention flag; the popup has to wait for
    // the delay.
    host.StepFrames(1);
    EXPECT_TRUE(screen.unlocked);
    EXPECT_TRUE(host.Context().Get<GameManager>().SessionData().needAttentionSongList);
    EXPECT_TRUE(shown.empty());  // not before the delay

    Seconds(kDelay);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::vector<std::string>{"five"});
    EXPECT_EQ(stack.TopScene(), "SongUnlockedPopup");
    // The achievement counts the songs newly opened by this run, here one.
    EXPECT_EQ(reports.entries, std::vector<std::string>{"achievement:numOpenedSong:1"});
}

TEST_F(ShowUnlockedSongsTest, NothingShowsWithoutNewStarsOrWhenTheOnlyNewSongIsBought) {
    // Without new stars O and N are both 2, so no song lies between them.
    Run(0);
    // Waits half a second past the delay, so that a late popup would be noticed.
    Seconds(kDelay + 0.5f);
    EXPECT_TRUE(shown.empty());

    Profile().ListBoughtSongs()->push_back("three");
    // Replaces the 0 stars of the same song, so the total rises from 2 to 3.
    Run(1);  // N = 3, and "three" was bought before
    Seconds(kDelay + 0.5f);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(screen.unlocked);
    EXPECT_TRUE(reports.entries.empty());
}

TEST_F(ShowUnlockedSongsTest, LeavingDuringTheFirstFrameStopsTheCheck) {
    Run(4);
    // Set after the start but before a frame has run, so the routine has to ask again once it
    // resumes. Without that, the new total of 6 would open three songs.
    screen.navigatingAway = true;
    Seconds(kDelay + 0.5f);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(screen.unlocked);
    EXPECT_FALSE(host.Context().Get<GameManager>().SessionData().needAttentionSongList);
}

TEST_F(ShowUnlockedSongsTest, TheTestSwitchShowsEveryOpenedSongWithoutNewStars) {
    screen.fake = true;
    Run(0);
    Seconds(kDelay + 0.5f);
    ASSERT_EQ(shown.size(), 1u);
    // With a total of 2, "free" needs 0 and "two" needs 2. The lower limit O does not apply here.
    EXPECT_EQ(shown[0], (std::vector<std::string>{"free", "two"}));
    // Counted by the whole catalogue.
    EXPECT_EQ(reports.entries, std::vector<std::string>{"achievement:numOpenedSong:6"});
}

}  // namespace
}  // namespace vandor::keyfall
