/*
 * Ties each of the four record types to its keys at compile time through a specialisation of
 * RecordFields. The generic reading and writing code calls List with a record and a visitor, and
 * List calls the visitor once per field with the key and a reference to the member. No
 * RecordFields object is needed, as List is static. A source file that reads or writes one of
 * these records has to include this header first, because a specialisation must be declared before
 * the template is first used for that type.
 */
#pragma once

// The field lists of the configuration, version, game state and session records, in
// declaration order; the documents' key order follows them. Reading starts from a new
// record, so a key the document lacks (or holds with the wrong type) keeps the record's
// initial value. Read text with ReadRecord<T> and write it with WriteRecord.

#include "data/GameConfigModel.h"
#include "data/GameDataModel.h"
#include "data/GameVersionModel.h"
#include "data/SessionDataModel.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {

// The type in angle brackets picks the list, so a record type has one specialisation in the whole
// program; a second one would be a redefinition.
template <>
struct RecordFields<GameVersionModel> {
    // Both parameters are auto&, which makes List a template. A const record gives the visitor
    // const members to write out, and a non-const record gives members it can assign. The visitor
    // is shared by all the calls, not copied for each.
    static void List(auto& versions, auto& visit) {
        visit("config", versions.config);
        visit("store", versions.store);
        visit("achievement", versions.achievement);
        visit("leveltable", versions.leveltable);
        visit("events", versions.events);
        visit("localization", versions.localization);
    }
};

template <>
struct RecordFields<GameDataModel> {
    // The visitor receives the member itself, not a copy, so reading a document can store numStart
    // straight into the record.
    static void List(auto& gameData, auto& visit) {
        visit("numStart", gameData.numStart);
        visit("lastPlaySongID", gameData.lastPlaySongID);
    }
};

template <>
struct RecordFields<SessionDataModel> {
    // Fields are visited from top to bottom, so moving a line changes where its key stands in
    // written documents. A member of the record that is not listed is neither written nor read.
    static void List(auto& session, auto& visit) {
        visit("currentLevel", session.currentLevel);
        visit("lastLevel", session.lastLevel);
        visit("currentLevelOnline", session.currentLevelOnline);
        visit("needAttentionAchievement", session.needAttentionAchievement);
        visit("needAttentionSongList", session.needAttentionSongList);
        visit("songFromClickRewardVideoAd", session.songFromClickRewardVideoAd);
        visit("songFromDailyMission", session.songFromDailyMission);
        visit("skinId", session.skinId);
    }
};

// The longest list, and the one where a slip is easiest to miss: the compiler checks the member's
// name but not the string beside it. A mistyped key still compiles; the member then keeps its
// initial value when a document holding the right key is read.
template <>
struct RecordFields<GameConfigModel> {
    // A new setting needs its member in GameConfigModel, a visit here and the matching visit in
    // ConfigFields in DataJson.cpp, at the same place in both lists to keep the key order equal.
    static void List(auto& config, auto& visit) {
        visit("configVersion", config.configVersion);
        visit("TIME_DISCONNECT_ALLOW", config.TIME_DISCONNECT_ALLOW);
        visit("ONLINE_URL_SERVER", config.ONLINE_URL_SERVER);
        visit("maxLifeLinkedUser", config.maxLifeLinkedUser);
        visit("maxLifeGuestUser", config.maxLifeGuestUser);
        visit("secondsPerLife", config.secondsPerLife);
        visit("sessionTime", config.sessionTime);
        visit("rubyForOnline", config.rubyForOnline);
        visit("pecentRewardOnline", config.pecentRewardOnline);
        visit("onesignal_app_id", config.onesignal_app_id);
        visit("google_project_id", config.google_project_id);
        visit("mopub_ids", config.mopub_ids);
        visit("mopub_reward_ids", config.mopub_reward_ids);
        visit("adsInterval", config.adsInterval);
        visit("priorityMopub", config.priorityMopub);
        visit("nativeAdsSlot1", config.nativeAdsSlot1);
        visit("nativeAdsSlot2", config.nativeAdsSlot2);
        visit("indexNativeAds", config.indexNativeAds);
        visit("flagOnline", config.flagOnline);
        visit("videoAdsReward", config.videoAdsReward);
        visit("lives_exchange_values", config.lives_exchange_values);
        visit("lives_exchange_prices", config.lives_exchange_prices);
        visit("ga_ids", config.ga_ids);
        visit("showFullscreenAds", config.showFullscreenAds);
        visit("adsMessages", config.adsMessages);
        visit("adsImages", config.adsImages);
        visit("adsURL", config.adsURL);
        visit("eventsURL", config.eventsURL);
        visit("storeDataURL", config.storeDataURL);
        visit("achievementPropertiesURL", config.achievementPropertiesURL);
        visit("achievementURL", config.achievementURL);
        visit("localizationURL", config.localizationURL);
        visit("maxDiamondPerGame", config.maxDiamondPerGame);
        visit("diamondChance", config.diamondChance);
        visit("maxContinuePerGame", config.maxContinuePerGame);
        visit("startingPriceToContinue", config.startingPriceToContinue);
        visit("scoreToDropDiamond", config.scoreToDropDiamond);
        visit("speedToDropDiamond", config.speedToDropDiamond);
        visit("TIME_SYNC_LIMIT", config.TIME_SYNC_LIMIT);
        visit("onlineChallenge", config.onlineChallenge);
        visit("wingameDiamondReward", config.wingameDiamondReward);
        visit("dailyrewardLives", config.dailyrewardLives);
        visit("dailyrewardDiamonds", config.dailyrewardDiamonds);
        visit("defaultSpeedTable", config.defaultSpeedTable);
        visit("enableTips", config.enableTips);
        visit("tipsKey", config.tipsKey);
        visit("ratingCondition", config.ratingCondition);
        visit("urlCrossPromotion", config.urlCrossPromotion);
        visit("crossPromotionIngame", config.crossPromotionIngame);
        visit("crossDefault", config.crossDefault);
        visit("enableNativeAdsHomeScreen", config.enableNativeAdsHomeScreen);
        visit("firstDiamon", config.firstDiamon);
    }
};

}  // namespace vandor::keyfall
