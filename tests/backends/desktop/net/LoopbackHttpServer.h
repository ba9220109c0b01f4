/*
 * Listens on a port chosen by the system and answers each connection on its own thread. One
 * acceptor thread takes connections and starts workers; a worker reads the request head, counts
 * the path, and hands the socket to the matching handler or answers 404. Routes, counters and the
 * worker list share one mutex, while an atomic stop flag is polled by the waiting loops so that
 * the destructor can join every thread.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the download tests: each path answers through a
// handler that writes the raw response, so a test can stall, trickle or lie as it needs.
// Every connection is closed after its one response.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vandor::tests {

class LoopbackHttpServer {
  public:
    // Borrows the socket and the server's stop flag. Serve closes the socket once the handler
    // returns, so a handler must not keep the connection.
    class Connection {
      public:
        Connection(int socket, const std::atomic<bool>& stopping)
            : socket_(socket), stopping_(stopping) {}
        // False once the client went away.
        bool Send(std::string_view bytes) {
            while (!bytes.empty()) {
                // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
                // to a closed connection into an error return; otherwise SIGPIPE would by default
                // end the test process.
                const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (sent <= 0) {
                    return false;
                }
                bytes.remove_prefix(static_cast<std::size_t>(sent));
            }
            return true;
        }
        // Waits, cut short when the server stops or the client hangs up.
        void Pause(std::chrono::milliseconds duration) {
            const auto end = std::chrono::steady_clock::now() + duration;
            while (!stopping_ && std::chrono::steady_clock::now() < end) {
                // Waits in slices of 10 ms so that a stop request is noticed soon.
                pollfd watch{socket_, POLLIN, 0};
                if (::poll(&watch, 1, 10) > 0) {
                    char byte = 0;
                    // A result of 0 means the peer closed its side. MSG_PEEK leaves real data in
                    // the queue, and MSG_DONTWAIT keeps the check from blocking.
                    if (::recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
                        return;  // closed by the client
                    }
                }
            }
        }
        // The hour is just an upper bound; the stop flag or a client hanging up ends the wait
        // earlier.
        void PauseUntilStopped() { Pause(std::chrono::hours{1}); }

      private:
        int socket_;
        const std::atomic<bool>& stopping_;
    };
    using Handler = std::function<void(Connection&)>;

    LoopbackHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        // Binding to port 0 lets the system pick, and getsockname then reads the choice back. If
        // either call fails, port_ stays 0 and Listening() is false.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener_, 16) == 0) {
            socklen_t length = sizeof address;
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
            port_ = ntohs(address.sin_port);
        }
        // Started last, because the thread uses the listener at once.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~LoopbackHttpServer() {
        stopping_ = true;
        // The acceptor is joined before the workers are collected, so no new worker can be added
        // after the swap.
        acceptor_.join();
        ::close(listener_);
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            // Moved out under the lock but joined without it: a worker still needs the mutex in
            // Serve, and holding it here would deadlock.
            workers.swap(workers_);
        }
        for (auto& worker : workers) {
            worker.join();
        }
    }
    // The threads hold this object's address, so it cannot be copied.
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool Listening() const { return port_ != 0; }
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // The path is matched without its query. Setting a path again replaces its handler for later
    // requests.
    void Route(const std::string& path, Handler handler) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(handler);
    }
    // Includes requests for paths without a route, which are counted too.
    int Hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto found = hits_.find(path);
        return found == hits_.end() ? 0 : found->second;
    }

    // A whole response with a length.
    static std::string Response(int status, std::string_view reason, std::string_view body,
                                std::string_view extraHeaders = {}) {
        // The length is counted in bytes from the body. Each extra header must end with its own
        // line break, since the blank line follows directly.
        return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
               std::string(extraHeaders) + "\r\n" + std::string(body);
    }

  private:
    void AcceptLoop() {
        while (!stopping_) {
            pollfd watch{listener_, POLLIN, 0};
            // The 20 ms limit lets the loop see the stop flag when nobody connects.
            if (::poll(&watch, 1, 20) <= 0) {
                continue;
            }
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::lock_guard lock(mutex_);
            // Finished threads stay in the list until the destructor joins them.
            workers_.emplace_back([this, client] { Serve(client); });
        }
    }

    void Serve(int client) {
        std::string request;
        char buffer[2048];
        // Reads up to the blank line that ends the headers, or about 64 KB; a request body is not
        // awaited.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
               !stopping_) {
            pollfd watch{client, POLLIN, 0};
            if (::poll(&watch, 1, 20) <= 0) {
                continue;
            }
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // "GET /path?query HTTP/1.1"
        const std::size_t start = request.find(' ');
        // For "GET /store.csv?x=1 HTTP/1.1" start is 3 and end is 14, giving the 10 characters
        // "/store.csv". Without a space, start + 1 wraps round to 0, and the check below yields an
        // empty path.
        const std::size_t end = request.find_first_of(" ?", start + 1);
        const std::string path = start == std::string::npos || end == std::string::npos
                                     ? std::string{}
                                     : request.substr(start + 1, end - start - 1);
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            // Counted before the response goes out, so a client that has its answer already finds
            // the hit recorded.
            ++hits_[path];
            if (const auto found = routes_.find(path); found != routes_.end()) {
                // Copied so that it runs without the lock; a handler that stalls must not block
                // other requests or Hits.
                handler = found->second;
            }
        }
        Connection connection(client, stopping_);
        if (handler) {
            handler(connection);
        } else {
            connection.Send(Response(404, "Not Found", "no such file"));
        }
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }

    int listener_ = -1;
    // Written only in the constructor before the acceptor starts, so it is read without the lock.
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    // Guards the two maps and the worker list below; mutable so that the const Hits can lock it.
    mutable std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> workers_;
};

}  // namespace vandor::tests
