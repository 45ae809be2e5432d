/*
 * Serves one fixed text over TLS with a certificate that no client trusts beforehand, so tests can
 * check both refusal and, through CertificatePem, acceptance. The constructor makes the key, the
 * certificate and the TLS context before it opens the port, and any failure on the way leaves
 * Running false. An accept thread then starts one thread per connection, each with its own SSL
 * object made from the shared context. Stop joins them all before the destructor frees that
 * context.
 */
#pragma once
// An https server on 127.0.0.1 for the certificate tests: a self-signed certificate for the
// address 127.0.0.1 made at start, one short text for every request. Started and stopped by the test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackTlsServer {
public:
    LoopbackTlsServer() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (!key || !cert) return;
        // Versions count from zero, so 2 means X.509 v3, the version that allows the extensions
        // added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until an hour ahead, which leaves room for small clock
        // differences.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // The issuer equals the subject, as a self-signed certificate requires. name still belongs
        // to cert and must not be freed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        for (const char* ext : {"subjectAltName=IP:127.0.0.1", "basicConstraints=critical,CA:TRUE"}) {
            std::string text(ext);
            // Splits at the first '=' only: the second text gives "basicConstraints" and
            // "critical,CA:TRUE".
            std::size_t eq = text.find('=');
            X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &v3, text.substr(0, eq).c_str(), text.substr(eq + 1).c_str());
            if (e) {
                // The certificate takes a copy, so the extension is freed here.
                X509_add_ext(cert, e, -1);
                X509_EXTENSION_free(e);
            }
        }
        // Signing comes after all fields and extensions, since the signature covers them and a
        // later change would invalidate it. The result is the signature's length, with 0 for
        // failure.
        if (X509_sign(cert, key, EVP_sha256()) == 0) return;
        ctx = SSL_CTX_new(TLS_server_method());
        // The context takes its own references to the certificate and the key, so the destructor
        // still releases the ones held here.
        if (!ctx || SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1) return;

        listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd, 16) != 0) {
            ::close(listenFd);
            listenFd = -1;
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~LoopbackTlsServer() {
        // Connection threads create their SSL objects from ctx, so they must have ended before it
        // is freed.
        Stop();
        if (ctx) SSL_CTX_free(ctx);
        if (cert) X509_free(cert);
        if (key) EVP_PKEY_free(key);
    }

    bool Running() const { return listenFd >= 0; }
    int Port() const { return port; }
    // The certificate in PEM form, for a client that is told to trust it.
    std::string CertificatePem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        long n = BIO_get_mem_data(bio, &data);
        // data points into the BIO's own buffer, so the text is copied out before BIO_free.
        std::string pem(data, static_cast<std::size_t>(n));
        BIO_free(bio);
        return pem;
    }

    void Stop() {
        if (stopping.exchange(true)) return;
        if (acceptor.joinable()) acceptor.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex);
            // Swapped out under the lock, then joined without it; the acceptor has ended by now,
            // so the list can't grow again.
            threads.swap(connections);
        }
        for (auto& t : threads) t.join();
        if (listenFd >= 0) ::close(listenFd);
    }

private:
    void AcceptLoop() {
        while (!stopping) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            timeval tv{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            std::lock_guard lock(mutex);
            connections.emplace_back([this, fd] { Serve(fd); ::close(fd); });
        }
    }

    void Serve(int fd) {
        // The client may hang up mid-handshake (an untrusted certificate): no SIGPIPE for that.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // OpenSSL writes to the socket itself, so MSG_NOSIGNAL can't be passed as in the plain
        // server. SIGPIPE from a failed write goes to the writing thread, so blocking it in this
        // one is enough and leaves the other threads' masks alone.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                int n = SSL_read(ssl, buf, sizeof buf);
                // A failed or timed-out read only ends the loop; the answer is still attempted.
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            std::string body = "hello over tls";
            std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
            SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
            // A single call sends the closing notice without waiting for the client's.
            SSL_shutdown(ssl);
        }
        // This doesn't close fd, which SSL_set_fd leaves with the caller; the lambda in AcceptLoop
        // closes it afterwards.
        SSL_free(ssl);
        ERR_clear_error();
    }

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    SSL_CTX* ctx = nullptr;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::thread acceptor;
    std::vector<std::thread> connections;
};
