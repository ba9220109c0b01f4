/*
 * Reads a song written as lines of text into a SongNotation, or throws NotationError naming the
 * file and, where one is to blame, the line. Reader strips and trims each line, then takes it as a
 * section heading, a play line, a voice line or a header. Headers fill the song directly; the
 * first music line fixes the tile's ticks, and note lengths are counted from them. Voice lines
 * gather events in the open section, which is checked when it closes. Once the text ends, the
 * sections are laid end to end in play order and their notes copied into the two tracks.
 */
#include "authoring/SongNotationReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace vandor::keyfall::authoring {

namespace {

constexpr int kMaxTileChord = 3;  // the board shows at most a big tile
// The longest a section may last, in ticks: far more than any song, well inside a MIDI
// file's reach.
constexpr std::uint32_t kMaxTicks = 1u << 27;

// The two flags decide which tracks receive a voice's notes; velocity is what the voice starts
// each section with, until a !N word changes it.
struct VoiceKind {
    std::string_view name;
    bool sounds;   // in track 0
    bool isTiles;  // in track 1
    int velocity;
};

// The tune is the one voice that lands in both tracks. Voice keeps a pointer into this table and
// VoiceOf compares addresses, so the entries must stay in one place for the whole read.
constexpr VoiceKind kVoices[] = {
    {"tune", true, true, 96},  {"tiles", false, true, 100},  {"melody", true, false, 96},
    {"bass", true, false, 76}, {"harmony", true, false, 64}, {"inner", true, false, 60},
};

const VoiceKind* FindVoice(std::string_view name) {
    for (const VoiceKind& voice : kVoices) {
        if (voice.name == name) {
            return &voice;
        }
    }
    return nullptr;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The line without its comment: a "#" at the start or after a space (C#4 keeps its sharp).
std::string_view StripComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') {
            ++end;
        }
        if (end > i) {
            words.push_back(text.substr(i, end - i));
        }
        i = end;
    }
    return words;
}

// Takes the whole text or nothing: from_chars stops at the first character it cannot use, so "12x"
// is refused, as are empty text and a number too big for long long. A minus sign gets through, so
// callers check the range.
std::optional<long long> WholeNumber(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

struct Event {
    std::uint32_t tick = 0;  // from the start of its section
    std::uint32_t length = 0;
    std::vector<int> keys;  // empty for a rest
    int velocity = 0;
};

// One voice within one section. length is the sum of its events so far, and so also the tick where
// the next one starts; lastLine is where an error about its total length points.
struct Voice {
    const VoiceKind* kind = nullptr;
    std::vector<Event> events;
    std::uint32_t length = 0;
    int velocity = 0;
    int lastLine = 0;
};

struct Section {
    std::string name;
    int line = 0;
    std::vector<Voice> voices;  // in order of first appearance
};

// Holds the state of one read. It keeps a view of the text and a reference to the file name, so
// both must outlive it, and Read moves the song out, so a Reader serves one call.
class Reader {
  public:
    Reader(std::string_view text, const std::string& fileName) : text_(text), file_(fileName) {}

    SongNotation Read() {
        std::size_t start = 0;
        while (start <= text_.size()) {
            // With no further newline find returns npos, which min turns into the text's end;
            // start then moves one past it and the loop stops.
            const std::size_t end = std::min(text_.find('\n', start), text_.size());
            ++line_;
            ReadLine(Trim(StripComment(text_.substr(start, end - start))));
            start = end + 1;
        }
        CloseSection();
        return Assemble();
    }

  private:
    // Must throw and not return: callers use an optional right after the check that calls this,
    // with no return of their own.
    [[noreturn]] void Fail(int line, const std::string& message) const {
        if (line == 0) {  // the song as a whole
            throw NotationError(fmt::format("{}: {}", file_, message));
        }
        throw NotationError(fmt::format("{}:{}: {}", file_, line, message));
    }
    [[noreturn]] void Fail(const std::string& message) const { Fail(line_, message); }

    void ReadLine(std::string_view line) {
        if (line.empty()) {
            return;
        }
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) {
                Fail("a section is written [name]");
            }
            StartSection(std::string(Trim(line.substr(1, line.size() - 2))));
            return;
        }
        // Split at the first colon, so a title may hold colons itself.
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            Fail(fmt::format("expected \"name: value\", got \"{}\"", line));
        }
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (key == "play") {
            ReadPlay(value);
        } else if (const VoiceKind* voice = FindVoice(key)) {
            ReadVoice(*voice, value);
        } else {
            ReadHeader(key, value);
        }
    }

    void ReadHeader(std::string_view key, std::string_view value) {
        // Headers stop at the first music line because the ticks already worked out rest on tile
        // and division; changing either later would leave earlier notes on another scale.
        if (musicStarted_) {
            Fail(
                fmt::format("\"{}\" is not a voice (tune, tiles, melody, bass, harmony, inner), "
                            "and header lines come before the music",
                            key));
        }
        if (key == "title") {
            song_.title = value;
        } else if (key == "author") {
            song_.author = value;
        } else if (key == "tempo") {
            const auto tempo = WholeNumber(value);
            if (!tempo || *tempo < 10 || *tempo > 400) {
                Fail("tempo is quarter notes a minute, a whole number from 10 to 400");
            }
            song_.tempo = static_cast<double>(*tempo);
        } else if (key == "time") {
            const auto [numerator, denominator] = Fraction(value, "time");
            // The single-bit test allows 1, 2, 4, 8, 16 and 32. SongNotationToMidi writes the
            // denominator as its power of two (8 becomes 3), which has no form for 6.
            if (numerator < 1 || numerator > 32 || !std::has_single_bit(denominator) ||
                denominator > 32) {
                Fail("time is a signature such as 3/4 or 6/8");
            }
            song_.timeNumerator = static_cast<int>(numerator);
            song_.timeDenominator = static_cast<int>(denominator);
        } else if (key == "tile") {
            // Kept as a fraction, since a division line may still follow; StartMusic turns it into
            // ticks.
            tile_ = Fraction(value, "tile");
            tileLine_ = line_;
        } else if (key == "division") {
            const auto division = WholeNumber(value);
            if (!division || *division < 24 || *division > 9600) {
                Fail("division is ticks per quarter note, from 24 to 9600");
            }
            song_.division = static_cast<int>(*division);
        } else {
            Fail(fmt::format("unknown header \"{}\"", key));
        }
    }

    // Both parts must be 1 to 1024, which rules out dividing by zero and keeps later products
    // small. Without a slash the denominator stays empty and the same check refuses the value. It
    // is returned unsigned because has_single_bit takes only unsigned types.
    std::pair<long long, unsigned long long> Fraction(std::string_view value,
                                                      std::string_view what) {
        const auto slash = value.find('/');
        const auto numerator = WholeNumber(Trim(value.substr(0, slash)));
        const auto denominator = slash == std::string_view::npos
                                     ? std::optional<long long>()
                                     : WholeNumber(Trim(value.substr(slash + 1)));
        if (!numerator || !denominator || *numerator < 1 || *denominator < 1 || *numerator > 1024 ||
            *denominator > 1024) {
            Fail(fmt::format("{} is a fraction such as 1/8, got \"{}\"", what, value));
        }
        return {*numerator, static_cast<unsigned long long>(*denominator)};
    }

    // The tile's ticks, fixed at the first music line.
    void StartMusic() {
        if (musicStarted_) {
            return;
        }
        musicStarted_ = true;
        if (!tile_) {
            Fail("the header needs \"tile:\" (the tile's length, such as 1/8) before the music");
        }
        // At division 480 a whole note is 1920 ticks, so a tile of 1/8 is 1920 * 1 / 8 = 240,
        // while 1/7 leaves a remainder and is refused. These errors point to the tile line, not to
        // the music line being read.
        const long long wholeNote = 4LL * song_.division;
        if ((wholeNote * tile_->first) % static_cast<long long>(tile_->second) != 0) {
            Fail(tileLine_, "the tile is not a whole number of ticks at this division");
        }
        const long long ticks = wholeNote * tile_->first / static_cast<long long>(tile_->second);
        if (ticks < 1 || ticks > wholeNote * 4) {
            Fail(tileLine_, "a tile lasts from one tick to four whole notes");
        }
        song_.tickPerTile = static_cast<int>(ticks);
    }

    void StartSection(std::string name) {
        StartMusic();
        // The open section is closed first, so that the search below also finds a repeat of the
        // one just ended.
        CloseSection();
        for (const Section& section : sections_) {
            if (section.name == name) {
                Fail(fmt::format("section [{}] is written twice (line {})", name, section.line));
            }
        }
        current_ = Section{std::move(name), line_, {}};
    }

    // Finds the kind's voice in the open section or adds it; music with no section open starts one
    // called main. The reference points into a vector, so it holds only until another voice is
    // added.
    Voice& VoiceOf(const VoiceKind& kind) {
        if (!current_) {
            current_ = Section{"main", line_, {}};
        }
        for (Voice& voice : current_->voices) {
            if (voice.kind == &kind) {
                return voice;
            }
        }
        current_->voices.push_back(Voice{&kind, {}, 0, kind.velocity, line_});
        return current_->voices.back();
    }

    void ReadVoice(const VoiceKind& kind, std::string_view value) {
        StartMusic();
        Voice& voice = VoiceOf(kind);
        voice.lastLine = line_;
        for (const std::string_view word : Words(value)) {
            if (word == "|") {
                continue;
            }
            if (word.front() == '!') {
                const auto velocity = WholeNumber(word.substr(1));
                if (!velocity || *velocity < 1 || *velocity > 127) {
                    Fail(fmt::format("\"{}\": a velocity is !1 to !127", word));
                }
                voice.velocity = static_cast<int>(*velocity);
                continue;
            }
            Event event = ReadNote(word, kind);
            event.tick = voice.length;
            event.velocity = voice.velocity;
            // Subtracting from the limit avoids a sum that could wrap; voice.length never passes
            // kMaxTicks, so the difference stays at zero or above.
            if (event.length > kMaxTicks - voice.length) {
                Fail("the section is too long");
            }
            voice.length += event.length;
            voice.events.push_back(std::move(event));
        }
    }

    // Splits a word at its first * or /: "C4+E4*2" gives the pitches C4 and E4 and a length of two
    // tiles. A rest keeps an empty key list but still takes up time.
    Event ReadNote(std::string_view word, const VoiceKind& kind) {
        const auto lengthAt = word.find_first_of("*/");
        const std::string_view pitches = word.substr(0, lengthAt);
        Event event;
        event.length = Length(
            word, lengthAt == std::string_view::npos ? std::string_view{} : word.substr(lengthAt));
        if (pitches != "r") {
            std::size_t start = 0;
            // A doubled or trailing + yields an empty piece, which Pitch refuses; the <= lets the
            // piece after a trailing + be seen.
            while (start <= pitches.size()) {
                const std::size_t end = std::min(pitches.find('+', start), pitches.size());
                event.keys.push_back(Pitch(word, pitches.substr(start, end - start)));
                start = end + 1;
            }
        }
        if (kind.isTiles) {
            // Rests are held to this too, so that notes of a tile voice start a whole number of
            // tiles from their section's start.
            if (event.length % static_cast<std::uint32_t>(song_.tickPerTile) != 0) {
                Fail(fmt::format("\"{}\": a tile note lasts a whole number of tiles", word));
            }
            if (event.keys.size() > static_cast<std::size_t>(kMaxTileChord)) {
                Fail(fmt::format("\"{}\": a tile chord has at most {} keys", word, kMaxTileChord));
            }
        }
        return event;
    }

    // "*N", "/D" or "*N/D" after the pitches, in tiles; no suffix is one tile.
    std::uint32_t Length(std::string_view word, std::string_view suffix) {
        // With a tile of 240 ticks, "*3/2" gives 3 * 240 / 2 = 360. The division comes last, so
        // "/2*3" means the same.
        long long numerator = 1;
        long long denominator = 1;
        while (!suffix.empty()) {
            const char op = suffix.front();
            const auto next = suffix.find_first_of("*/", 1);
            const auto number = WholeNumber(suffix.substr(
                1, next == std::string_view::npos ? std::string_view::npos : next - 1));
            if (!number || *number < 1 || *number > 1024) {
                Fail(fmt::format("\"{}\": a length is written *N or /D with N, D from 1 to 1024",
                                 word));
            }
            (op == '*' ? numerator : denominator) *= *number;
            // Checked after each factor, so a long chain is stopped before the product can
            // overflow: at most 1 << 27 times 1024 still fits a long long.
            if (numerator > kMaxTicks || denominator > kMaxTicks) {
                Fail(fmt::format("\"{}\" is too long", word));
            }
            suffix = next == std::string_view::npos ? std::string_view{} : suffix.substr(next);
        }
        const long long ticks = numerator * song_.tickPerTile;
        if (ticks / denominator > kMaxTicks) {
            Fail(fmt::format("\"{}\" is too long", word));
        }
        // A remainder is refused, not rounded, which also catches lengths under one tick; a
        // returned length is therefore at least 1.
        if (ticks % denominator != 0) {
            Fail(fmt::format("\"{}\" is not a whole number of ticks (tile {} ticks)", word,
                             song_.tickPerTile));
        }
        return static_cast<std::uint32_t>(ticks / denominator);
    }

    int Pitch(std::string_view word, std::string_view pitch) {
        static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        if (pitch.empty()) {
            Fail(fmt::format("\"{}\": a chord joins pitches such as C4+E4", word));
        }
        const char letter = static_cast<char>(pitch.front() & ~0x20);
        if (letter < 'A' || letter > 'G') {
            Fail(fmt::format("\"{}\": \"{}\" is not a pitch (C4, F#3, Bb2, r for a rest)", word,
                             pitch));
        }
        int key = kSemitones[letter - 'A'];
        std::size_t i = 1;
        // Starts after the letter, so in Bb2 the B is the note and the b a flat: 11 - 1 = 10.
        // Several signs add up.
        for (; i < pitch.size() && (pitch[i] == '#' || pitch[i] == 'b'); ++i) {
            key += pitch[i] == '#' ? 1 : -1;
        }
        const auto octave = WholeNumber(pitch.substr(i));
        if (!octave) {
            Fail(fmt::format("\"{}\": \"{}\" needs its octave (C4 is middle C)", word, pitch));
        }
        // An octave of many digits is off the piano; the arithmetic below would overflow.
        constexpr long long kFarOctave = 1'000'000'000;
        // C4 is 12 * (4 + 1) + 0 = 60 and F#3 is 12 * (3 + 1) + 6 = 54. A far octave becomes 0,
        // which the piano range then refuses.
        const long long number =
            *octave > kFarOctave || *octave < -kFarOctave ? 0 : 12 * (*octave + 1) + key;
        if (number < 21 || number > 108) {
            Fail(fmt::format("\"{}\": {} is outside the piano (A0 to C8)", word, pitch));
        }
        return static_cast<int>(number);
    }

    void ReadPlay(std::string_view value) {
        StartMusic();
        // Ends the section above the play line. The names are looked up only in Assemble, so play
        // may come before the sections it names.
        CloseSection();
        if (playLine_ != 0) {
            Fail(fmt::format("a second \"play:\" line (the first is line {})", playLine_));
        }
        playLine_ = line_;
        for (const std::string_view name : Words(value)) {
            play_.emplace_back(name);
        }
        if (play_.empty()) {
            Fail("\"play:\" names the sections in the order they play");
        }
    }

    // Checks the open section and moves it to sections_; does nothing when none is open. Its
    // voices must be equally long, since Assemble moves on by the length of the first.
    void CloseSection() {
        if (!current_) {
            return;
        }
        Section& section = *current_;
        if (section.voices.empty()) {
            Fail(section.line, fmt::format("section [{}] has no music", section.name));
        }
        const Voice& first = section.voices.front();
        for (const Voice& voice : section.voices) {
            if (voice.length != first.length) {
                Fail(voice.lastLine,
                     fmt::format("in [{}], {} lasts {} tiles but {} lasts {}", section.name,
                                 voice.kind->name, Tiles(voice.length), first.kind->name,
                                 Tiles(first.length)));
            }
        }
        sections_.push_back(std::move(section));
        current_.reset();
    }

    std::string Tiles(std::uint32_t ticks) const {
        return fmt::format("{:g}", static_cast<double>(ticks) / song_.tickPerTile);
    }

    SongNotation Assemble() {
        if (sections_.empty()) {
            Fail(0, "the song has no music");
        }
        // The pointers hold because sections_ no longer changes. A section named twice in play is
        // placed twice; with no play line, the written order is used.
        std::vector<const Section*> order;
        if (play_.empty()) {
            for (const Section& section : sections_) {
                order.push_back(&section);
            }
        }
        for (const std::string& name : play_) {
            const auto found = std::find_if(sections_.begin(), sections_.end(),
                                            [&](const Section& s) { return s.name == name; });
            if (found == sections_.end()) {
                Fail(playLine_, fmt::format("\"play:\" names [{}], which is not written", name));
            }
            order.push_back(&*found);
        }
        std::uint64_t offset = 0;
        for (const Section* section : order) {
            for (const Voice& voice : section->voices) {
                Place(*voice.kind, voice.events, offset);
            }
            offset += section->voices.front().length;
            // Tested after each section, so offset is at most kMaxTicks whenever Place runs; an
            // event's tick adds at most as much again, which fits the 32 bits Place casts to.
            // Without a play line playLine_ is 0, and the message names no line.
            if (offset > kMaxTicks) {
                Fail(playLine_, "the song is too long");
            }
        }
        if (song_.tiles.empty()) {
            Fail(0, "the song has no tile notes (a tune or tiles voice)");
        }
        return std::move(song_);
    }

    // Copies each key of each event, moved on by offset, into the tracks the kind asks for; a rest
    // has no keys and adds nothing. Notes arrive voice by voice, not sorted by tick.
    void Place(const VoiceKind& kind, const std::vector<Event>& events, std::uint64_t offset) {
        for (const Event& event : events) {
            for (const int key : event.keys) {
                const MidiNoteEvent note{static_cast<std::uint32_t>(offset + event.tick),
                                         event.length, key, event.velocity};
                if (kind.sounds) {
                    song_.arrangement.push_back(note);
                }
                if (kind.isTiles) {
                    song_.tiles.push_back(note);
                }
            }
        }
    }

    std::string_view text_;
    const std::string& file_;
    int line_ = 0;
    SongNotation song_;
    std::optional<std::pair<long long, unsigned long long>> tile_;
    int tileLine_ = 0;
    bool musicStarted_ = false;
    std::optional<Section> current_;
    std::vector<Section> sections_;
    std::vector<std::string> play_;
    // 0 until a play line is read, which Fail takes to mean the song as a whole.
    int playLine_ = 0;
};

}  // namespace

SongNotation ReadSongNotation(std::string_view text, const std::string& fileName) {
    return Reader(text, fileName).Read();
}

}  // namespace vandor::keyfall::authoring
