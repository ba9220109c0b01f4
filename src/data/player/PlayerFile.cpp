/*
 * Works from what Read finds under a name: no file, a file that is no record, or a file with a
 * usable record. Load tries the main name and then the backup, and its Source tells the caller
 * which case it met. Save reads the current main file first, because that decides whether it
 * becomes the backup or is set aside before the new text replaces it.
 */
#include "data/player/PlayerFile.h"

#include <utility>

#include "data/files/FileUtilities.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {

using engine::Log;
using utils::FileUtilities;

namespace {

// Limits the names tried: the plain set-aside name, then ".1" up to ".49".
constexpr int kMaxSetAsideCopies = 50;

}  // namespace

PlayerFile::PlayerFile(platform::FileSystem& files, std::string name, utils::FilePassword password,
                       Check isRecord, std::string what)
    : files_(files),
      name_(std::move(name)),
      what_(std::move(what)),
      password_(std::move(password)),
      isRecord_(std::move(isRecord)) {}

PlayerFile::Contents PlayerFile::Read(const std::string& name) const {
    Contents contents;
    std::optional<std::vector<std::uint8_t>> bytes = FileUtilities::LoadFile(files_, name, false);
    if (!bytes) {
        return contents;
    }
    contents.present = true;
    // The raw bytes are kept beside the decrypted text, since a file that cannot be decrypted can
    // still be copied exactly as it was.
    contents.bytes = std::move(*bytes);
    std::optional<std::string> text =
        FileUtilities::LoadFileWithPassword(files_, name, password_, false);
    // Text that decrypts but fails the check counts as unreadable, just like a file that does not
    // decrypt.
    if (text && isRecord_(*text)) {
        contents.record = std::move(text);
    }
    return contents;
}

PlayerFile::Loaded PlayerFile::Load() {
    Contents main = Read(name_);
    if (main.record) {
        return {Source::Main, std::move(*main.record)};
    }
    if (main.present) {
        Log::Warning("The {} {} is unreadable; a copy is kept as {}", what_, name_, SetAsideName());
        SetAside(main);
    }
    Contents backup = Read(BackupName());
    if (backup.record) {
        Log::Warning("The {} {} is {}; the backup {} was restored", what_, name_,
                     main.present ? "unreadable" : "missing", BackupName());
        return {Source::Backup, std::move(*backup.record)};
    }
    if (backup.present) {
        Log::Warning("The {}'s backup {} is unreadable too", what_, BackupName());
        SetAside(backup);
    }
    // Missing needs both files to be absent. A damaged main file with no backup is Unreadable, so
    // the caller can tell a loss from a first start.
    if (!main.present && !backup.present) {
        return {Source::Missing, {}};
    }
    return {Source::Unreadable, {}};
}

bool PlayerFile::Save(std::string_view text) {
    Contents previous = Read(name_);
    // The backup is encrypted anew from the checked text. If writing it fails, the save still goes
    // on.
    if (previous.record) {
        // Only a file that still reads becomes the backup, so a damaged main file never
        // replaces a good backup.
        if (!FileUtilities::SaveFileWithPassword(files_, *previous.record, BackupName(), password_,
                                                 false)) {
            Log::Warning("The {}'s backup {} could not be written", what_, BackupName());
        }
    } else if (previous.present) {
        // Load may have copied this same file already; SetAside then finds the equal copy and adds
        // no second one.
        SetAside(previous);
    }
    if (!FileUtilities::SaveFileWithPassword(files_, text, name_, password_, false)) {
        Log::Error("The {} {} could not be written; the previous one stays", what_, name_);
        return false;
    }
    return true;
}

// If ".unreadable" holds other bytes and ".unreadable.1" is free, the copy goes to
// ".unreadable.1". Earlier copies are not overwritten.
void PlayerFile::SetAside(const Contents& contents) const {
    for (int copy = 0; copy < kMaxSetAsideCopies; ++copy) {
        const std::string name =
            copy == 0 ? SetAsideName() : SetAsideName() + "." + std::to_string(copy);
        std::optional<std::vector<std::uint8_t>> existing =
            FileUtilities::LoadFile(files_, name, false);
        // Without this comparison, loading the same damaged file again and again would use up all
        // the names.
        if (existing && *existing == contents.bytes) {
            return;
        }
        if (!existing) {
            if (!FileUtilities::SaveFile(files_, contents.bytes, name, false)) {
                Log::Error("The unreadable {} could not be copied to {}", what_, name);
            }
            return;
        }
    }
    Log::Error("Too many unreadable copies are kept beside the {} {}; this one is not copied",
               what_, name_);
}

}  // namespace vandor::keyfall
