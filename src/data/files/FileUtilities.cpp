/*
 * Turns a file name into a checked path, then reads, writes or deletes through the platform's file
 * system, with an optional encrypted form on top. Loading, saving, deleting and existence tests
 * all pass through ResolvePath and stop when it gives nothing. A protected load goes from bytes to
 * text, through Base64 decoding, to decryption; a protected save encrypts, encodes as Base64 and
 * hands the result to SaveFile. Nothing is remembered between calls: the file system and the
 * password arrive as arguments.
 */
#include "data/files/FileUtilities.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/files/Base64.h"
#include "data/files/EncryptionHelper.h"
#include "data/files/StringExtensions.h"
#include "data/files/TextEncoding.h"
#include "engine/core/Log.h"

namespace vandor::utils {

namespace fs = std::filesystem;
using engine::Log;

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Compares whole parts, split at either kind of slash, so "a/../b" is caught while "a..b" passes.
bool HasParentPart(std::string_view name) {
    std::size_t start = 0;
    // The bound is inclusive so that the part after a final separator is looked at too: for "a/"
    // the last turn has start 2 and an empty part, then start becomes 3 and the loop ends. substr
    // accepts a start equal to the size but throws beyond it.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        if (name.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Needs a non-empty name because of front(); ResolvePath turns the empty one away first. The drive
// test also catches "C:x", which is_absolute() does not count as absolute on any platform.
bool LooksAbsolute(std::string_view name) {
    const bool drive = name.size() >= 2 && name[1] == ':';
    return IsSeparator(name.front()) || drive || fs::path(name).is_absolute();
}

// Whether `path`, with every link resolved, lies inside `root`.
bool ResolvesInside(const std::string& root, const std::string& path) {
    // weakly_canonical resolves the part of a path that exists and only normalises the rest, so a
    // file about to be created can be checked as well. An error on either path counts as outside.
    std::error_code error;
    const fs::path realRoot = fs::weakly_canonical(root, error);
    if (error) {
        return false;
    }
    const fs::path realPath = fs::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    // The paths are compared part by part, not as text: with root "/data/app", the path
    // "/data/app2/x" differs at the second part, though its text begins with the root's.
    const auto [rootEnd, pathAt] =
        std::mismatch(realRoot.begin(), realRoot.end(), realPath.begin(), realPath.end());
    // The whole root must have matched and something must follow it, so a name such as "." that
    // resolves to the folder itself is refused.
    return rootEnd == realRoot.end() && pathAt != realPath.end();
}

// Characters that no file name may hold on any platform the game runs on.
bool IsForbiddenInFileName(char c) {
    // Where char is signed, the bytes of accented UTF-8 letters are negative and would pass the
    // test below 0x20; the cast keeps them allowed.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || std::string_view("\"<>|:*?\\/").find(c) != std::string_view::npos;
}

// A name as a log line shows it: control characters escaped, so a hostile name cannot start a
// line of its own.
std::string Shown(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            // The high four bits come first, so a newline (0x0A) is shown as "\x0a".
            shown.push_back(kHex[byte >> 4]);
            shown.push_back(kHex[byte & 0xF]);
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

// A view, not a copy: the text must outlive the returned span.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The protected form's text back to the content; the empty text when it does not decrypt.
std::string Unprotect(std::string_view stored, const FilePassword& password,
                      std::string_view name) {
    const auto cipher = Base64::Decode(stored);
    if (!cipher) {
        Log::Warning("Protected file {} is not Base64 text", Shown(name));
        return {};
    }
    return EncryptionHelper::Decrypt(*cipher, password.password, password.salt);
}

}  // namespace

std::string FileUtilities::GetWritablePath(const platform::FileSystem& files,
                                           std::string_view name) {
    return files.PersistentDataPath() + files.DirectorySeparator() + std::string(name);
}

std::optional<std::string> FileUtilities::ResolvePath(const platform::FileSystem& files,
                                                      std::string_view name, bool isAbsolutePath) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (isAbsolutePath) {
        return std::string(name);
    }
    // These checks need only the text of the name. The zero character is refused because C-style
    // path functions stop at it and would open a shorter name than the one checked.
    if (LooksAbsolute(name) || HasParentPart(name) || name.find('\0') != std::string_view::npos) {
        Log::Warning("File name \"{}\" refused: it must stay inside the writable folder",
                     Shown(name));
        return std::nullopt;
    }
    std::string path = GetWritablePath(files, name);
    // Links cannot be seen in the name itself, so the joined path is resolved on the disk before
    // it is accepted.
    if (!ResolvesInside(files.PersistentDataPath(), path)) {
        Log::Warning("File name \"{}\" refused: it leads outside the writable folder", Shown(name));
        return std::nullopt;
    }
    return path;
}

bool FileUtilities::IsFileExist(const platform::FileSystem& files, std::string_view name,
                                bool isAbsolutePath) {
    const auto path = ResolvePath(files, name, isAbsolutePath);
    return path && files.Exists(*path);
}

std::optional<std::vector<std::uint8_t>> FileUtilities::LoadFile(const platform::FileSystem& files,
                                                                 std::string_view name,
                                                                 bool isAbsolutePath) {
    const auto path = ResolvePath(files, name, isAbsolutePath);
    if (!path || !files.Exists(*path)) {
        return std::nullopt;
    }
    return files.ReadAll(*path);
}

std::optional<std::string> FileUtilities::SaveFile(platform::FileSystem& files,
                                                   std::span<const std::uint8_t> bytes,
                                                   std::string_view name, bool isAbsolutePath) {
    auto path = ResolvePath(files, name, isAbsolutePath);
    if (!path) {
        return std::nullopt;
    }
    if (!files.WriteAll(*path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) {
        Log::Error("Cannot save the file {}", *path);
        return std::nullopt;
    }
    return path;
}

bool FileUtilities::DeleteFile(platform::FileSystem& files, std::string_view name,
                               bool isAbsolutePath) {
    const auto path = ResolvePath(files, name, isAbsolutePath);
    if (!path) {
        return false;
    }
    // A file that is already absent counts as deleted. What Delete reports is not used; the second
    // Exists decides the result.
    if (files.Exists(*path)) {
        files.Delete(*path);
    }
    return !files.Exists(*path);
}

std::optional<std::string> FileUtilities::LoadFileWithPassword(const platform::FileSystem& files,
                                                               std::string_view name,
                                                               const FilePassword& password,
                                                               bool isAbsolutePath) {
    const auto bytes = LoadFile(files, name, isAbsolutePath);
    if (!bytes) {
        return std::nullopt;
    }
    // Malformed UTF-8 becomes U+FFFD here, so a plain file's text can differ from its bytes;
    // LoadFile gives the bytes unchanged.
    std::string text = TextEncoding::FromUtf8Bytes(*bytes);
    if (password.IsPlain()) {
        return text;
    }
    std::string content = Unprotect(text, password, name);
    // Unprotect reports failure as the empty text, so an empty result has to mean nothing here. An
    // empty plain file has already returned above as empty text.
    if (content.empty()) {
        return std::nullopt;
    }
    return content;
}

std::optional<std::string> FileUtilities::SaveFileWithPassword(platform::FileSystem& files,
                                                               std::string_view content,
                                                               std::string_view name,
                                                               const FilePassword& password,
                                                               bool isAbsolutePath) {
    if (password.IsPlain()) {
        return SaveFile(files, AsBytes(content), name, isAbsolutePath);
    }
    // Checked ahead of SaveFile's own check so that no encryption is done for a name that will be
    // refused.
    if (!ResolvePath(files, name, isAbsolutePath)) {
        return std::nullopt;
    }
    const auto cipher = EncryptionHelper::Encrypt(content, password.password, password.salt);
    if (!cipher) {
        Log::Error("Protected file {} not saved", Shown(name));
        return std::nullopt;
    }
    // The encoded text is a temporary that lasts until the end of this statement, so the span over
    // it stays valid throughout SaveFile.
    return SaveFile(files, AsBytes(Base64::Encode(*cipher)), name, isAbsolutePath);
}

// Takes the same steps as LoadFileWithPassword but logs the outcome. An empty or refused name also
// ends in the "not exist" line, since LoadFile gives nothing for those too.
std::optional<std::string> FileUtilities::LoadRecordText(const platform::FileSystem& files,
                                                         std::string_view name,
                                                         const FilePassword& password,
                                                         bool isAbsolutePath) {
    const auto bytes = LoadFile(files, name, isAbsolutePath);
    if (!bytes) {
        Log::Info("{} not exist, returning null", Shown(name));
        return std::nullopt;
    }
    std::string text = TextEncoding::FromUtf8Bytes(*bytes);
    if (password.IsPlain()) {
        return text;
    }
    // Text that is not Base64 gives two warnings: Unprotect's own and the one below.
    std::string content = Unprotect(text, password, name);
    if (content.empty()) {
        Log::Warning("Can't decrypt file {}", Shown(name));
        return std::nullopt;
    }
    return content;
}

// Runs before ReadRecord, so an existing but empty plain file gets its own warning and not a
// parser error.
bool FileUtilities::CheckRecordText(std::string_view text) {
    if (text.empty()) {
        Log::Warning("Trying to de-serialize object from empty text T_T, wtf man?");
        return false;
    }
    return true;
}

void FileUtilities::LogUnreadableRecord(const std::string& error) {
    Log::Warning("Cannot read a record from the text: {}", error);
}

std::string FileUtilities::SanitizeFileName(std::string_view name) {
    // What the pattern "([F]*\.+$)|([F]+)" replaces, F being the forbidden characters: a final
    // run of dots with the forbidden characters just before it, or any run of forbidden ones.
    const std::size_t lastKept = name.find_last_not_of('.');
    // Everything from tail on becomes a single "_". A name of dots alone has tail 0, so ".." gives
    // "_"; an empty name has no tail and stays empty.
    std::size_t tail = lastKept == std::string_view::npos ? 0 : lastKept + 1;
    if (tail < name.size()) {
        // Takes forbidden characters before the dots into the same run: for "a/?." tail goes from
        // 3 to 1 and the result is "a_", not "a__".
        while (tail > 0 && IsForbiddenInFileName(name[tail - 1])) {
            --tail;
        }
    }
    std::string sanitized;
    sanitized.reserve(name.size());
    std::size_t at = 0;
    while (at < tail) {
        if (!IsForbiddenInFileName(name[at])) {
            sanitized.push_back(name[at++]);
            continue;
        }
        while (at < tail && IsForbiddenInFileName(name[at])) {
            ++at;
        }
        sanitized.push_back('_');
    }
    if (tail < name.size()) {
        sanitized.push_back('_');
    }
    // Folding comes last and can add nothing forbidden, as it puts in plain letters only.
    return StripVietnameseAccent(sanitized);
}

std::string FileUtilities::StripVietnameseAccent(std::string_view text) {
    return StringExtensions::StripVietnameseAccent(text);
}

}  // namespace vandor::utils
