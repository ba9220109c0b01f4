/*
 * Checks the skin shop: what each card shows, buying, putting a skin in use, and trying one after
 * a video. Cards and direct handler calls lead to the same controller, which changes the shared
 * profile for purchases and use but the session for a trial. The tests read the cards back as a
 * list of states and compare it with the owned skins, the diamonds and the selected skin. Most
 * start a player before opening the screen; one leaves the player out to see that everything stays
 * locked.
 */
#include "screens/skins/SkinGameSceneController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gameplay/board/SkinResources.h"
#include "records/LevelDataModel.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

// A video the test answers when it likes.
class ScriptedVideo : public RewardedVideo {
  public:
    // Keeps the callback instead of calling it, so a test can look at the state while the video is
    // still running. A second request before an answer replaces the first.
    void UserChoseToWatchAd(std::function<void(bool earned)> callback) override {
        ++asked;
        pending = std::move(callback);
    }
    // The callback is taken out and the slot emptied before it runs, so a callback that asks for
    // another video does not have its new request wiped. Answering when nothing was asked fails
    // the test.
    void Answer(bool earned) {
        auto callback = std::move(pending);
        pending = nullptr;
        ASSERT_TRUE(callback);
        callback(earned);
    }
    int asked = 0;
    std::function<void(bool)> pending;
};

enum class Shown { Locked, Owned, InUse };

struct SkinGameSceneTest : ScreensFixture {
    SkinGameSceneTest() {
        stack.Register("SkinGameUI", [this](engine::GameContext& context) {
            return std::make_unique<SkinGameSceneController>(context, video);
        });
        // The first song is free and needs no stars, while the second costs 25 and needs 30, so a
        // trial run has exactly one song it may pick.
        SetCatalogue(std::string(kCatalogueHeader) +
                     "1,Open,Someone,,1,open,0,0,120,480,1.0,,0\n"
                     "2,Locked,Nobody,,1,locked,25,30,120,480,1.0,,2\n");
    }
    SkinGameSceneController& Open() {
        scenes.OpenScene(Scenes::SkinGameUI, {}, false);
        host.StepFrames(2);
        auto* screen = stack.FindAs<SkinGameSceneController>("SkinGameUI");
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // The three groups exclude each other, so their active flags must add up to 1. A wrong sum is
    // reported but does not stop the test, and the state returned then favours InUse over Owned.
    static Shown State(SkinGameItem& item) {
        const int groups = item.LockedGroup().ActiveSelf() + item.UnlockedGroup().ActiveSelf() +
                           item.SelectedGroup().ActiveSelf();
        EXPECT_EQ(groups, 1) << "skin " << item.skinId << " shows exactly one group";
        if (item.SelectedGroup().ActiveSelf()) {
            return Shown::InUse;
        }
        return item.UnlockedGroup().ActiveSelf() ? Shown::Owned : Shown::Locked;
    }
    std::vector<Shown> States(SkinGameSceneController& screen) {
        std::vector<Shown> states;
        for (SkinGameItem* item : screen.SkinItems()) {
            states.push_back(State(*item));
        }
        return states;
    }
    // Returns a copy, so a list read earlier does not change with a later purchase.
    std::vector<int> Owned() { return *Profile().ListUnlockedSkinGames(); }
    // Uses the data version as a measure of saving. It is compared before and after an action,
    // never as an absolute number, and it needs a started player.
    int Saves() { return Profile().RawUserData()->dataVersion; }

    ScriptedVideo video;
};

using S = Shown;

TEST_F(SkinGameSceneTest, ANewPlayerUsesTheFirstSkinAndOwnsNoOther) {
    StartPlayer();
    SkinGameSceneController& screen = Open();
    ASSERT_EQ(screen.SkinItems().size(), 4u);
    for (std::size_t i = 0; i < screen.SkinItems().size(); ++i) {
        // A card's place equals its skin id, which lets the other tests index the cards by skin.
        EXPECT_EQ(screen.SkinItems()[i]->skinId, static_cast<int>(i));
    }
    EXPECT_EQ(States(screen), (std::vector<Shown>{S::InUse, S::Locked, S::Locked, S::Locked}));
    EXPECT_EQ(screen.SkinItems()[1]->PriceLabel().GetText(), "99");
    EXPECT_EQ(screen.SkinItems()[2]->PriceLabel().GetText(), "199");
    EXPECT_EQ(screen.SkinItems()[3]->PriceLabel().GetText(), "199");
}

// Goes through as many skins as the layout has, so a card added without its pictures fails here
// rather than during a run.
TEST_F(SkinGameSceneTest, EverySkinOnTheScreenHasItsBoardPackaged) {
    const platform::Resources& resources = host.Context().Platform().resources;
    for (std::size_t skin = 0; skin < SkinGameLayout::kSkinCount; ++skin) {
        const SkinResources pictures = LoadSkinResources(resources, static_cast<int>(skin));
        for (const std::string& name :
             {pictures.background, pictures.startTile, pictures.normalNote, pictures.longNote}) {
            EXPECT_TRUE(resources.Exists(name)) << name;
        }
    }
}

// No player is started, so even skin 0, which a new player owns, appears locked. The handlers are
// called directly to show that they do nothing without a profile.
TEST_F(SkinGameSceneTest, WithoutAPlayerEverySkinIsLockedAndNothingCanBeBought) {
    SkinGameSceneController& screen = Open();
    EXPECT_EQ(States(screen), (std::vector<Shown>{S::Locked, S::Locked, S::Locked, S::Locked}));
    screen.OnBtnBuyClicked(1);
    screen.OnBtnUseNowClicked(0);
    EXPECT_EQ(States(screen), (std::vector<Shown>{S::Locked, S::Locked, S::Locked, S::Locked}));
}

TEST_F(SkinGameSceneTest, BuyingWith150DiamondsAffordsTheCheapSkinOnly) {
    struct Case {
        int skin;
        int diamondsAfter;
        std::vector<int> owned;
        std::vector<Shown> states;
    };
    // The cases share one player, so the failed purchase comes first: 199 is more than 150 and
    // leaves the balance whole, then 99 brings it to 150 - 99 = 51.
    const Case cases[] = {
        {2, 150, {0}, {S::InUse, S::Locked, S::Locked, S::Locked}},
        {1, 51, {0, 1}, {S::InUse, S::Owned, S::Locked, S::Locked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("skin " + std::to_string(c.skin));
        ProfileHelper& profile = Profile();
        // Starts the player in the first case only; starting again would lose the point of
        // carrying the balance on.
        if (!profile.IsInit()) {
            StartPlayer(150);
        }
        SkinGameSceneController& screen = Open();
        const int savesBefore = Saves();
        // Through the card's own button, as the player buys.
        screen.SkinItems()[static_cast<std::size_t>(c.skin)]->BuyButton().Click();
        EXPECT_EQ(profile.CurrentDiamond(), c.diamondsAfter);
        EXPECT_EQ(Owned(), c.owned);
        EXPECT_EQ(profile.SelectedSkinGame(), 0) << "a bought skin is not put in use";
        EXPECT_EQ(States(screen), c.states);
        // Both sides must agree: the version rises when diamonds were spent and stays put when the
        // purchase was refused.
        EXPECT_EQ(Saves() > savesBefore, c.diamondsAfter != 150) << "a purchase is saved at once";
    }
}

TEST_F(SkinGameSceneTest, BuyingAnOwnedSkinSpendsNothing) {
    StartPlayer(500);
    SkinGameSceneController& screen = Open();
    screen.OnBtnBuyClicked(0);
    screen.OnBtnBuyClicked(3);
    screen.OnBtnBuyClicked(3);
    // Skin 0 is owned from the start and the second purchase of skin 3 is ignored, so the price is
    // paid once: 500 - 199 = 301.
    EXPECT_EQ(Profile().CurrentDiamond(), 301);
    EXPECT_EQ(Owned(), (std::vector<int>{0, 3}));
}

TEST_F(SkinGameSceneTest, UsingAnOwnedSkinMovesTheMarkAndAnUnownedOneChangesNothing) {
    StartPlayer(150);
    SkinGameSceneController& screen = Open();
    screen.OnBtnBuyClicked(1);
    const int savesBefore = Saves();
    screen.SkinItems()[1]->UseNowButton().Click();
    EXPECT_EQ(Profile().SelectedSkinGame(), 1);
    EXPECT_GT(Saves(), savesBefore);
    // Skin 0 falls back to owned when skin 1 takes the mark, so one card at a time is in use.
    EXPECT_EQ(States(screen), (std::vector<Shown>{S::Owned, S::InUse, S::Locked, S::Locked}));

    // Skin 2 was never bought. The handler has to check ownership itself, since this call does not
    // go through the card's button.
    screen.OnBtnUseNowClicked(2);
    EXPECT_EQ(Profile().SelectedSkinGame(), 1);
    EXPECT_EQ(States(screen), (std::vector<Shown>{S::Owned, S::InUse, S::Locked, S::Locked}));
}

TEST_F(SkinGameSceneTest, AWatchedVideoStartsATrialRunThatChangesNothingOwned) {
    StartPlayer(10);
    SkinGameSceneController& screen = Open();
    SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    // Set beforehand so the checks below prove that a trial clears the marks of an earlier run.
    session.songFromClickRewardVideoAd = true;
    session.songFromDailyMission = true;

    screen.SkinItems()[3]->TryButton().Click();
    ASSERT_EQ(video.asked, 1);
    video.Answer(true);
    // The scene change is delayed, so time has to pass before the journal shows the game scene.
    Seconds(0.5f);

    EXPECT_EQ(journal, (std::vector<std::string>{"MainGame:try_use_skin"}));
    // The trial skin lives in the session alone; the profile's selected skin stays 0, so the trial
    // ends without anything to undo.
    EXPECT_EQ(session.skinId, 3);
    ASSERT_TRUE(session.currentLevel && session.currentLevel->songData);
    EXPECT_EQ(session.currentLevel->songData->storeID, "open") << "only a song the player may play";
    EXPECT_FALSE(session.songFromClickRewardVideoAd);
    EXPECT_FALSE(session.songFromDailyMission);
    EXPECT_EQ(Owned(), (std::vector<int>{0}));
    EXPECT_EQ(Profile().SelectedSkinGame(), 0);
    EXPECT_EQ(Profile().CurrentDiamond(), 10);
}

TEST_F(SkinGameSceneTest, AVideoNotWatchedLeavesEverythingAsItWas) {
    StartPlayer(10);
    SkinGameSceneController& screen = Open();
    SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    screen.OnBtnTryClicked(2);
    video.Answer(false);
    Seconds(0.5f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(session.skinId, 0);
    // No level was chosen either, so the refused video did not get as far as preparing a run.
    EXPECT_FALSE(session.currentLevel);
    EXPECT_EQ(stack.CurrentScreen(), "SkinGameUI");
}

TEST_F(SkinGameSceneTest, TheScreenSlidesByWhereThePlayerComesFromAndGoes) {
    StartPlayer();
    stack.Register("HomeUI", [this](engine::GameContext& context) {
        return std::make_unique<RecordingScene>(context, journal);
    });
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    SkinGameSceneController& screen = Open();
    EXPECT_EQ(screen.Animator().LastTrigger(), "showtoleft");
    scenes.OpenScene(Scenes::DailyMissionsUI);
    // Home and the missions lie on opposite sides: the screen enters to the left from home and
    // leaves to the left for the missions, and the way back mirrors both.
    EXPECT_EQ(screen.Animator().LastTrigger(), "hidetoleft");
    // Lets the change to the missions finish, so that the next opening really comes from there.
    Seconds(0.5f);
    Open();
    EXPECT_EQ(screen.Animator().LastTrigger(), "showtoright");
    scenes.OpenScene(Scenes::HomeUI);
    EXPECT_EQ(screen.Animator().LastTrigger(), "hidetoright");
}

}  // namespace
}  // namespace vandor::keyfall
