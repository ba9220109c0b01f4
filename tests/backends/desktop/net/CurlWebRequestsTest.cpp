/*
 * Runs the libcurl downloader against loopback servers, local files and a library that cannot be
 * loaded, and checks what its callers see. The fixture tests take the whole path: AssetDownloader
 * starts a request, each host Step() runs a frame that moves the transfer on, and a handler
 * records the result. The other tests mostly call Get and Pump themselves. Nothing advances
 * between those calls, so each wait is a loop, bounded by a real-time deadline or a fixed number
 * of rounds, and a transfer that never finishes shows up as a failed check.
 */
#include "backends/desktop/net/CurlWebRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <thread>

#include <unistd.h>

#include "CaseName.h"
#include "backends/desktop/net/LoopbackHttpServer.h"
#include "backends/desktop/net/LoopbackTlsServer.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "loading/LevelBuilder.h"
#include "loading/download/AssetDownloader.h"

namespace vandor::backends::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using keyfall::AssetDownloader;
using tests::LoopbackHttpServer;

// Small, so that a few kilobytes already exceed it. The failure table spells the number out as
// "4096 bytes", so both must change together.
constexpr std::size_t kLimit = 4096;

// What the handlers reported. With both optionals empty, neither handler was called before the
// deadline.
struct Outcome {
    std::optional<std::string> failure;
    std::optional<std::string> body;
    std::string finishedUrl;
    // Asks whether a value is present, not what it holds, so an empty body counts as settled too.
    bool Settled() const { return failure || body; }
};

// The desktop downloader against a server of our own on 127.0.0.1, driven frame by frame as
// the game drives it: Pump() runs once a frame.
class CurlDownloadTest : public ::testing::Test {
  protected:
    CurlDownloadTest() : web_(WebOptions{kLimit, 5, {}}), host_(HostOptions(web_)) {
        server_.Route("/song.mid",
                      [](auto& c) { c.Send(LoopbackHttpServer::Response(200, "OK", "song v1")); });
    }
    static headless::HeadlessHost::Options HostOptions(CurlWebRequests& web) {
        headless::HeadlessHost::Options options;
        // At 100 frames a second one Step is 10 ms of game time, the same as the sleep before each
        // Step in Run.
        options.fps = 100.0f;
        options.web = &web;
        return options;
    }

    // Frames of 10 ms until a handler was called or `seconds` of real time passed. A frame
    // sleeps at least its 10 ms, so the game's clock never runs ahead of real time: a loaded
    // machine can only make a server look faster, never stalled.
    Outcome Run(bool cached, const std::string& url, int version, float timeout,
                float seconds = 30.0f) {
        Outcome outcome;
        auto onFail = [&outcome](const std::string& error) { outcome.failure = error; };
        auto onFinished = [&outcome](const platform::WebRequest& request) {
            // Copied out inside the handler, because the tests read the text and the URL after the
            // request has been handed back.
            outcome.body = request.Text();
            outcome.finishedUrl = request.Url();
        };
        auto& downloader = AssetDownloader::Instance();
        // The version matters only to the caching call; the plain download ignores it.
        if (cached) {
            downloader.DownloadAndCacheAsset(url, version, nullptr, onFail, onFinished, false,
                                             timeout);
        } else {
            downloader.DownloadAsset(url, nullptr, onFail, onFinished, timeout);
        }
        // The cast keeps the deadline in the clock's own integer ticks. Without it the sum would
        // be held as float nanoseconds, and after a day of uptime (8.64e13 ns) a float moves in
        // steps of about 8 ms.
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<float>(seconds));
        while (!outcome.Settled() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(10ms);
            host_.Step();
        }
        return outcome;
    }
    // Path of a file in the host's persistent data folder, where the downloader stores a cached
    // asset under the last part of its URL: /song.mid becomes song.mid.
    std::string InFolder(const std::string& name) {
        return host_.Files().PersistentDataPath() + "/" + name;
    }

    // The order of these three matters. Members are built from top to bottom and destroyed in
    // reverse, and host_ holds a pointer to web_, so web_ has to come first to outlive it.
    LoopbackHttpServer server_;
    CurlWebRequests web_;
    headless::HeadlessHost host_;
};

TEST_F(CurlDownloadTest, StoresTheSongThenReadsTheStoredFileThenReplacesItForANewVersion) {
    ASSERT_TRUE(server_.Listening());
    const std::string url = server_.Url("/song.mid");

    const Outcome first = Run(true, url, 1, 10.0f);
    // An ASSERT, because the later steps mean nothing unless the first download was stored.
    ASSERT_EQ(first.body, "song v1") << first.failure.value_or("");
    std::ifstream stored(InFolder("song.mid"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "song v1");

    const Outcome second = Run(true, url, 1, 10.0f);
    EXPECT_EQ(second.body, "song v1") << second.failure.value_or("");
    // The file URL shows that the second answer came from the stored copy, and the hit count below
    // confirms that the server was not asked again.
    EXPECT_EQ(second.finishedUrl, platform::FileUrlFromPath(InFolder("song.mid")));
    EXPECT_EQ(server_.Hits("/song.mid"), 1);

    // Replaces the handler for the same path. The new content is fetched only because the next
    // call asks for version 2; version 1 would still be served from the file.
    server_.Route("/song.mid",
                  [](auto& c) { c.Send(LoopbackHttpServer::Response(200, "OK", "song v2")); });
    const Outcome third = Run(true, url, 2, 10.0f);
    EXPECT_EQ(third.body, "song v2") << third.failure.value_or("");
    EXPECT_EQ(server_.Hits("/song.mid"), 2);
    std::ifstream replaced(InFolder("song.mid"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(replaced), {}), "song v2");
    // The database keeps one entry for each URL, and the new version overwrites the old number.
    EXPECT_EQ(AssetDownloader::Instance().Database().assets.at(url).version, 2);
    EXPECT_EQ(web_.ActiveCount(), 0u);
}

TEST_F(CurlDownloadTest, AStalledServerFailsAfterTheTimeout) {
    // Announces 1000 bytes, sends 100 and then keeps the connection open. The client can neither
    // finish nor see a disconnect, so only the timeout can end this download.
    server_.Route("/stall", [](auto& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n");
        c.Send(std::string(100, 'x'));
        c.PauseUntilStopped();
    });
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = Run(true, server_.Url("/stall"), 1, 1.0f);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome.failure, AssetDownloader::kTimedOut);
    EXPECT_GE(took, 1s);
    // Generous for a loaded machine; a timeout counted in the wrong unit would take 10 s.
    EXPECT_LT(took, 8s);
    EXPECT_EQ(web_.ActiveCount(), 0u);  // released, the connection dropped
}

// The timeout has to measure silence, not the whole transfer. Pieces arrive every 0.2 s, far
// inside 1.5 s, while a limit on the total time would cut the download off after about seven of
// the fifteen.
TEST_F(CurlDownloadTest, ASlowButSteadyServerDoesNotFail) {
    // Fifteen pieces 0.2 s apart: 3 s in all, twice the 1.5 s timeout.
    for (const bool announced : {true, false}) {
        // Both ways to end a body are tried: with a Content-Length of 150, and without one, where
        // closing the connection marks the end.
        const std::string path = announced ? "/slow" : "/slow-unannounced";
        server_.Route(path, [announced](auto& c) {
            c.Send(std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n") +
                   (announced ? "Content-Length: 150\r\n" : "") + "\r\n");
            for (int piece = 0; piece < 15; ++piece) {
                c.Pause(200ms);
                c.Send("0123456789");
            }
        });
        const Outcome outcome = Run(false, server_.Url(path), 0, 1.5f);
        std::string expected;
        for (int piece = 0; piece < 15; ++piece) {
            expected += "0123456789";
        }
        EXPECT_EQ(outcome.body, expected) << path << ": " << outcome.failure.value_or("");
    }
}

struct FailureCase {
    const char* name;
    const char* path;
    const char* error;  // a part of the failure text
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// FailureCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name << " {" << c.path << " fails with \"" << c.error << "\"}";
}

class CurlFailures : public CurlDownloadTest, public ::testing::WithParamInterface<FailureCase> {
  protected:
    // Adds the misbehaving routes to the server the base fixture has already set up. "/missing"
    // from the table is deliberately given no route, which is what produces the 404.
    void SetUp() override {
        server_.Route("/big", [](auto& c) {
            // 4097 bytes, a single byte over the limit, to pin the boundary.
            c.Send(LoopbackHttpServer::Response(200, "OK", std::string(kLimit + 1, 'b')));
        });
        server_.Route("/big-unannounced", [](auto& c) {
            c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            // Up to 8 pieces of 1024 bytes, twice the limit, with no length announced, so the
            // client has to count as it receives. The loop ends early once Send reports failure,
            // as it can when the client has hung up.
            for (int piece = 0; piece < 8 && c.Send(std::string(kLimit / 4, 'b')); ++piece) {
            }
        });
        // Each hop points to the one below it: /hop6 needs six redirects to reach /hop0, one more
        // than the five that the fixture's options allow.
        for (int hop = 0; hop <= 6; ++hop) {
            server_.Route("/hop" + std::to_string(hop), [hop](auto& c) {
                if (hop == 0) {
                    c.Send(LoopbackHttpServer::Response(200, "OK", "arrived"));
                } else {
                    c.Send(LoopbackHttpServer::Response(
                        302, "Found", "", "Location: /hop" + std::to_string(hop - 1) + "\r\n"));
                }
            });
        }
        server_.Route("/loop", [](auto& c) {
            c.Send(LoopbackHttpServer::Response(302, "Found", "", "Location: /loop\r\n"));
        });
        // Leads from http to a local file. The redirect must be refused, otherwise a server could
        // make the game read files from the player's disk.
        server_.Route("/to-a-file", [](auto& c) {
            c.Send(LoopbackHttpServer::Response(302, "Found", "",
                                                "Location: file:///etc/hostname\r\n"));
        });
    }
};

TEST_P(CurlFailures, FailWithAClearReason) {
    const FailureCase& c = GetParam();
    const Outcome outcome = Run(true, server_.Url(c.path), 1, 10.0f);
    ASSERT_TRUE(outcome.failure.has_value()) << c.path << " gave " << outcome.body.value_or("");
    // The text is only searched for a part, since the rest of the message may come from libcurl.
    EXPECT_NE(outcome.failure->find(c.error), std::string::npos) << *outcome.failure;
    // A failed download must leave no record, or a later call for the same version could take it
    // for a stored file. The check relies on the database being empty when the test begins.
    EXPECT_TRUE(AssetDownloader::Instance().Database().assets.empty());
    EXPECT_EQ(web_.ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CurlFailures,
    ::testing::Values(FailureCase{"NotFound", "/missing", "HTTP error 404"},
                      FailureCase{"TooLarge", "/big", "larger than the limit of 4096 bytes"},
                      FailureCase{"TooLargeWithoutLength", "/big-unannounced",
                                  "larger than the limit of 4096 bytes"},
                      FailureCase{"SixRedirects", "/hop6", "redirect"},
                      FailureCase{"RedirectsForever", "/loop", "redirect"},
                      FailureCase{"RedirectToALocalFile", "/to-a-file", "file"}),
    tests::NamedCase{});

// The accepted side of the redirect limit: /hop5 takes exactly five redirects, and the table above
// shows that a sixth fails.
TEST_F(CurlDownloadTest, FiveRedirectsAreFollowed) {
    for (int hop = 0; hop <= 5; ++hop) {
        server_.Route("/hop" + std::to_string(hop), [hop](auto& c) {
            c.Send(hop == 0 ? LoopbackHttpServer::Response(200, "OK", "arrived")
                            : LoopbackHttpServer::Response(
                                  302, "Found", "",
                                  "Location: /hop" + std::to_string(hop - 1) + "\r\n"));
        });
    }
    EXPECT_EQ(Run(false, server_.Url("/hop5"), 0, 10.0f).body, "arrived");
}

// A server that sends a gibibyte fails at the game's own limit, whether it announces the
// length or only streams: the download never holds more than the limit.
TEST(CurlWebRequests, AGibibyteFailsAtTheGamesLimit) {
    // 2^30 bytes. Sent in pieces of 2^20, that is at most 1024 sends, and the loops below stop as
    // soon as Send fails.
    constexpr std::size_t kGibibyte = std::size_t{1} << 30;
    LoopbackHttpServer server;
    server.Route("/announced", [](auto& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kGibibyte) +
               "\r\nConnection: close\r\n\r\n");
        const std::string piece(std::size_t{1} << 20, 'g');
        for (std::size_t sent = 0; sent < kGibibyte && c.Send(piece); sent += piece.size()) {
        }
    });
    server.Route("/streamed", [](auto& c) {
        c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        const std::string piece(std::size_t{1} << 20, 'g');
        for (std::size_t sent = 0; sent < kGibibyte && c.Send(piece); sent += piece.size()) {
        }
    });
    // Default options on purpose: this test checks the 64 MiB limit the game runs with, not the
    // small one of the fixture.
    CurlWebRequests web;
    for (const std::string path : {"/announced", "/streamed"}) {
        auto request = web.Get(server.Url(path));
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!request->IsDone() && std::chrono::steady_clock::now() < end) {
            web.Pump();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(request->IsDone()) << path;
        EXPECT_NE(request->Error().find("larger than the limit of 64 MiB"), std::string::npos)
            << path << ": " << request->Error();
        // What had arrived before the limit was hit is not handed out along with the error.
        EXPECT_TRUE(request->Bytes().empty()) << path;
    }
}

struct SongUrlCase {
    const char* name;
    const char* path;  // the song URL's path on the server
};

void PrintTo(const SongUrlCase& c, std::ostream* out) {
    *out << c.name << " {" << c.path << "}";
}

class HostileSongUrl : public CurlDownloadTest,
                       public ::testing::WithParamInterface<SongUrlCase> {};

// A song URL whose last part names no file: whatever the server answers is no song, so the
// load fails with the reader's message, and any file kept is a plain one inside the folder.
TEST_P(HostileSongUrl, FailsAsASongAndKeepsNothingOutsideTheFolder) {
    // Covers the paths both as written and with their dot segments resolved: /songs/.. resolves to
    // /. Whichever form the client sends, it gets a 200 with a page that is not a song.
    for (const char* path : {"/", "/songs/", "/songs/..", "/songs/%2e%2e", "/%2e%2e"}) {
        server_.Route(path, [](auto& c) {
            c.Send(LoopbackHttpServer::Response(200, "OK", "<html>an index</html>"));
        });
    }
    const fs::path folder = host_.Files().PersistentDataPath();
    const Outcome outcome = Run(true, server_.Url(GetParam().path), 1, 10.0f);
    // Failing and finishing are both acceptable here; what counts is that one of them happened and
    // what was left on disk.
    ASSERT_TRUE(outcome.Settled());
    if (outcome.body) {
        std::string error;
        const auto song = std::make_shared<keyfall::SongDataModel>();
        // A view into outcome.body, not a copy, so the outcome has to stay alive while the level
        // is built.
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(outcome.body->data()), outcome.body->size());
        EXPECT_FALSE(keyfall::BuildLevel(bytes, song, &error));
        EXPECT_EQ(error, "Not a valid midi file!");
    }
    for (const auto& [url, item] : AssetDownloader::Instance().Database().assets) {
        EXPECT_EQ(fs::path(item.localPath).parent_path(), folder) << item.localPath;
        const std::string name = fs::path(item.localPath).filename().string();
        // The parent check alone is not enough, because it only compares text: the parent of
        // "folder/.." is "folder" as well. The name itself must therefore be ruled out too.
        EXPECT_TRUE(name != "" && name != "." && name != "..") << item.localPath;
    }
    // Only plain files, directly in the folder.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The walk is recursive, so a subfolder fails the check itself and so does each file
        // within it.
        EXPECT_TRUE(entry.is_regular_file() && entry.path().parent_path() == folder)
            << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileSongUrl,
                         ::testing::Values(SongUrlCase{"DotDot", "/songs/.."},
                                           SongUrlCase{"EncodedDotDot", "/songs/%2e%2e"},
                                           SongUrlCase{"Empty", "/songs/"}),
                         tests::NamedCase{});

TEST(CurlWebRequests, ReadsFileUrlsAndReportsMissingFiles) {
    // Spaces and a percent sign have to be escaped in a URL and restored when the file is opened.
    // The process id keeps test runs going on at the same time from sharing a file.
    const fs::path file =
        fs::temp_directory_path() / ("keyfall curl test " + std::to_string(::getpid()) + "%.txt");
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the request starts.
    std::ofstream(file) << "local bytes";
    CurlWebRequests web;
    auto found = web.Get(platform::FileUrlFromPath(file.string()));
    auto missing = web.Get(platform::FileUrlFromPath((file.string() + ".gone")));
    const auto end = std::chrono::steady_clock::now() + 20s;
    // Both requests run side by side, and the loop waits until the slower one is done.
    while (!(found->IsDone() && missing->IsDone()) && std::chrono::steady_clock::now() < end) {
        web.Pump();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(found->Text(), "local bytes");
    EXPECT_FALSE(found->HasError()) << found->Error();
    EXPECT_EQ(found->Progress(), 1.0f);
    EXPECT_TRUE(missing->HasError());
    fs::remove(file);
}

TEST(CurlWebRequests, LoadsLibcurlWithTheFirstRequestOnly) {
    CurlWebRequests web;
    // Pumping with no request must not load the library, so a game that downloads nothing never
    // pays for it.
    web.Pump();
    EXPECT_FALSE(web.Loaded());
    auto missing = web.Get(platform::FileUrlFromPath("/nonexistent/keyfall/file"));
    // Checked before any Pump: Get itself does the loading, even for a file that does not exist.
    EXPECT_TRUE(web.Loaded());
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!missing->IsDone() && std::chrono::steady_clock::now() < end) {
        web.Pump();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(missing->HasError());
}

// Without libcurl every download fails at once with the reason, logged once, and the
// downloader's callers get their failure handler as for any failed download.
TEST(CurlWebRequests, WithoutTheLibraryEveryRequestFailsWithTheReason) {
    // Has to exist before the first Get, or the message counted below would be missed.
    engine::LogCapture log;
    WebOptions options;
    // A name that no library has, so loading it fails on any machine.
    options.library = "libkeyfall-no-such-curl.so.4";
    CurlWebRequests web(options);
    auto first = web.Get("http://127.0.0.1:9/song.mid");
    auto second = web.Get("http://127.0.0.1:9/song.mid");
    web.Pump();
    for (const auto* request : {first.get(), second.get()}) {
        EXPECT_TRUE(request->IsDone());
        EXPECT_TRUE(request->HasError());
        EXPECT_NE(request->Error().find("libkeyfall-no-such-curl.so.4"), std::string::npos)
            << request->Error();
        EXPECT_TRUE(request->Bytes().empty());
    }
    EXPECT_FALSE(web.Loaded());
    EXPECT_EQ(web.ActiveCount(), 0u);
    // Two requests failed but the reason is logged once, so a game that keeps retrying does not
    // fill the log.
    EXPECT_EQ(log.Count("Downloads are unavailable"), 1u);

    // Second half: the same broken backend behind the real downloader. The caller must get its
    // failure handler, and the finish handler fails the test if it ever runs.
    headless::HeadlessHost::Options hostOptions;
    hostOptions.web = &web;
    headless::HeadlessHost host(hostOptions);
    std::optional<std::string> failure;
    AssetDownloader::Instance().DownloadAsset(
        "http://127.0.0.1:9/song.mid", nullptr,
        [&failure](const std::string& error) { failure = error; },
        [](const platform::WebRequest&) { FAIL() << "a download without libcurl finished"; }, 5.0f);
    // Ten frames are plenty, as the request fails without waiting for any network; the loop stops
    // at the first report.
    for (int frame = 0; frame < 10 && !failure; ++frame) {
        host.Step();
    }
    EXPECT_TRUE(failure.has_value());
}

TEST(CurlWebRequests, ReleasingARunningRequestCancelsIt) {
    LoopbackHttpServer server;
    server.Route("/stall", [](auto& c) {
        // Promises 10 bytes and sends none, so the request stays unfinished however long it is
        // pumped.
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
        c.PauseUntilStopped();
    });
    CurlWebRequests web;
    auto request = web.Get(server.Url("/stall"));
    // About 100 ms of pumping, so that the connection is under way when the request is dropped.
    for (int i = 0; i < 20; ++i) {
        web.Pump();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(web.ActiveCount(), 1u);
    // Destroying the handle is the way to cancel. The count falls at once, with no Pump in
    // between.
    request.reset();
    EXPECT_EQ(web.ActiveCount(), 0u);
}

struct TlsCase {
    const char* name;
    const char* subjectAltName;  // whom the server's certificate is for
    bool trusted;                // its certificate is in the client's bundle
    const char* error;           // nullptr: the body arrives
};

// Found through the argument's type, like the other printers here, and shows in a failure whom the
// certificate names and whether the client knows it.
void PrintTo(const TlsCase& c, std::ostream* out) {
    *out << c.name << " {" << c.subjectAltName << (c.trusted ? ", trusted" : ", unknown") << "}";
}

class CurlTls : public ::testing::TestWithParam<TlsCase> {};

// Peers are verified: a certificate nobody vouches for, or one made out to another host, ends
// the download before any request is sent.
TEST_P(CurlTls, OnlyAVerifiedPeerIsRead) {
    const TlsCase& c = GetParam();
    tests::LoopbackTlsServer server(c.subjectAltName, "secure bytes");
    ASSERT_TRUE(server.Listening());
    WebOptions options;
    // Otherwise the options keep their default certificates, which do not include the one this
    // server presents.
    if (c.trusted) {
        options.caBundle = server.CertificateFile();
    }
    CurlWebRequests web(options);
    auto request = web.Get(server.Url());
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!request->IsDone() && std::chrono::steady_clock::now() < end) {
        web.Pump();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(request->IsDone());
    if (c.error == nullptr) {
        EXPECT_FALSE(request->HasError()) << request->Error();
        EXPECT_EQ(request->Text(), "secure bytes");
        EXPECT_EQ(server.Served(), 1);
    } else {
        EXPECT_NE(request->Error().find(c.error), std::string::npos) << request->Error();
        EXPECT_TRUE(request->Bytes().empty());
        // Nothing was served, so the refusal came during the handshake and the request never left
        // the client.
        EXPECT_EQ(server.Served(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CurlTls,
    ::testing::Values(TlsCase{"trusted certificate", "IP:127.0.0.1", true, nullptr},
                      TlsCase{"unknown issuer", "IP:127.0.0.1", false, "certificate problem"},
                      TlsCase{"made out to another host", "IP:127.0.0.2", true, "subject name"}),
    tests::NamedCase{});

TEST(CurlWebRequests, DescribesLimits) {
    // 67108864 bytes are written as "64 MiB" while 4096 stays in bytes. The "larger than the limit
    // of" messages expected above contain these same texts, so a change of format breaks those
    // tests as well.
    EXPECT_EQ(DescribeByteLimit(std::size_t{64} * 1024 * 1024), "64 MiB");
    EXPECT_EQ(DescribeByteLimit(4096), "4096 bytes");
    // Pins the defaults the game gets when it sets nothing; the gibibyte test depends on the first
    // of them.
    EXPECT_EQ(WebOptions{}.maxBodyBytes, std::size_t{64} * 1024 * 1024);
    EXPECT_EQ(WebOptions{}.maxRedirects, 5);
}

}  // namespace
}  // namespace vandor::backends::desktop
