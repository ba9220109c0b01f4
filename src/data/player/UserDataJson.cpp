/*
 * Converts a UserDataModel to compact JSON text and back. Each record type names its fields once
 * in a List function, and both directions walk that list: ToObject passes a visitor that writes,
 * the record overload of FromValue passes one that reads. Both recurse through nested records and
 * lists. Reading is lenient about fields, which keep their defaults when a key is absent or its
 * value has the wrong type, but text that is not a JSON object gives no record.
 */
#include "data/player/UserDataJson.h"

#include <climits>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace vandor::keyfall {

namespace {

// Doubles as the number type, so Unix seconds keep every bit through a write and a read.
using Json = nlohmann::ordered_json;

// Field lists in stored order; the key order of the text follows them.

struct ScoreItemFields {
    // The item is const when written and mutable when read; `auto&` lets one list serve both.
    static void List(auto& item, auto& visit) {
        visit("highestScore", item.highestScore);
        visit("highestStar", item.highestStar);
        visit("highestCrown", item.highestCrown);
        visit("itemName", item.itemName);
    }
};

struct PlayedSongFields {
    static void List(auto& song, auto& visit) {
        visit("storeId", song.storeId);
        visit("songId", song.songId);
        visit("numViewAd", song.numViewAd);
    }
};

// The daily missions are not stored.
struct UserDataFields {
    // These keys are the saved format. After a key is renamed, the value stored under the old one
    // is skipped on reading and the field keeps its default.
    static void List(auto& user, auto& visit) {
        visit("life", user.life);
        visit("diamond", user.diamond);
        visit("listHighscore", user.listHighscore);
        visit("listBoughtSongs", user.listBoughtSongs);
        visit("isLoggedInFacebook", user.isLoggedInFacebook);
        visit("timeStartCountdown", user.timeStartCountdown);
        visit("timeToResumeAds", user.timeToResumeAds);
        visit("achievementPropertiesValueCSV", user.achievementPropertiesValueCSV);
        visit("achievementUnlockedAndClaimedCSV", user.achievementUnlockedAndClaimedCSV);
        visit("lastsyncDevice", user.lastsyncDevice);
        visit("dataVersion", user.dataVersion);
        visit("userPlayedSongs", user.userPlayedSongs);
        visit("userFavoriteSongs", user.userFavoriteSongs);
        visit("selectedSkinGame", user.selectedSkinGame);
        visit("unlockedSkinGames", user.unlockedSkinGames);
    }
};

// Stays without a definition: Listed tells records from plain values by whether FieldsOf is
// complete for the type.
template <typename Record>
struct FieldsOf;
template <>
struct FieldsOf<ScoreItemModel> : ScoreItemFields {};
template <>
struct FieldsOf<UserPlayedSong> : PlayedSongFields {};
template <>
struct FieldsOf<UserDataModel> : UserDataFields {};

template <typename Record>
concept Listed = requires {
    sizeof(FieldsOf<Record>);
};

// Declared early because ToObject and ToValue call each other.
template <typename Field>
Json ToValue(const Field& field);

template <Listed Record>
Json ToObject(const Record& record) {
    Json object = Json::object();
    auto write = [&object](const char* key, const auto& field) { object[key] = ToValue(field); };
    FieldsOf<Record>::List(record, write);
    return object;
}

template <typename Field>
Json ToValue(const Field& field) {
    if constexpr (Listed<Field>) {
        return ToObject(field);
    } else if constexpr (requires { field.begin(); } && !std::is_same_v<Field, std::string>) {
        // Starts as an array so that an empty list is stored as [] and not null. Strings have
        // begin() too, hence their exclusion in the condition above.
        Json array = Json::array();
        for (const auto& item : field) {
            array.push_back(ToValue(item));
        }
        return array;
    } else {
        return Json(field);
    }
}

// Each sets `out` when the value has its type and leaves it alone otherwise.
void FromValue(const Json& json, std::int64_t& out) {
    // Tested first because is_number_integer also holds for unsigned values. One above INT64_MAX
    // is ignored instead of wrapping to a negative number.
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(INT64_MAX)) {
            out = static_cast<std::int64_t>(value);
        }
    } else if (json.is_number_integer()) {
        out = json.get<std::int64_t>();
    }
}
void FromValue(const Json& json, int& out) {
    // INT64_MIN lies outside the int range, so it doubles as "nothing read": a string or
    // 3000000000 leaves `out` as it was.
    std::int64_t wide = INT64_MIN;
    FromValue(json, wide);
    if (wide >= INT_MIN && wide <= INT_MAX) {
        out = static_cast<int>(wide);
    }
}
void FromValue(const Json& json, double& out) {
    if (json.is_number()) {
        out = json.get<double>();
    }
}
void FromValue(const Json& json, bool& out) {
    if (json.is_boolean()) {
        out = json.get<bool>();
    }
}
void FromValue(const Json& json, std::string& out) {
    if (json.is_string()) {
        out = json.get<std::string>();
    }
}

// Declared ahead of the list overload, which needs it for items that are records.
template <Listed Record>
void FromValue(const Json& json, Record& out);

// A list is replaced by the array's items; an item of the wrong type is read as a new one.
template <typename Item>
void FromValue(const Json& json, std::vector<Item>& out) {
    if (!json.is_array()) {
        return;
    }
    out.clear();
    out.reserve(json.size());
    for (const Json& value : json) {
        // A fresh item each time keeps the count and positions: ["a", 5, "b"] read as strings
        // gives "a", "" and "b".
        Item item{};
        FromValue(value, item);
        out.push_back(std::move(item));
    }
}

template <Listed Record>
void FromValue(const Json& json, Record& out) {
    if (!json.is_object()) {
        return;
    }
    auto read = [&json](const char* key, auto& field) {
        // Keys in the text that no List names are never looked up, so the next write drops them.
        if (const auto found = json.find(key); found != json.end()) {
            FromValue(*found, field);
        }
    };
    FieldsOf<Record>::List(out, read);
}

}  // namespace

std::string WriteUserData(const UserDataModel& record) {
    // No indentation, and non-ASCII characters stay unescaped. With `replace`, invalid UTF-8 in a
    // string becomes the replacement character; the default handler would throw and the save would
    // fail.
    return ToObject(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<UserDataModel> ReadUserData(std::string_view text, std::string* error) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        if (error != nullptr) {
            *error = json.is_discarded() ? "the text is not JSON" : "the text is not a JSON object";
        }
        return std::nullopt;
    }
    UserDataModel record;
    FromValue(json, record);
    return record;
}

bool IsUserDataText(std::string_view text) {
    return ReadUserData(text).has_value();
}

}  // namespace vandor::keyfall
