/*
 * Runs a small HTTPS endpoint on a thread of its own. The constructor signs a certificate, binds a
 * port the system picks, writes the PEM file and then starts the thread, so what the thread reads
 * is ready before it runs. The thread takes clients one after another and does handshake, request
 * and reply on a blocking socket. The owner and the thread share two atomics, a stop flag and the
 * count of answered requests. After a failed setup there is no thread, so a caller checks that the
 * server listens before using its address.
 */
#pragma once

// An HTTPS server on 127.0.0.1 for the download tests, with a self-signed certificate made
// when it starts: every request that completes the handshake gets the same small response.
// The certificate's PEM file lets a client choose to trust it.

#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace vandor::tests {

class LoopbackTlsServer {
  public:
    // `subjectAltName` names the hosts the certificate is for, e.g. "IP:127.0.0.1".
    LoopbackTlsServer(const std::string& subjectAltName, std::string body)
        : body_(std::move(body)) {
        if (!MakeCertificate(subjectAltName) || !OpenListener()) {
            return;
        }
        // The name needs port_, so it is built after OpenListener. Process id and port together
        // keep the files of servers running at the same time apart.
        certificateFile_ =
            std::filesystem::temp_directory_path() /
            ("keyfall-tls-" + std::to_string(::getpid()) + "-" + std::to_string(port_) + ".pem");
        if (std::FILE* out = std::fopen(certificateFile_.c_str(), "w")) {
            PEM_write_X509(out, certificate_.get());
            std::fclose(out);
        }
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~LoopbackTlsServer() {
        // The flag comes first, then the join, then the close: closing the listener while the
        // thread still polls it would leave the thread on a dead or reused descriptor.
        stopping_ = true;
        if (acceptor_.joinable()) {
            acceptor_.join();
        }
        if (listener_ >= 0) {
            ::close(listener_);
        }
        if (!certificateFile_.empty()) {
            std::filesystem::remove(certificateFile_);
        }
    }
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    // The thread starts as the constructor's last step, so a joinable thread means that
    // certificate and listener both succeeded.
    bool Listening() const { return acceptor_.joinable(); }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string CertificateFile() const { return certificateFile_.string(); }
    // Requests answered after a completed handshake.
    int Served() const { return served_; }

  private:
    // One deleter for the four OpenSSL handle types; the overload is picked by the pointer's type.
    struct Free {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
        void operator()(X509* cert) const { X509_free(cert); }
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
        void operator()(SSL* ssl) const { SSL_free(ssl); }
    };

    bool MakeCertificate(const std::string& subjectAltName) {
        key_.reset(EVP_EC_gen("P-256"));
        certificate_.reset(X509_new());
        if (!key_ || !certificate_) {
            return false;
        }
        X509* cert = certificate_.get();
        // The field holds the version minus one, so 2 means X.509 v3, the version that allows
        // extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Validity starts an hour in the past, so a client whose clock runs slightly behind still
        // finds the certificate valid.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key_.get());
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Keyfall test"), -1, -1,
                                   0);
        // Issuer equal to subject, together with signing by its own key below, makes the
        // certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX extensions;
        X509V3_set_ctx_nodb(&extensions);
        X509V3_set_ctx(&extensions, cert, cert, nullptr, nullptr, 0);
        for (const auto& [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                         std::pair{NID_subject_alt_name, subjectAltName.c_str()}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &extensions, nid, value);
            if (extension == nullptr) {
                return false;
            }
            // X509_add_ext stores a copy, so the extension made here is still ours to free.
            X509_add_ext(cert, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // The signature covers the fields and extensions set above, so it has to come after them.
        // X509_sign returns the signature's size, and 0 on failure.
        if (X509_sign(cert, key_.get(), EVP_sha256()) == 0) {
            return false;
        }
        context_.reset(SSL_CTX_new(TLS_server_method()));
        return context_ && SSL_CTX_use_certificate(context_.get(), cert) == 1 &&
               SSL_CTX_use_PrivateKey(context_.get(), key_.get()) == 1;
    }

    bool OpenListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            return false;
        }
        // The address was bound with port 0, which lets the system choose a free one; the number
        // is known only after asking the socket.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        return true;
    }

    // One connection at a time: a client that refuses the certificate ends its handshake at
    // once, and a silent one is dropped after the socket's time limit.
    void AcceptLoop() {
        // OpenSSL writes with write(): a client that hung up must give EPIPE here, not a signal
        // that ends the whole test.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!stopping_) {
            pollfd watch{listener_, POLLIN, 0};
            // The 20 ms limit brings an idle thread back to test stopping_, so the destructor's
            // join is not held up by an accept that no client answers.
            if (::poll(&watch, 1, 20) <= 0) {
                continue;
            }
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            const timeval limit{5, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            Serve(client);
            ::close(client);
        }
    }

    // SSL_set_fd does not take over the socket: the SSL object is freed on return and AcceptLoop
    // closes the descriptor afterwards.
    void Serve(int client) {
        std::unique_ptr<SSL, Free> ssl(SSL_new(context_.get()));
        if (!ssl || SSL_set_fd(ssl.get(), client) != 1 || SSL_accept(ssl.get()) != 1) {
            ERR_clear_error();
            return;
        }
        std::string request;
        char buffer[2048];
        // Reads until the blank line that ends the headers, searching the whole text so that a
        // terminator split over two reads is found. The size is tested before a read, so the text
        // can reach at most 65535 + 2048 bytes.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int got = SSL_read(ssl.get(), buffer, sizeof buffer);
            if (got <= 0) {
                ERR_clear_error();
                return;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        const std::string response =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
            "\r\nConnection: close\r\n\r\n" + body_;
        // On this blocking socket, without partial writes enabled, a positive result means the
        // whole response was written.
        if (SSL_write(ssl.get(), response.data(), static_cast<int>(response.size())) > 0) {
            ++served_;
        }
        SSL_shutdown(ssl.get());
        ERR_clear_error();
    }

    std::string body_;
    std::unique_ptr<EVP_PKEY, Free> key_;
    std::unique_ptr<X509, Free> certificate_;
    std::unique_ptr<SSL_CTX, Free> context_;
    // Stays -1 until a socket is opened, which is how the destructor knows whether there is one to
    // close.
    int listener_ = -1;
    int port_ = 0;
    std::filesystem::path certificateFile_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> served_{0};
    std::thread acceptor_;
};

}  // namespace vandor::tests
