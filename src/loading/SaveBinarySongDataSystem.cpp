#include "loading/SaveBinarySongDataSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "loading/SongLimits.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {

namespace {

constexpr std::string_view kExtension = ".bytes";
constexpr std::string_view kResourceFolder = "songs/";

bool IsBlank(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

// Characters no file name may hold on any of the platforms we ship to.
bool IsInvalidInPath(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F ||
           std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The text of one tile with its notes, about: enough that the buffer rarely grows.
constexpr std::size_t kReservePerTile = 640;

// Eight bytes a step and no early exit: a megabyte of cache text is checked on every save
// and load.
bool IsAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::uint64_t any = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        any |= word;
    }
    for (; at < text.size(); ++at) {
        any |= static_cast<unsigned char>(text[at]);
    }
    return (any & kHighBits) == 0;
}

// A packaged bundle whose tempo would make a run that cannot be played or never ends reads
// as nothing, its field named in `reason`. The device's own cache is read for its tiles alone
// and keeps no tempo; a value of the wrong type in it means it is no cache the game wrote.
std::optional<SongTileData> ParseBundle(std::string_view text, bool packaged, std::string& reason) {
    auto bundle = packaged ? ReadRecord<SongTileData>(text, &reason)
                           : ReadWholeRecord<SongTileData>(text, &reason);
    if (bundle && packaged) {
        reason = CheckBundleLimits(*bundle);
        if (!reason.empty()) {
            return std::nullopt;
        }
    }
    return bundle;
}

// Editors save JSON with a UTF-8 byte order mark; the ASCII step would make it "???".
std::span<const std::uint8_t> WithoutByteOrderMark(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return bytes.subspan(3);
    }
    return bytes;
}

}  // namespace

bool SaveBinarySongDataSystem::IsUsableName(std::string_view name) {
    if (name.empty() || IsBlank(name)) {
        return false;
    }
    if (std::any_of(name.begin(), name.end(), IsInvalidInPath)) {
        return false;
    }
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::string SaveBinarySongDataSystem::GetSavePath(const platform::FileSystem& files,
                                                  const std::string& name) {
    return files.PersistentDataPath() + files.DirectorySeparator() + name + std::string(kExtension);
}

bool SaveBinarySongDataSystem::IsTileDataExist(const platform::FileSystem& files,
                                               const std::string& name) {
    return IsUsableName(name) && files.Exists(GetSavePath(files, name));
}

bool SaveBinarySongDataSystem::SaveTileData(platform::FileSystem& files, const SongTileData& data,
                                            const std::string& name) {
    if (!IsUsableName(name)) {
        engine::Log::Warning("Tile cache not written: \"{}\" cannot name a cache file", name);
        return false;
    }
    const std::string path = GetSavePath(files, name);
    // One buffer of about the right size: growing a megabyte by doubling, and copying it
    // for the ASCII pass, cost more than writing the text itself.
    std::string text;
    text.reserve(kReservePerTile * (data.titledata.size() + 1));
    RecordTextWriter(text).WriteObject(data);
    if (!IsAscii(text)) {
        text = ToAscii(text);
    }
    // A cache: made again from the song when a power cut leaves it damaged, so not synced.
    const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!files.WriteCache(path, std::span(begin, text.size()))) {
        engine::Log::Error("Tile cache {} could not be written", path);
        return false;
    }
    return true;
}

std::optional<SongTileData> SaveBinarySongDataSystem::LoadTileData(
    const platform::FileSystem& files, const std::string& name) {
    if (!IsTileDataExist(files, name)) {
        if (!name.empty() && !IsUsableName(name)) {
            engine::Log::Warning("Tile cache not read: \"{}\" cannot name a cache file", name);
        }
        return std::nullopt;
    }
    const std::string path = GetSavePath(files, name);
    const auto bytes = files.ReadAll(path);
    if (!bytes) {
        engine::Log::Warning("Tile cache {} could not be read; the tiles will be made again", path);
        return std::nullopt;
    }
    std::string reason;
    // An ASCII file (every file this game wrote) is read where it lies.
    const auto body = WithoutByteOrderMark(*bytes);
    const std::string_view asRead(reinterpret_cast<const char*>(body.data()), body.size());
    auto bundle = IsAscii(asRead) ? ParseBundle(asRead, false, reason)
                                  : ParseBundle(FromAscii(body), false, reason);
    if (!bundle) {
        engine::Log::Warning(
            "Tile cache {} is not a tile bundle ({}); the tiles will be made again", path, reason);
    }
    return bundle;
}

std::optional<SongTileData> SaveBinarySongDataSystem::LoadTileDataFromResource(
    const platform::Resources& resources, const std::string& storeID) {
    const auto text = IsUsableName(storeID)
                          ? resources.LoadText(std::string(kResourceFolder) + storeID)
                          : std::nullopt;
    if (!text) {
        engine::Log::Info("NULLLL: " + storeID);
        return std::nullopt;
    }
    std::string reason;
    auto bundle = ParseBundle(*text, true, reason);
    if (!bundle) {
        engine::Log::Warning("Packaged tile bundle {}{} is not a tile bundle ({})", kResourceFolder,
                             storeID, reason);
    }
    return bundle;
}

bool SaveBinarySongDataSystem::DeleteTileData(platform::FileSystem& files,
                                              const std::string& name) {
    if (!IsUsableName(name)) {
        engine::Log::Warning("Tile cache not deleted: \"{}\" cannot name a cache file", name);
        return false;
    }
    const std::string path = GetSavePath(files, name);
    files.Delete(path);
    return !files.Exists(path);
}

std::string SaveBinarySongDataSystem::ToAscii(std::string_view utf8) {
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    std::string ascii;
    ascii.reserve(utf8.size());
    auto at = utf8.begin();
    while (at != utf8.end()) {
        const auto run = std::find_if_not(at, utf8.end(), isAscii);
        ascii.append(at, run);
        if (run == utf8.end()) {
            break;
        }
        // One '?' per character: a lead byte and its continuation bytes.
        at = run + 1;
        if (static_cast<unsigned char>(*run) >= 0xC0) {
            at = std::find_if_not(at, utf8.end(), [](char c) {
                return IsContinuationByte(static_cast<unsigned char>(c));
            });
        }
        ascii.push_back('?');
    }
    return ascii;
}

std::string SaveBinarySongDataSystem::FromAscii(std::span<const std::uint8_t> bytes) {
    std::string text(bytes.size(), '?');
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [](std::uint8_t byte) { return byte < 0x80 ? static_cast<char>(byte) : '?'; });
    return text;
}

}  // namespace vandor::keyfall
