#include "loading/download/DownloadedAssetDatabase.h"

#include <charconv>

#include <spdlog/fmt/fmt.h>

namespace vandor::keyfall {

namespace {

// Digits of `text` from `from`, `count` long; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    const char* first = text.data() + from;
    const auto [end, error] = std::from_chars(first, first + count, value);
    return error == std::errc{} && end == first + count ? value : -1;
}

}  // namespace

std::string FormatUtc(std::chrono::sys_seconds time) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{time - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::optional<std::chrono::sys_seconds> ParseUtc(std::string_view text) {
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hours = Digits(text, 11, 2);
    const int minutes = Digits(text, 14, 2);
    const int seconds = Digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hours < 0 || hours > 23 || minutes < 0 ||
        minutes > 59 || seconds < 0 || seconds > 59) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days{date} + std::chrono::hours{hours} + std::chrono::minutes{minutes} +
           std::chrono::seconds{seconds};
}

DownloadedAssetIndex ToIndex(const DownloadedAssetDatabase& database) {
    DownloadedAssetIndex index;
    index.assets.reserve(database.assets.size());
    for (const auto& [url, item] : database.assets) {
        index.assets.push_back(
            {item.url, item.localPath, item.version, FormatUtc(item.dateCreated)});
    }
    return index;
}

DownloadedAssetDatabase FromIndex(const DownloadedAssetIndex& index) {
    DownloadedAssetDatabase database;
    for (const StoredAsset& stored : index.assets) {
        if (stored.url.empty()) {
            continue;
        }
        DownloadedAssetItem item{stored.url, stored.localPath, stored.version, {}};
        if (auto parsed = ParseUtc(stored.dateCreated)) {
            item.dateCreated = *parsed;
        }
        database.assets.insert_or_assign(stored.url, std::move(item));
    }
    return database;
}

}  // namespace vandor::keyfall
