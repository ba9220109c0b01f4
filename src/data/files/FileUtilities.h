#pragma once

// The game's small data files in the writable folder, in three forms:
//   plain:     the text as UTF-8, no byte-order mark, no terminator;
//   protected: the text as UTF-16LE, encrypted (EncryptionHelper) and stored as one line of
//              Base64 text, when the FilePassword has a password;
//   record:    a record's JSON text, stored in either of the above.
//
// `name` with isAbsolutePath false is relative to the writable folder. Such a name is refused,
// with a log line, when it is absolute, has a ".." part or resolves (through links) outside
// the folder: operations then read nothing, write nothing and delete nothing. With
// isAbsolutePath true the name is used as it stands (paths the game made itself).
// Every save replaces its file in one step (platform::FileSystem::WriteAll): a crash leaves
// the old file or the new one. Failures are logged, never thrown; passwords are never logged.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/files/FilePassword.h"
#include "platform/FileSystem.h"

namespace vandor::utils {

class FileUtilities {
  public:
    FileUtilities() = delete;

    // The persistent data folder, the separator, then the name, joined with no other change
    // (for display; operations check the name first, see ResolvePath).
    static std::string GetWritablePath(const platform::FileSystem& files, std::string_view name);
    // The full path an operation uses; nothing for an empty name and, with a warning, for a
    // refused relative name.
    static std::optional<std::string> ResolvePath(const platform::FileSystem& files,
                                                  std::string_view name, bool isAbsolutePath);

    // False for an empty, refused or absent name.
    static bool IsFileExist(const platform::FileSystem& files, std::string_view name,
                            bool isAbsolutePath);
    // All bytes of the file; nothing for an empty or refused name or a missing file.
    static std::optional<std::vector<std::uint8_t>> LoadFile(const platform::FileSystem& files,
                                                             std::string_view name,
                                                             bool isAbsolutePath);
    // Replaces the file with the bytes, creating its folder; the full path, or nothing for an
    // empty or refused name or a failed write (logged).
    static std::optional<std::string> SaveFile(platform::FileSystem& files,
                                               std::span<const std::uint8_t> bytes,
                                               std::string_view name, bool isAbsolutePath);
    // True when no file of that name remains afterwards (false for an empty or refused name).
    static bool DeleteFile(platform::FileSystem& files, std::string_view name, bool isAbsolutePath);

    // The file's text: plain, or decrypted when `password` has one. Nothing for a missing
    // file, a protected file that is not Base64 (warning) or does not decrypt (the cipher's
    // warning), or that decrypts to the empty text.
    static std::optional<std::string> LoadFileWithPassword(const platform::FileSystem& files,
                                                           std::string_view name,
                                                           const FilePassword& password,
                                                           bool isAbsolutePath);
    // Stores the text plain or protected; the full path, or nothing when the name is refused,
    // the cipher fails or the write fails.
    static std::optional<std::string> SaveFileWithPassword(platform::FileSystem& files,
                                                           std::string_view content,
                                                           std::string_view name,
                                                           const FilePassword& password,
                                                           bool isAbsolutePath);

    // Record form. A record type is stored through two functions found beside it (by
    // argument-dependent lookup): WriteRecord(record) -> JSON text, and
    // ReadRecord(text, std::type_identity<Record>{}, &error) -> std::optional<Record>
    // (records/RecordJson.h has both for every record of the game).
    template <typename Record>
    static std::optional<std::string> SerializeObjectToFile(platform::FileSystem& files,
                                                            const Record& record,
                                                            std::string_view name,
                                                            const FilePassword& password,
                                                            bool isAbsolutePath) {
        return SaveFileWithPassword(files, WriteRecord(record), name, password, isAbsolutePath);
    }
    // An empty record writes nothing.
    template <typename Record>
    static std::optional<std::string> SerializeObjectToFile(platform::FileSystem& files,
                                                            const std::shared_ptr<Record>& record,
                                                            std::string_view name,
                                                            const FilePassword& password,
                                                            bool isAbsolutePath) {
        if (!record) {
            return std::nullopt;
        }
        return SerializeObjectToFile(files, *record, name, password, isAbsolutePath);
    }

    // Nothing, logged, when the file is missing (information: "<name> not exist, returning
    // null"), does not decrypt (warning: "Can't decrypt file <name>") or is not the record.
    template <typename Record>
    static std::optional<Record> DeserializeObjectFromFile(const platform::FileSystem& files,
                                                           std::string_view name,
                                                           const FilePassword& password,
                                                           bool isAbsolutePath) {
        const std::optional<std::string> text =
            LoadRecordText(files, name, password, isAbsolutePath);
        if (!text) {
            return std::nullopt;
        }
        return DeserializeObjectFromText<Record>(*text);
    }

    // Nothing, with a warning, for the empty text or text that is not the record's JSON.
    template <typename Record>
    static std::optional<Record> DeserializeObjectFromText(std::string_view text) {
        if (!CheckRecordText(text)) {
            return std::nullopt;
        }
        std::string error;
        std::optional<Record> record = ReadRecord(text, std::type_identity<Record>{}, &error);
        if (!record) {
            LogUnreadableRecord(error);
        }
        return record;
    }

    // Characters no file name may hold become "_" (a run of them one "_"), a trailing run of
    // dots (with any such characters before it) one "_"; then StripVietnameseAccent.
    // "a/b." -> "a_b_", ".." -> "_".
    static std::string SanitizeFileName(std::string_view name);
    static std::string StripVietnameseAccent(std::string_view text);

  private:
    // DeserializeObjectFromFile's reading and decrypting, with its log lines.
    static std::optional<std::string> LoadRecordText(const platform::FileSystem& files,
                                                     std::string_view name,
                                                     const FilePassword& password,
                                                     bool isAbsolutePath);
    static bool CheckRecordText(std::string_view text);
    static void LogUnreadableRecord(const std::string& error);
};

}  // namespace vandor::utils
