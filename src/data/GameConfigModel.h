#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vandor::keyfall {

// The configuration document that tunes gameplay, rewards and advertising. Fields the game
// does not act on are carried so a document survives a read and a write unchanged.
struct GameConfigModel {
    int configVersion = 0;
    std::int64_t TIME_DISCONNECT_ALLOW = 3600;
    std::string ONLINE_URL_SERVER;
    int maxLifeLinkedUser = 0;
    int maxLifeGuestUser = 0;
    int secondsPerLife = 0;
    int sessionTime = 30;
    int rubyForOnline = 2;
    float pecentRewardOnline = 1.0f;
    std::string onesignal_app_id;
    std::string google_project_id;
    std::vector<std::string> mopub_ids;
    std::vector<std::string> mopub_reward_ids;
    float adsInterval = 0.0f;
    std::vector<bool> priorityMopub;
    std::vector<std::string> nativeAdsSlot1;
    std::vector<std::string> nativeAdsSlot2;
    std::vector<int> indexNativeAds;
    bool flagOnline = true;
    int videoAdsReward = 0;  // diamonds for one rewarded video
    std::vector<int> lives_exchange_values;
    std::vector<int> lives_exchange_prices;
    std::vector<std::string> ga_ids;
    std::vector<bool> showFullscreenAds;
    std::vector<std::string> adsMessages;
    std::vector<std::string> adsImages;
    std::vector<std::string> adsURL;
    std::string eventsURL;
    std::string storeDataURL;  // where the catalogue table is refreshed from
    std::string achievementPropertiesURL;
    std::string achievementURL;
    std::string localizationURL;
    int maxDiamondPerGame = 0;
    float diamondChance = 0.0f;
    int maxContinuePerGame = 0;
    int startingPriceToContinue = 0;
    int scoreToDropDiamond = 0;
    float speedToDropDiamond = 0.0f;
    float TIME_SYNC_LIMIT = 0.1f;
    bool onlineChallenge = true;
    int wingameDiamondReward = 0;  // diamonds for finishing a song
    std::vector<int> dailyrewardLives;
    std::vector<int> dailyrewardDiamonds;
    std::vector<float> defaultSpeedTable;
    bool enableTips = false;
    std::vector<std::string> tipsKey;
    int ratingCondition = 0;  // finished runs before the rating request
    std::vector<std::string> urlCrossPromotion;
    std::vector<std::string> crossPromotionIngame;
    std::string crossDefault;
    bool enableNativeAdsHomeScreen = false;
    int firstDiamon = 0;  // diamonds of a new player

    bool operator==(const GameConfigModel&) const = default;
};

}  // namespace vandor::keyfall
