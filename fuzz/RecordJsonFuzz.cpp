// Arbitrary bytes as a tile bundle, both as a cache file (bytes through FromAscii) and as a
// packaged text. The direct reader and the object form must refuse the same documents and
// read the same record from the others; a record read must write text that reads back to
// itself, also after the cache's ASCII step. Nothing may crash or throw.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "loading/SaveBinarySongDataSystem.h"
#include "records/RecordJson.h"

namespace {

using vandor::keyfall::FromJson;
using vandor::keyfall::ParseJson;
using vandor::keyfall::ReadRecord;
using vandor::keyfall::SaveBinarySongDataSystem;
using vandor::keyfall::SongTileData;
using vandor::keyfall::WriteRecord;

void Require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

std::optional<SongTileData> ReadThroughObjects(std::string_view text, std::string& error) {
    const auto json = ParseJson(text, &error);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    SongTileData bundle;
    FromJson(*json, bundle);
    return bundle;
}

void CheckAsciiStep(std::span<const std::uint8_t> bytes, const std::string& text) {
    Require(text.size() == bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        Require(bytes[i] < 0x80 ? text[i] == static_cast<char>(bytes[i]) : text[i] == '?');
    }
}

// What the game does with a record it has read: store it, and read the store back.
void CheckWrittenForm(const SongTileData& bundle, const std::string& written) {
    SongTileData throughObject;
    FromJson(vandor::keyfall::ToJson(bundle), throughObject);
    Require(WriteRecord(throughObject) == written);
    const auto again = ReadRecord<SongTileData>(written, nullptr);
    Require(again.has_value() && WriteRecord(*again) == written);

    const std::string stored = SaveBinarySongDataSystem::ToAscii(written);
    for (char c : stored) {
        Require(static_cast<unsigned char>(c) < 0x80);
    }
    const auto loaded = ReadRecord<SongTileData>(stored, nullptr);
    Require(loaded.has_value());
    Require(SaveBinarySongDataSystem::ToAscii(WriteRecord(*loaded)) == stored);
}

void CheckReaders(std::string_view text) {
    std::string directError;
    std::string objectError;
    const auto direct = ReadRecord<SongTileData>(text, &directError);
    const auto objects = ReadThroughObjects(text, objectError);
    Require(direct.has_value() == objects.has_value());
    if (!direct) {
        Require(!directError.empty());
        return;
    }
    Require(direct->songDataModel != nullptr && objects->songDataModel != nullptr);
    const std::string written = WriteRecord(*direct);
    Require(written == WriteRecord(*objects));
    CheckWrittenForm(*direct, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string ascii = SaveBinarySongDataSystem::FromAscii(bytes);
    CheckAsciiStep(bytes, ascii);
    CheckReaders(ascii);
    CheckReaders(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
