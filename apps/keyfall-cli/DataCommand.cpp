// keyfall-cli data: read and write the player's data files through the game's own file store,
// to inspect or repair them. The protected form's password comes from the environment or a
// file, never from the command line (other users can read a process's arguments).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "backends/common/DiskFileSystem.h"
#include "backends/common/UserDataFolder.h"
#include "data/files/FileStoreSettings.h"
#include "data/files/FileUtilities.h"

namespace vandor::cli {

namespace {

namespace fs = std::filesystem;
using utils::FilePassword;
using utils::FileUtilities;

// One constant for the lookup, the error and the help text, so all three name the same variable.
constexpr const char* kPasswordVariable = "KEYFALL_DATA_PASSWORD";

// read and write each get an instance of their own. An empty string in any of the optional fields
// means that the option was not given.
struct DataOptions {
    std::string name;
    bool isProtected = false;
    std::string dataFolder;
    std::string passwordFile;
    std::string salt;
};

// Hides the shared Fail inside this namespace, which is why the call below is qualified. It passes
// no code, so whatever fails through it ends with kExitFileProblem, a missing password included.
[[noreturn]] void Fail(const std::string& message) {
    cli::Fail("data", message);
}

// Only the first line counts, and its spaces are kept. The file is opened as binary, so a line
// ending in CR LF leaves a CR behind, which is cut: "abc\r\n" gives "abc". An empty file fails
// here; a blank first line gives an empty password, which Protection then refuses.
std::string ReadPasswordFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string password;
    if (!in || !std::getline(in, password)) {
        Fail("cannot read a password from " + path);
    }
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    return password;
}

// The password of the protected form, and the store's salt (the game's setting unless given).
FilePassword Protection(const DataOptions& options) {
    // Without --protected the password file, the environment and the salt are not looked at.
    if (!options.isProtected) {
        return {};
    }
    std::string password;
    // The file wins over the environment when both are there. getenv gives null for a variable
    // that is not set, and a variable set to nothing ends up the same way: an empty password,
    // refused below.
    if (!options.passwordFile.empty()) {
        password = ReadPasswordFile(options.passwordFile);
    } else if (const char* fromEnvironment = std::getenv(kPasswordVariable)) {
        password = fromEnvironment;
    }
    if (password.empty()) {
        Fail(std::string("--protected needs the password: set ") + kPasswordVariable +
             " or give --password-file");
    }
    utils::FileStoreSettings settings;
    if (!options.salt.empty()) {
        settings.salt = options.salt;
    }
    return settings.WithPassword(std::move(password));
}

std::string DataFolder(const DataOptions& options) {
    return options.dataFolder.empty() ? backends::UserDataFolder() : options.dataFolder;
}

void RunRead(const DataOptions& options) {
    const std::string folder = DataFolder(options);
    // Checked before anything else, so a mistyped --data is reported as such and not as a missing
    // file or password.
    if (!fs::is_directory(folder)) {
        Fail("no data folder " + folder);
    }
    const FilePassword password = Protection(options);
    backends::DiskFileSystem files(folder);
    // This check and the next two steps each have a message of their own: a name that leads
    // outside the folder, a file that is not there, and a file that cannot be read or decrypted.
    if (!FileUtilities::ResolvePath(files, options.name, false)) {
        Fail("\"" + options.name + "\" is not a name inside " + folder);
    }
    if (!FileUtilities::IsFileExist(files, options.name, false)) {
        Fail("no file " + FileUtilities::GetWritablePath(files, options.name));
    }
    const auto text = FileUtilities::LoadFileWithPassword(files, options.name, password, false);
    if (!text) {
        // The hint about password and salt is added only for the protected form; for a plain file
        // they cannot be the reason.
        Fail("cannot read " + FileUtilities::GetWritablePath(files, options.name) +
             (password.IsPlain() ? "" : ": not protected with this password and salt, or empty"));
    }
    // No line break is added, so redirected output holds the file's text and nothing else.
    std::cout << *text << std::flush;
}

void RunWrite(const DataOptions& options) {
    // Settled before standard input is read, so a missing password fails at once and does not
    // first wait for the whole input.
    const FilePassword password = Protection(options);
    // Stream buffer iterators keep spaces and line breaks, which reading with >> would drop. The
    // extra parentheses around the first argument stop the line from being read as a function
    // declaration.
    const std::string content((std::istreambuf_iterator<char>(std::cin)),
                              std::istreambuf_iterator<char>());
    backends::DiskFileSystem files(DataFolder(options));
    // Unlike RunRead, this does not ask for the folder to exist beforehand. An empty result covers
    // every reason the store could not save, so the message names both the file and the folder.
    const auto path =
        FileUtilities::SaveFileWithPassword(files, content, options.name, password, false);
    if (!path) {
        Fail("cannot write \"" + options.name + "\" in " + files.PersistentDataPath());
    }
    std::cout << *path << "\n";
}

// Binds the same options for read and write. The parser keeps references into the given object, so
// it must live until parsing is over.
void AddFileOptions(CLI::App& command, DataOptions& options) {
    command.add_option("name", options.name, "the file's name inside the data folder")->required();
    command.add_flag("--protected", options.isProtected,
                     std::string("the encrypted form; the password comes from ") +
                         kPasswordVariable + " or --password-file");
    command.add_option("--data", options.dataFolder,
                       "the data folder (default: the game's, as the desktop game finds it)");
    // ExistingFile is checked during parsing, so a wrong path here is a usage mistake and exits
    // with 2, while a file that exists but yields no line fails later in ReadPasswordFile with 1.
    command
        .add_option("--password-file", options.passwordFile,
                    "a file whose first line is the password")
        ->check(CLI::ExistingFile);
    command.add_option("--salt", options.salt,
                       "the store's salt, for files made with another setting");
}

}  // namespace

void AddDataCommand(CLI::App& app) {
    CLI::App* data = app.add_subcommand(
        "data", "Read or write one of the player's data files through the game's file store.");
    // Exactly one of read and write must follow; "data" alone is a mistake in the command line.
    data->require_subcommand(1);

    // Separate options for each subcommand, held by the callback's copy of the pointer, because
    // parsing happens after this function has returned.
    auto readOptions = std::make_shared<DataOptions>();
    CLI::App* read = data->add_subcommand(
        "read", "Print a data file's text (decrypted with --protected) on standard output.");
    AddFileOptions(*read, *readOptions);
    read->callback([readOptions] { RunRead(*readOptions); });

    auto writeOptions = std::make_shared<DataOptions>();
    CLI::App* write = data->add_subcommand(
        "write",
        "Store standard input as a data file (encrypted with --protected), replacing "
        "the old one in one step.");
    AddFileOptions(*write, *writeOptions);
    write->callback([writeOptions] { RunWrite(*writeOptions); });
}

}  // namespace vandor::cli
