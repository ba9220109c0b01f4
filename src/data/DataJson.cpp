/*
 * Turns the version, game state, configuration and session records into JSON and back. Each record
 * has one field list, a small function object that hands every key with its member to a visitor.
 * ToJson gives the list to record_json::Write and FromJson gives the same list to
 * record_json::ReadInto, so the two directions cannot drift apart in their keys. The lists hold no
 * state and are made on the spot for each call. DataJson.h carries the same keys in the same order
 * as RecordFields, so a field added, removed or renamed here has to change there too.
 */
#include "data/DataJson.h"

namespace vandor::keyfall {

namespace {

// Field lists in declaration order; the key order of the documents follows them.

struct VersionFields {
    // The record's type is a template parameter so that one list serves both directions: ToJson
    // passes a const record, which makes v.config a const member, while FromJson passes one that
    // can be written to.
    template <typename Versions, typename Visit>
    void operator()(Versions& v, Visit& visit) const {
        visit("config", v.config);
        visit("store", v.store);
        visit("achievement", v.achievement);
        visit("leveltable", v.leveltable);
        visit("events", v.events);
        visit("localization", v.localization);
    }
};

struct GameDataFields {
    template <typename GameData, typename Visit>
    void operator()(GameData& g, Visit& visit) const {
        // The order of the visits is the order of the keys, so a written document has numStart
        // before lastPlaySongID.
        visit("numStart", g.numStart);
        visit("lastPlaySongID", g.lastPlaySongID);
    }
};

struct SessionFields {
    // The visitor is taken by non-const reference, so the same object sees all the fields and may
    // keep state from one to the next.
    template <typename Session, typename Visit>
    void operator()(Session& s, Visit& visit) const {
        visit("currentLevel", s.currentLevel);
        visit("lastLevel", s.lastLevel);
        visit("currentLevelOnline", s.currentLevelOnline);
        visit("needAttentionAchievement", s.needAttentionAchievement);
        visit("needAttentionSongList", s.needAttentionSongList);
        visit("songFromClickRewardVideoAd", s.songFromClickRewardVideoAd);
        visit("songFromDailyMission", s.songFromDailyMission);
        visit("skinId", s.skinId);
    }
};

// Each string is the key in the document and matches its member letter for letter, including mixed
// styles such as TIME_SYNC_LIMIT and maxLifeGuestUser. Correcting the spelling of a key would stop
// values stored under the old one from being found. No key appears twice; two members under one
// key would compete for the same entry.
struct ConfigFields {
    template <typename Config, typename Visit>
    void operator()(Config& c, Visit& visit) const {
        visit("configVersion", c.configVersion);
        visit("TIME_DISCONNECT_ALLOW", c.TIME_DISCONNECT_ALLOW);
        visit("ONLINE_URL_SERVER", c.ONLINE_URL_SERVER);
        visit("maxLifeLinkedUser", c.maxLifeLinkedUser);
        visit("maxLifeGuestUser", c.maxLifeGuestUser);
        visit("secondsPerLife", c.secondsPerLife);
        visit("sessionTime", c.sessionTime);
        visit("rubyForOnline", c.rubyForOnline);
        visit("pecentRewardOnline", c.pecentRewardOnline);
        visit("onesignal_app_id", c.onesignal_app_id);
        visit("google_project_id", c.google_project_id);
        visit("mopub_ids", c.mopub_ids);
        visit("mopub_reward_ids", c.mopub_reward_ids);
        visit("adsInterval", c.adsInterval);
        visit("priorityMopub", c.priorityMopub);
        visit("nativeAdsSlot1", c.nativeAdsSlot1);
        visit("nativeAdsSlot2", c.nativeAdsSlot2);
        visit("indexNativeAds", c.indexNativeAds);
        visit("flagOnline", c.flagOnline);
        visit("videoAdsReward", c.videoAdsReward);
        visit("lives_exchange_values", c.lives_exchange_values);
        visit("lives_exchange_prices", c.lives_exchange_prices);
        visit("ga_ids", c.ga_ids);
        visit("showFullscreenAds", c.showFullscreenAds);
        visit("adsMessages", c.adsMessages);
        visit("adsImages", c.adsImages);
        visit("adsURL", c.adsURL);
        visit("eventsURL", c.eventsURL);
        visit("storeDataURL", c.storeDataURL);
        visit("achievementPropertiesURL", c.achievementPropertiesURL);
        visit("achievementURL", c.achievementURL);
        visit("localizationURL", c.localizationURL);
        visit("maxDiamondPerGame", c.maxDiamondPerGame);
        visit("diamondChance", c.diamondChance);
        visit("maxContinuePerGame", c.maxContinuePerGame);
        visit("startingPriceToContinue", c.startingPriceToContinue);
        visit("scoreToDropDiamond", c.scoreToDropDiamond);
        visit("speedToDropDiamond", c.speedToDropDiamond);
        visit("TIME_SYNC_LIMIT", c.TIME_SYNC_LIMIT);
        visit("onlineChallenge", c.onlineChallenge);
        visit("wingameDiamondReward", c.wingameDiamondReward);
        visit("dailyrewardLives", c.dailyrewardLives);
        visit("dailyrewardDiamonds", c.dailyrewardDiamonds);
        visit("defaultSpeedTable", c.defaultSpeedTable);
        visit("enableTips", c.enableTips);
        visit("tipsKey", c.tipsKey);
        visit("ratingCondition", c.ratingCondition);
        visit("urlCrossPromotion", c.urlCrossPromotion);
        visit("crossPromotionIngame", c.crossPromotionIngame);
        visit("crossDefault", c.crossDefault);
        visit("enableNativeAdsHomeScreen", c.enableNativeAdsHomeScreen);
        visit("firstDiamon", c.firstDiamon);
    }
};

}  // namespace

// The overload is chosen by the record's type, so callers never name a field list.
RecordJson ToJson(const GameVersionModel& versions) {
    return record_json::Write(versions, VersionFields{});
}
RecordJson ToJson(const GameDataModel& gameData) {
    return record_json::Write(gameData, GameDataFields{});
}
RecordJson ToJson(const GameConfigModel& config) {
    return record_json::Write(config, ConfigFields{});
}
RecordJson ToJson(const SessionDataModel& session) {
    return record_json::Write(session, SessionFields{});
}

// Fills the caller's record in place. Since the result comes back through out, the type of that
// variable selects the overload and with it the field list.
void FromJson(const RecordJson& json, GameVersionModel& out) {
    record_json::ReadInto(json, out, VersionFields{});
}
void FromJson(const RecordJson& json, GameDataModel& out) {
    record_json::ReadInto(json, out, GameDataFields{});
}
// This list must be the one ToJson uses for the same record; pairing the record with another list
// would fail to compile, as the members differ.
void FromJson(const RecordJson& json, GameConfigModel& out) {
    record_json::ReadInto(json, out, ConfigFields{});
}
void FromJson(const RecordJson& json, SessionDataModel& out) {
    record_json::ReadInto(json, out, SessionFields{});
}

}  // namespace vandor::keyfall
