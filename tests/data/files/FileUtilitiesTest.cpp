/*
 * Checks the file store on a real disk: names are resolved inside a writable folder, bytes and
 * text are saved there, and records are converted through functions found beside their type. Given
 * a password, text is enciphered and written as Base64, and loading undoes both steps. Failures
 * come back as an empty optional or false, mostly with a log line, and the tests check both. The
 * fixture gives each test its own scratch folder with the writable folder inside, so that anything
 * escaping from it can be seen.
 */
#include "data/files/FileUtilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "FileBytes.h"
#include "backends/common/DiskFileSystem.h"
#include "data/DataJson.h"
#include "data/files/Base64.h"
#include "data/files/FileStoreSettings.h"
#include "engine/core/Log.h"

namespace vandor::utils {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using keyfall::GameVersionModel;

using tests::ReadBytes;
using tests::WriteBytes;

// A writable folder of its own inside a scratch folder, so a test can look just outside it.
class FileStore : public ::testing::Test {
  protected:
    // The process id and test name keep tests running at the same time apart. The order of these
    // members matters: root is built from scratch, and files from root.
    fs::path scratch = fs::temp_directory_path() /
                       ("keyfall-files-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path root = scratch / "data";
    backends::DiskFileSystem files{root.string()};
    // With no password the text is stored as it is; with the one below it is enciphered.
    FilePassword plain{};
    FilePassword secret{"hunter2", "saltsalt"};

    // remove_all deletes a symbolic link itself and does not follow it, so the link made in one
    // test is no hazard here.
    void TearDown() override { fs::remove_all(scratch); }

    // Counts direct children only. The folder must exist, because directory_iterator throws
    // otherwise.
    std::size_t EntriesIn(const fs::path& folder) const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(FileStore, PlainTextIsExactlyItsUtf8Bytes) {
    const auto path = FileUtilities::SaveFileWithPassword(files, "x", "one.txt", plain, false);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, FileUtilities::GetWritablePath(files, "one.txt"));
    // The path returned by a save is the full path on disk, not the name passed in.
    EXPECT_EQ(*path, (root / "one.txt").string());
    EXPECT_EQ(ReadBytes(root / "one.txt"), "x");
    EXPECT_EQ(FileUtilities::LoadFileWithPassword(files, "one.txt", plain, false), "x");

    FileUtilities::SaveFileWithPassword(files, "Việt", "one.txt", plain, false);
    // The letter ệ is the three bytes E1 BB 87 in UTF-8. The last escape ends at t, which is no
    // hex digit.
    EXPECT_EQ(ReadBytes(root / "one.txt"), "Vi\xE1\xBB\x87t") << "replaced, no byte-order mark";
}

TEST_F(FileStore, EmptyNamesTouchNothing) {
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(FileUtilities::LoadFile(files, "", false).has_value());
    EXPECT_FALSE(FileUtilities::SaveFile(files, bytes, "", false).has_value());
    // The last argument says whether the name is an absolute path; an empty name is refused either
    // way.
    EXPECT_FALSE(FileUtilities::SaveFile(files, bytes, "", true).has_value());
    EXPECT_FALSE(FileUtilities::IsFileExist(files, "", false));
    EXPECT_FALSE(FileUtilities::DeleteFile(files, "", false));
    EXPECT_EQ(EntriesIn(root), 0u);
}

TEST_F(FileStore, BytesRoundTripAndAFolderPartIsCreated) {
    // A zero byte, bytes that are not valid UTF-8 and a line feed would each show up if the data
    // were treated as text on the way.
    const std::vector<std::uint8_t> bytes{0, 0xFF, 0x80, '\n'};
    EXPECT_FALSE(FileUtilities::IsFileExist(files, "songs/a.bytes", false));
    EXPECT_FALSE(FileUtilities::LoadFile(files, "songs/a.bytes", false).has_value());
    ASSERT_TRUE(FileUtilities::SaveFile(files, bytes, "songs/a.bytes", false).has_value());
    EXPECT_TRUE(fs::is_directory(root / "songs"));
    EXPECT_TRUE(FileUtilities::IsFileExist(files, "songs/a.bytes", false));
    EXPECT_EQ(FileUtilities::LoadFile(files, "songs/a.bytes", false), bytes);

    EXPECT_TRUE(FileUtilities::DeleteFile(files, "songs/a.bytes", false));
    EXPECT_FALSE(fs::exists(root / "songs/a.bytes"));
    // Success means that the file is absent afterwards, not that this call removed it. Empty and
    // refused names still give false.
    EXPECT_TRUE(FileUtilities::DeleteFile(files, "songs/a.bytes", false)) << "already gone";
}

// With the flag set, the writable folder plays no part: the file lands beside it, at a path that
// is refused without the flag.
TEST_F(FileStore, AnAbsoluteNameIsUsedAsItStands) {
    const fs::path elsewhere = scratch / "elsewhere.txt";
    ASSERT_TRUE(FileUtilities::SaveFileWithPassword(files, "abc", elsewhere.string(), plain, true));
    EXPECT_EQ(ReadBytes(elsewhere), "abc");
    EXPECT_EQ(FileUtilities::LoadFileWithPassword(files, elsewhere.string(), plain, true), "abc");
}

TEST_F(FileStore, ProtectedFilesAreBase64OfTheCipherAndReadBack) {
    const std::string content = "{\"diamonds\":120,\"name\":\"Đà Lạt\"}";
    ASSERT_TRUE(FileUtilities::SaveFileWithPassword(files, content, "db.json", secret, false));
    const std::string stored = ReadBytes(root / "db.json");
    EXPECT_EQ(stored.find("diamonds"), std::string::npos);
    EXPECT_TRUE(Base64::Decode(stored).has_value()) << stored;
    // The Base64 is a single line, without the wrapping some tools add.
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    EXPECT_EQ(FileUtilities::LoadFileWithPassword(files, "db.json", secret, false), content);
    // Without the password the stored text is what a reader gets.
    EXPECT_EQ(FileUtilities::LoadFileWithPassword(files, "db.json", plain, false), stored);
}

TEST_F(FileStore, TheKnownVectorIsWhatLandsOnDisk) {
    // The same vector as EncryptionHelperTest, made with the openssl tool.
    FileUtilities::SaveFileWithPassword(files, "{\"name\":\"Xin chào\"}", "v.json", secret, false);
    EXPECT_EQ(ReadBytes(root / "v.json"),
              "qnOCWll1++c96QTx50AmiAZRWRT8rv2wk08EKmVattSmr0aAPxtL2PXFYvWDFJy7");
}

// Three different failures, namely a wrong password, text that is not Base64 and a missing file,
// look the same to the caller. Only the log tells them apart, and it must do so without naming the
// password.
TEST_F(FileStore, UnreadableProtectedFilesReadAsNothing) {
    FileUtilities::SaveFileWithPassword(files, "content", "p.txt", secret, false);
    LogCapture log;
    EXPECT_FALSE(FileUtilities::LoadFileWithPassword(files, "p.txt", {"wrong", "saltsalt"}, false));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot decrypt"));

    // Spaces and "!" are outside the Base64 alphabet, so reading stops before any decryption.
    WriteBytes(root / "junk.txt", "not base64 at all!");
    EXPECT_FALSE(FileUtilities::LoadFileWithPassword(files, "junk.txt", secret, false));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Protected file junk.txt is not Base64 text"));
    EXPECT_FALSE(FileUtilities::LoadFileWithPassword(files, "absent.txt", secret, false));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
    }
}

// Decryption reports failure as the empty text, so a protected empty text cannot be told from a
// failed one and loads as nothing. Callers must not rely on getting it back.
TEST_F(FileStore, AProtectedFileOfTheEmptyTextReadsAsNothing) {
    ASSERT_TRUE(FileUtilities::SaveFileWithPassword(files, "", "e.txt", secret, false));
    EXPECT_FALSE(ReadBytes(root / "e.txt").empty()) << "one padding block";
    EXPECT_FALSE(FileUtilities::LoadFileWithPassword(files, "e.txt", secret, false));
}

TEST_F(FileStore, AShortSaltSavesNothing) {
    LogCapture log;
    EXPECT_FALSE(FileUtilities::SaveFileWithPassword(files, "x", "s.txt", {"pw", ""}, false));
    // Encryption comes before the file is opened, so a refused salt leaves no empty file behind.
    EXPECT_FALSE(fs::exists(root / "s.txt"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "salt is not at least eight bytes"));
}

// The settings add their own salt to the password. Saving with it succeeds only if that salt meets
// the eight-byte minimum, so this guards against changing it to a shorter one.
TEST_F(FileStore, TheSettingsSaltIsLongEnough) {
    const FileStoreSettings settings;
    const FilePassword password = settings.WithPassword("abc1234");
    ASSERT_TRUE(FileUtilities::SaveFileWithPassword(files, "kept", "k.txt", password, false));
    EXPECT_EQ(FileUtilities::LoadFileWithPassword(files, "k.txt", password, false), "kept");
}

TEST_F(FileStore, NamesThatLeaveTheWritableFolderAreRefused) {
    const fs::path outside = scratch / "outside.txt";
    WriteBytes(outside, "precious");
    fs::create_directories(scratch / "other");
    // A name through this link has no parent part and looks harmless, yet it leads outside root.
    // Checking the text of the name is therefore not enough; the link has to be followed too.
    fs::create_directory_symlink(scratch / "other", root / "link");
    const std::vector<std::uint8_t> bytes{'x'};
    LogCapture log;
    // Backslashes count as separators, and drive letters as absolute paths, on every platform.
    // "a/../../outside.txt" goes down one folder and up two, ending beside root. The last name is
    // built with its length to keep the zero byte inside it.
    const std::vector<std::string> names = {"../outside.txt",
                                            "a/../../outside.txt",
                                            "..\\outside.txt",
                                            "..",
                                            ".",
                                            outside.string(),
                                            "/tmp/x.txt",
                                            "C:\\x.txt",
                                            "link/outside.txt",
                                            std::string("a\0b", 3)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Emptied for each name, so that a refusal logged for an earlier one cannot satisfy the
        // check below.
        log.Clear();
        EXPECT_FALSE(FileUtilities::SaveFile(files, bytes, name, false).has_value());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused")) << "a log line says why";
        EXPECT_FALSE(FileUtilities::LoadFile(files, name, false).has_value());
        EXPECT_FALSE(FileUtilities::IsFileExist(files, name, false));
        EXPECT_FALSE(FileUtilities::DeleteFile(files, name, false));
        EXPECT_FALSE(FileUtilities::SaveFileWithPassword(files, "x", name, secret, false));
    }
    // Neither the overwrites nor the deletions above reached the file outside, by path or through
    // the link.
    EXPECT_EQ(ReadBytes(outside), "precious");
    EXPECT_EQ(EntriesIn(scratch / "other"), 0u);

    log.Clear();
    // The name carries a line feed followed by what looks like a log entry. Written out raw, it
    // would forge a second line in the log.
    FileUtilities::SaveFile(files, bytes, "../x\n[info] forged", false);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos) << "one line, not two";
    // The line feed appears as the four characters \x0a, so the name stays readable on one line.
    EXPECT_NE(log.Lines()[0].text.find("x\\x0a[info] forged"), std::string::npos);
    // A name that only looks like a parent part is fine.
    EXPECT_TRUE(FileUtilities::SaveFile(files, bytes, "a..b/c..", false).has_value());
}

// A record of this test's own, stored through the two functions the store looks for.
struct Note {
    std::string text;
};
// Found by argument-dependent lookup, so it has to stay in the same namespace as Note.
std::string WriteRecord(const Note& note) {
    return "{\"text\":\"" + note.text + "\"}";
}
// The unnamed tag selects the overload, since functions cannot differ by return type alone. Lookup
// also considers the template argument of type_identity, which leads it to Note's namespace.
std::optional<Note> ReadRecord(std::string_view text, std::type_identity<Note> /*record*/,
                               std::string* error) {
    constexpr std::string_view kStart = "{\"text\":\"";
    if (!text.starts_with(kStart) || !text.ends_with("\"}")) {
        *error = "not a note";
        return std::nullopt;
    }
    // For {"text":"hi"} the size is 13; less the 9 characters of kStart and the 2 closing ones, 2
    // remain.
    return Note{std::string(text.substr(kStart.size(), text.size() - kStart.size() - 2))};
}

TEST_F(FileStore, RecordsGoThroughTheFunctionsBesideTheirType) {
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(files, Note{"hi"}, "note", secret, false));
    const auto note = FileUtilities::DeserializeObjectFromFile<Note>(files, "note", secret, false);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->text, "hi");
}

TEST_F(FileStore, GameRecordsRoundTripPlainAndProtected) {
    GameVersionModel versions;
    versions.config = 3;
    versions.store = 7;
    versions.localization = -2;
    // The password changes only how the text is stored, so the same record must come back either
    // way.
    for (const FilePassword& password : {plain, secret}) {
        ASSERT_TRUE(
            FileUtilities::SerializeObjectToFile(files, versions, "versions", password, false));
        EXPECT_EQ(FileUtilities::DeserializeObjectFromFile<GameVersionModel>(files, "versions",
                                                                             password, false),
                  versions);
    }
    FileUtilities::SerializeObjectToFile(files, versions, "plain-versions", plain, false);
    // Fields left unset are written as 0, in a fixed order and without spaces. Existing files have
    // this form, so renaming a field changes what is stored.
    EXPECT_EQ(ReadBytes(root / "plain-versions"),
              "{\"config\":3,\"store\":7,\"achievement\":0,\"leveltable\":0,\"events\":0,"
              "\"localization\":-2}");
}

TEST_F(FileStore, AnEmptyRecordWritesNothing) {
    // A null pointer counts as no record: the call returns nothing and leaves no file, while the
    // filled pointer below is written like a plain record.
    const std::shared_ptr<GameVersionModel> none;
    EXPECT_FALSE(FileUtilities::SerializeObjectToFile(files, none, "none", plain, false));
    EXPECT_FALSE(fs::exists(root / "none"));
    const auto some = std::make_shared<GameVersionModel>(GameVersionModel{.config = 1});
    EXPECT_TRUE(FileUtilities::SerializeObjectToFile(files, some, "some", plain, false));
}

TEST_F(FileStore, RecordsThatCannotBeReadAreNothingWithTheirLogLines) {
    LogCapture log;
    EXPECT_FALSE(
        FileUtilities::DeserializeObjectFromFile<GameVersionModel>(files, "gone", plain, false));
    // A missing file is logged as information only, because it is an ordinary state; the cases
    // after it are warnings. The texts are matched literally, so rewording a message means
    // changing it here too.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "gone not exist, returning null"));

    FileUtilities::SerializeObjectToFile(files, GameVersionModel{}, "locked", secret, false);
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromFile<GameVersionModel>(
        files, "locked", {"wrong", "saltsalt"}, false));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can't decrypt file locked"));

    // An existing file with no content is reported differently from a missing one.
    WriteBytes(root / "empty", "");
    EXPECT_FALSE(
        FileUtilities::DeserializeObjectFromFile<GameVersionModel>(files, "empty", plain, false));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Trying to de-serialize object from empty text T_T, wtf man?"));

    // The text breaks off after the colon, as a partly written file would.
    WriteBytes(root / "broken", "{\"config\":");
    EXPECT_FALSE(
        FileUtilities::DeserializeObjectFromFile<GameVersionModel>(files, "broken", plain, false));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot read a record from the text"));
    // Valid JSON is not enough: an array is refused where an object is expected.
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromText<GameVersionModel>("[1,2]"));
}

}  // namespace
}  // namespace vandor::utils
