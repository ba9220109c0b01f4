#pragma once

// The player's file, which must never be lost. A save replaces the file in one step and first
// keeps the file it replaces as "<name>.bak" when that file still reads as a record. A load
// takes the main file, or, when that is unreadable, the backup with a warning. An unreadable
// file that is present is copied aside to "<name>.unreadable" before anything can overwrite
// it, so a later save of a new player never destroys it. Other files that must survive the
// same way (the daily missions) go through it too.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/files/FilePassword.h"
#include "platform/FileSystem.h"

namespace vandor::keyfall {

class PlayerFile {
  public:
    // Whether a text is a usable record (for the player, ReadUserData succeeds).
    using Check = std::function<bool(std::string_view text)>;

    enum class Source {
        Missing,     // neither file is there: a new player
        Main,        // the main file
        Backup,      // the main file was unreadable or missing; the backup stood in
        Unreadable,  // a file is there but neither reads: a new player, with an error line
    };

    struct Loaded {
        Source source = Source::Missing;
        // The record's text for Main and Backup, else empty.
        std::string text;
    };

    // `name` is relative to the writable folder. The files are read and written through the
    // file store, with `password`. `what` names the file in the log lines.
    PlayerFile(platform::FileSystem& files, std::string name, utils::FilePassword password,
               Check isRecord, std::string what = "player file");

    Loaded Load();
    // False, logged, when the write failed; the old file then stays.
    bool Save(std::string_view text);

    const std::string& Name() const { return name_; }
    std::string BackupName() const { return name_ + ".bak"; }
    std::string SetAsideName() const { return name_ + ".unreadable"; }

  private:
    struct Contents {
        bool present = false;
        std::vector<std::uint8_t> bytes;
        // The decrypted text when it reads as a record.
        std::optional<std::string> record;
    };
    Contents Read(const std::string& name) const;
    // Copies the bytes to the first free set-aside name, unless an equal copy is there.
    void SetAside(const Contents& contents) const;

    platform::FileSystem& files_;
    std::string name_;
    std::string what_;
    utils::FilePassword password_;
    Check isRecord_;
};

}  // namespace vandor::keyfall
