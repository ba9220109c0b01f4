/*
 * Gives each message kind a readable name for the log. Known kinds map to the spelling of their
 * enumerator, and a value without a case is written as its number, so a log line can be made for
 * any value.
 */
#include "core/MessageBusType.h"

namespace vandor::keyfall {

namespace {

// Returns string literals, which outlive every caller, or null for a value without a case. The
// names repeat the enumerators letter for letter, odd spellings included, so a logged name can be
// searched for in the code.
const char* KnownName(MessageBusType kind) {
    switch (kind) {
        case MessageBusType::NONE:
            return "NONE";
        case MessageBusType::LevelStart:
            return "LevelStart";
        case MessageBusType::LevelEnd:
            return "LevelEnd";
        case MessageBusType::PlayerPosition:
            return "PlayerPosition";
        case MessageBusType::PointAdded:
            return "PointAdded";
        case MessageBusType::LoggedInFacebook:
            return "LoggedInFacebook";
        case MessageBusType::LoggedOutFacebook:
            return "LoggedOutFacebook";
        case MessageBusType::UserDataConflicted:
            return "UserDataConflicted";
        case MessageBusType::UserDataConflictSolved:
            return "UserDataConflictSolved";
        case MessageBusType::UserDataChanged:
            return "UserDataChanged";
        case MessageBusType::GameDataChanged:
            return "GameDataChanged";
        case MessageBusType::AchievementDataChanged:
            return "AchievementDataChanged";
        case MessageBusType::XPChanged:
            return "XPChanged";
        case MessageBusType::LifeChanged:
            return "LifeChanged";
        case MessageBusType::DiamondChanged:
            return "DiamondChanged";
        case MessageBusType::UserLevelChanged:
            return "UserLevelChanged";
        case MessageBusType::UserPlayRecordChanged:
            return "UserPlayRecordChanged";
        // One of three kinds with an int payload, along with TimePlay and DiamonChangeAtResult;
        // PayloadIndex decides this, not the name here.
        case MessageBusType::TimeLifeCountDown:
            return "TimeLifeCountDown";
        case MessageBusType::FacebookUserDataReceived:
            return "FacebookUserDataReceived";
        case MessageBusType::NativeAdItemLoaded:
            return "NativeAdItemLoaded";
        // Carries a string, as CompletedPostStatusShareFacebook does.
        case MessageBusType::LanguageChanged:
            return "LanguageChanged";
        case MessageBusType::NativeAdItemFailedToLoad:
            return "NativeAdItemFailedToLoad";
        // The one kind whose payload is a FriendRecordRef, which may itself be null and still
        // counts as a payload.
        case MessageBusType::OnSelectedOrUnselectedInviteFriend:
            return "OnSelectedOrUnselectedInviteFriend";
        case MessageBusType::OnUserDataInitialized:
            return "OnUserDataInitialized";
        case MessageBusType::CompletedLevelRanking:
            return "CompletedLevelRanking";
        case MessageBusType::OnCompletedGetGeoLocation:
            return "OnCompletedGetGeoLocation";
        case MessageBusType::CompletedPostStatusShareFacebook:
            return "CompletedPostStatusShareFacebook";
        case MessageBusType::CancelPostStatusShareFacebook:
            return "CancelPostStatusShareFacebook";
        case MessageBusType::PlaySongAction:
            return "PlaySongAction";
        // The one kind that carries a bool; RewardVideoPostponeAds below carries nothing.
        case MessageBusType::RewardVideoDiamond:
            return "RewardVideoDiamond";
        case MessageBusType::RewardVideoPostponeAds:
            return "RewardVideoPostponeAds";
        case MessageBusType::Evt_Room_Join_Status:
            return "Evt_Room_Join_Status";
        case MessageBusType::Evt_Room_MoveTo_Gameplay:
            return "Evt_Room_MoveTo_Gameplay";
        case MessageBusType::Evt_Room_Sync_Status:
            return "Evt_Room_Sync_Status";
        case MessageBusType::Evt_Room_Error_To_Play:
            return "Evt_Room_Error_To_Play";
        case MessageBusType::Evt_Room_Ready_To_Play:
            return "Evt_Room_Ready_To_Play";
        case MessageBusType::Evt_Room_Finish:
            return "Evt_Room_Finish";
        case MessageBusType::Evt_SyncBehaviorToRoom:
            return "Evt_SyncBehaviorToRoom";
        case MessageBusType::Evt_Room_Chat:
            return "Evt_Room_Chat";
        case MessageBusType::Evt_Kick_out:
            return "Evt_Kick_out";
        case MessageBusType::Evt_HasError:
            return "Evt_HasError";
        case MessageBusType::Evt_Online_Disconnect:
            return "Evt_Online_Disconnect";
        case MessageBusType::OnMeDieOnline:
            return "OnMeDieOnline";
        case MessageBusType::TimePlay:
            return "TimePlay";
        case MessageBusType::NumPlay:
            return "NumPlay";
        case MessageBusType::DiamonChangeAtResult:
            return "DiamonChangeAtResult";
    }
    // Stands after the switch instead of in a default case, so a compiler that checks enum
    // switches can still warn when a new kind has no name.
    return nullptr;
}

}  // namespace

std::string MessageBusTypeName(MessageBusType kind) {
    // The null check has to come first, as building a std::string from a null pointer is
    // undefined.
    if (const char* name = KnownName(kind)) {
        return name;
    }
    // A value of 999 with no case above would read MessageBusType(999), which still tells unknown
    // kinds apart in the log.
    return "MessageBusType(" + std::to_string(static_cast<std::int32_t>(kind)) + ")";
}

}  // namespace vandor::keyfall
