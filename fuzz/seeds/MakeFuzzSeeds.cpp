// Writes the fuzz targets' seed corpora, one folder per target under the folder given:
// small valid files of each kind, made the way the game and its tools make them, so the
// fuzzers start from inputs that reach deep into each reader.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/DataJson.h"
#include "data/files/Base64.h"
#include "data/files/EncryptionHelper.h"
#include "data/files/FileStoreSettings.h"
#include "data/player/UserDataJson.h"
#include "loading/MidiFile.h"
#include "loading/MidiWriter.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "loading/download/DownloadedAssetDatabase.h"
#include "records/RecordJson.h"
#include "simulation/BundleFromMidi.h"

namespace {

namespace fs = std::filesystem;
using namespace vandor::keyfall;
using Bytes = std::vector<std::uint8_t>;

// Fills one folder per fuzz target with files laid out as that target reads its input. Each writer
// function opens a Corpus, which creates the target's folder, and adds named files to it; adding a
// name again replaces the earlier file. The same few songs serve five targets: raw, behind a
// tick-per-tile prefix, as cut track bodies and as converted records. These layouts mirror the
// targets' own parsing, so a change to how a target reads its bytes needs the same change here.
// The writers called by main pass nothing to each other.
class Corpus {
  public:
    Corpus(const fs::path& root, std::string_view target) : folder_(root / target) {
        fs::create_directories(folder_);
    }
    void Add(std::string_view name, std::string_view text) {
        // Binary mode keeps every byte as given; text mode on Windows would turn each line feed
        // into two bytes and spoil MIDI data.
        std::ofstream(folder_ / name, std::ios::binary).write(text.data(), std::ssize(text));
    }
    void Add(std::string_view name, const Bytes& bytes) {
        Add(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

  private:
    fs::path folder_;
};

// Two tracks as a song has them: the accompaniment and the notes that become tiles.
std::vector<MidiTrackSpec> SongTracks(int notes, std::uint32_t step, bool withMeta) {
    MidiTrackSpec playback;
    MidiTrackSpec tiles;
    if (withMeta) {
        playback.tempoMpqn = 500000;
        playback.timeSignature = std::pair{4, 2};
    }
    for (int i = 0; i < notes; ++i) {
        const auto tick = static_cast<std::uint32_t>(i) * step;
        tiles.notes.push_back({tick, step - step / 4, 60 + i % 12, 90});
        playback.notes.push_back({tick, step / 2, 48 + i % 7, 70, 1});
        if (i % 3 == 0) {
            tiles.notes.push_back({tick, step * 2, 67, 80});
        }
    }
    // The order matters: the accompaniment becomes track 0 and the tile notes track 1.
    return {playback, tiles};
}

// A file written event by event, with running status and a sysex, as other tools write them.
Bytes HandWrittenFile() {
    MidiTrackWriter playback(true);
    playback.Tempo(0, 600000).TimeSignature(0, 3, 2);
    const std::uint8_t sysex[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
    playback.SysEx(0, sysex);
    playback.NoteOn(0, 0, 48, 80).NoteOn(0, 0, 52, 80).NoteOff(240, 0, 48).NoteOff(0, 0, 52);
    playback.EndOfTrack();
    MidiTrackWriter tiles(true);
    for (int i = 0; i < 8; ++i) {
        // In MIDI a note-on with velocity 0 ends the note. Both events thus share one status byte,
        // which lets running status leave it out, and the zero delta between them gives a note of
        // no length.
        tiles.NoteOn(i == 0 ? 0 : 60, 0, 60 + i, 100).NoteOn(0, 0, 60 + i, 0);
    }
    tiles.EndOfTrack();
    // The 2 is the track count and must match the number of chunks appended below.
    Bytes file = MidiHeaderChunk(1, 2, 240);
    const Bytes first = playback.Chunk();
    const Bytes second = tiles.Chunk();
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), second.begin(), second.end());
    return file;
}

// The names are reused as seed names within each song corpus, so they must differ from one
// another.
std::vector<std::pair<std::string, Bytes>> SongFiles() {
    return {{"song-short.mid", WriteMidiFile(SongTracks(3, 480, true), 480)},
            {"song-bare.mid", WriteMidiFile(SongTracks(4, 120, false), 96)},
            {"song-hand.mid", HandWrittenFile()}};
}

// High byte first, as SongFileFuzz puts the two bytes together: 240 becomes 0x00 0xF0. Only values
// from 0 to 65535 survive the two casts.
Bytes WithTickPerTile(int tickPerTile, const Bytes& file) {
    Bytes out{static_cast<std::uint8_t>(tickPerTile >> 8), static_cast<std::uint8_t>(tickPerTile)};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// A track body as TrackPiecesFuzz reads it: three cuts spread over it, then the body.
Bytes CutAtQuarters(std::span<const std::uint8_t> body) {
    // Braces make this one byte of value 3, the count of cuts; parentheses would make three zero
    // bytes.
    Bytes out{3};
    for (std::size_t quarter = 1; quarter <= 3; ++quarter) {
        // A body of 200 bytes gives offsets 50, 100 and 150. The target maps each to 1 + at %
        // (size - 1), so it cuts at 51, 101 and 151. Two bytes hold an offset of at most 65535.
        const std::size_t at = body.size() * quarter / 4;
        out.push_back(static_cast<std::uint8_t>(at >> 8));
        out.push_back(static_cast<std::uint8_t>(at));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void WriteSongCorpora(const fs::path& root) {
    Corpus midi(root, "MidiParserFuzz");
    Corpus song(root, "SongFileFuzz");
    Corpus bundles(root, "RecordJsonFuzz");
    Corpus imports(root, "MidiImporterFuzz");
    Corpus pieces(root, "TrackPiecesFuzz");
    for (const auto& [name, file] : SongFiles()) {
        midi.Add(name, file);
        const MidiFile reader(file);
        for (std::size_t t = 0; t < reader.TrackCount(); ++t) {
            pieces.Add(name + "-track" + std::to_string(t), CutAtQuarters(reader.TrackBytes(t)));
        }
        imports.Add(name, file);
        song.Add(name, WithTickPerTile(240, file));
        SongFileSettings settings;
        settings.tickPerTile = 240;
        settings.storeID = "seed";
        // Nothing here catches the BundleError of a refused song, so a seed song that no longer
        // converts ends the program.
        const auto converted = simulation::ConvertSongFile(file, settings);
        // ToAscii leaves only bytes below 0x80, so both ways RecordJsonFuzz reads its input,
        // through FromAscii and as plain text, see the same document.
        bundles.Add(name + ".bytes",
                    SaveBinarySongDataSystem::ToAscii(WriteRecord(converted.bundle)));
    }
}

// A record with its lists filled, so the written JSON has nested entries as well as plain values.
// It is used twice: as plain text for PlayerRecordFuzz and encrypted for ProtectedFileFuzz.
UserDataModel Player() {
    UserDataModel user;
    user.life = 5;
    user.diamond = 120;
    user.listHighscore = {{1200, 3, 1, "sample_ode"}};
    user.listBoughtSongs = {"sample_ode", "song_2"};
    user.timeStartCountdown = 1766500000.5;
    user.dataVersion = 4;
    user.userPlayedSongs = {{"sample_ode", 1, 0}};
    user.userFavoriteSongs = {1};
    user.unlockedSkinGames = {0, 1};
    return user;
}

void WriteRecordCorpora(const fs::path& root) {
    Corpus player(root, "PlayerRecordFuzz");
    player.Add("player.json", WriteRecord(Player()));
    player.Add("new-player.json", WriteRecord(UserDataModel{}));

    Corpus config(root, "ConfigFuzz");
    GameConfigModel configuration;
    configuration.configVersion = 3;
    configuration.indexNativeAds = {3, 10};
    configuration.lives_exchange_values = {1, 5};
    configuration.lives_exchange_prices = {10, 40};
    configuration.storeDataURL = "https://example.com/store.csv";
    config.Add("config.json", WriteRecord(configuration));

    Corpus index(root, "DownloadIndexFuzz");
    DownloadedAssetDatabase database;
    const auto day = std::chrono::sys_seconds{std::chrono::seconds{1766500000}};
    // The map key repeats the item's own URL; DownloadIndexFuzz requires the two to be equal for
    // each entry.
    database.assets["https://example.com/a.mid"] = {"https://example.com/a.mid", "/data/a.mid", 2,
                                                    day};
    database.assets["https://example.com/b.mid"] = {"https://example.com/b.mid", "/data/b.mid", 1,
                                                    day};
    index.Add("index.json", WriteRecord(ToIndex(database)));
    index.Add("empty.json", WriteRecord(DownloadedAssetIndex{}));

    Corpus protectedFiles(root, "ProtectedFileFuzz");
    const vandor::utils::FileStoreSettings settings;
    // Password and salt must be the ones ProtectedFileFuzz derives its key from. With another key
    // the seeds would not decrypt there, and the target would return before its encryption round
    // trip.
    const auto key = vandor::utils::EncryptionHelper::DeriveKey("fuzz-password", settings.salt);
    const auto cipher = vandor::utils::EncryptionHelper::Encrypt(WriteRecord(Player()), *key);
    protectedFiles.Add("player.dat", vandor::utils::Base64::Encode(*cipher));
    GameDataModel state;
    state.numStart = 12;
    state.lastPlaySongID = "sample_ode";
    // The target compares decrypted text without parsing it, so any record type will do; this one
    // adds a content of a different size.
    const auto small = vandor::utils::EncryptionHelper::Encrypt(WriteRecord(state), *key);
    protectedFiles.Add("game-state.dat", vandor::utils::Base64::Encode(*small));
}

void WriteCatalogueCorpus(const fs::path& root, const fs::path& packaged) {
    Corpus table(root, "StoreTableFuzz");
    std::ifstream in(packaged, std::ios::binary);
    // Reads the whole file unchanged, line endings included. A file that can't be opened gives an
    // empty string, and so an empty seed.
    const std::string shipped{std::istreambuf_iterator<char>(in), {}};
    table.Add("store.csv", shipped);
    // Covers the CSV cases by hand: a comma inside quotes, doubled quotes that stand for one,
    // empty fields, a different type in each row, and a last line ending in CR LF where the others
    // end in LF.
    table.Add("store-groups.csv",
              "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
              "speedModifier,speedPerStar,type\n"
              "1,Ode,\"Beethoven, L.\",,1,sample_ode,0,0,170,480,1.0,,0\n"
              "2,\"Two \"\"quoted\"\"\",A,https://example.com/2.mid,3,song_2,40,2,150,240,1.2,,1\n"
              "3,Three,B,https://example.com/3.mid,1,song_3,60,5,180,480,0.9,,2\r\n");
}

// Our own song sources, the short ones only: a seed of a few hundred bytes keeps the
// notation reader's runs fast.
void WriteNotationCorpus(const fs::path& root, const fs::path& sources) {
    constexpr std::uintmax_t kLargestSeed = 1024;
    Corpus notation(root, "SongNotationFuzz");
    std::error_code error;
    // With the error code passed, a missing folder gives an empty range instead of an exception,
    // and the corpus folder stays without new seeds.
    for (const auto& entry : fs::directory_iterator(sources, error)) {
        // On failure file_size returns the largest uintmax_t value, which is over the limit, so
        // such an entry is skipped. A file of exactly 1024 bytes is still taken.
        if (entry.path().extension() == ".song" && entry.file_size(error) <= kLargestSeed) {
            std::ifstream in(entry.path(), std::ios::binary);
            notation.Add(entry.path().filename().string(),
                         std::string{std::istreambuf_iterator<char>(in), {}});
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_fuzz_seeds <corpus folder> <packaged store.csv>\n";
        return 2;
    }
    const fs::path root = argv[1];
    WriteSongCorpora(root);
    WriteRecordCorpora(root);
    const fs::path store = argv[2];
    WriteCatalogueCorpus(root, store);
    // The song sources are found relative to the table: for data/store.csv they are read from
    // data/songs/src.
    WriteNotationCorpus(root, store.parent_path() / "songs" / "src");
    return 0;
}
