/*
 * Turns the catalogue's CSV text into shared song objects sorted into lists by type. The header
 * line is mapped from column name to index, and each later line is read through that map by a
 * small reader that converts and checks its fields. A bad line costs only that song, while a bad
 * header fails the whole table. Results are gathered in local lists and handed to the caller's
 * store at the very end.
 */
#include "data/game/StoreTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/files/CSVReader.h"
#include "engine/core/Log.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "records/ReadDouble.h"

namespace vandor::keyfall {

namespace {

// Every column a song is read from; speedPerStar must be there but is not kept.
constexpr std::array<const char*, 13> kColumns = {
    "ID",    "name",          "author", "songURL",     "fileVersion",   "storeID",
    "price", "starsToUnlock", "maxBPM", "tickPerTile", "speedModifier", "speedPerStar",
    "type"};

// Strips spaces and tabs only. For " 12\t" the first kept index is 1 and the last is 2, giving a
// length of 2; a blank field returns early because npos is no valid start for substr.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A field as a log line shows it: a control character cannot start a line of its own.
std::string Printable(std::string text) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative, fall below
    // 0x20 and be replaced.
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return text;
}

template <typename Number>
std::optional<Number> ReadNumber(std::string_view text) {
    text = Trimmed(text);
    // std::from_chars does not accept a leading plus, so one is removed here and "+5" reads as 5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if constexpr (std::is_floating_point_v<Number>) {
        double value = 0.0;
        if (!ReadDouble(text.data(), text.data() + text.size(), value)) {
            return std::nullopt;
        }
        return static_cast<Number>(value);
    } else {
        Number value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole field must be used up: "12a" and "3.0" stop early and are refused for an
        // integer, as is a value too large for the type.
        if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return value;
    }
}

class TableReader {
  public:
    // Keeps references to the line and the column map, so a reader must not outlive the callback
    // that made it.
    explicit TableReader(int lineIndex, const std::vector<std::string>& fields,
                         const std::unordered_map<std::string, std::size_t>& columns)
        : lineIndex_(lineIndex), fields_(fields), columns_(columns) {}

    // Relies on checks made by ParseStoreData: the complete header means at() finds the name, and
    // the equal field count keeps the index inside the line.
    const std::string& Text(const char* column) const { return fields_[columns_.at(column)]; }
    int LineIndex() const { return lineIndex_; }

    // False, with a warning, when the field is not a whole number.
    template <typename Number>
    bool Read(const char* column, Number& out) {
        const std::optional<Number> value = ReadNumber<Number>(Text(column));
        if (!value) {
            engine::Log::Warning("Store data line {}: {} \"{}\" is not a number, line skipped",
                                 lineIndex_, column, Text(column));
            return false;
        }
        out = *value;
        return true;
    }

  private:
    int lineIndex_;
    const std::vector<std::string>& fields_;
    const std::unordered_map<std::string, std::size_t>& columns_;
};

std::optional<SongDataModel> ReadSong(TableReader& table) {
    SongDataModel song;
    int maxBPM = 0;
    int type = 0;
    // The chain stops at the first field that does not read, so a line with several bad numbers
    // gives one warning.
    const bool numbers =
        table.Read("ID", song.ID) && table.Read("fileVersion", song.version) &&
        table.Read("price", song.pricePrimary) && table.Read("starsToUnlock", song.starsToUnlock) &&
        table.Read("maxBPM", maxBPM) && table.Read("tickPerTile", song.tickPerTile) &&
        table.Read("speedModifier", song.speedModifier) && table.Read("type", type);
    if (!numbers) {
        return std::nullopt;
    }
    song.name = table.Text("name");
    song.author = table.Text("author");
    song.songURL = table.Text("songURL");
    song.storeID = table.Text("storeID");
    // The storeID names the song's files: from a downloaded table it must not reach out of
    // the writable folder.
    if (!SaveBinarySongDataSystem::IsUsableName(song.storeID)) {
        engine::Log::Warning(
            "Store data line {}: storeID \"{}\" cannot name the song's files, line skipped",
            table.LineIndex(), Printable(song.storeID));
        return std::nullopt;
    }
    // The tempo is read as a whole number and only then widened, so "120.5" skips the line.
    song.maxBPM = static_cast<float>(maxBPM);
    song.type = static_cast<SongItemType>(type);
    return song;
}

}  // namespace

bool ParseStoreData(std::string_view csv, StoreDataModel& storeData) {
    if (csv.empty()) {
        return false;
    }
    std::vector<SongRef> listAllSongs;
    std::vector<SongRef> listHotSongs;
    std::vector<SongRef> listNewSongs;
    std::vector<SongRef> allSongs;
    listAllSongs.reserve(100);
    listHotSongs.reserve(10);
    listNewSongs.reserve(10);
    std::unordered_map<std::string, std::size_t> columns;
    columns.reserve(10);
    std::size_t columnCount = 0;
    bool headerComplete = false;

    utils::CSVReader::LoadFromString(csv, [&](int lineIndex, const std::vector<std::string>& line) {
        if (lineIndex == 0) {
            columnCount = line.size();
            for (std::size_t i = 0; i < line.size(); ++i) {
                // If a column name appears twice, the later position wins.
                columns.insert_or_assign(line[i], i);
            }
            headerComplete = true;
            // The loop runs on after a miss, so one pass logs all the absent columns.
            for (const char* column : kColumns) {
                if (!columns.contains(column)) {
                    engine::Log::Warning("Store data has no column \"{}\"", column);
                    headerComplete = false;
                }
            }
            return;
        }
        if (!headerComplete) {
            return;
        }
        if (line.size() != columnCount) {
            engine::Log::Warning("WTFFFFFFFFFFFFFF");
            return;
        }
        TableReader table(lineIndex, line, columns);
        std::optional<SongDataModel> read = ReadSong(table);
        if (!read) {
            return;
        }
        // The same object goes into one typed list and into allSongs, so a change made through
        // either is seen in both.
        auto song = std::make_shared<SongDataModel>(std::move(*read));
        switch (song->type) {
            case SongItemType::New:
                listNewSongs.push_back(song);
                break;
            case SongItemType::Hot:
                listHotSongs.push_back(song);
                break;
            // Type numbers other than New and Hot land here, including values the enum does not
            // name.
            default:
                listAllSongs.push_back(song);
                break;
        }
        allSongs.push_back(std::move(song));
    });

    // The flag starts false, so a text that yields no header line fails here too.
    if (!headerComplete) {
        return false;
    }
    // A table with a header but no usable songs still succeeds and empties the lists;
    // RefreshStoreData then treats the catalogue as missing.
    storeData.listAllSongs = std::move(listAllSongs);
    storeData.listHotSongs = std::move(listHotSongs);
    storeData.listNewSongs = std::move(listNewSongs);
    storeData.allSongs = std::move(allSongs);
    return true;
}

}  // namespace vandor::keyfall
