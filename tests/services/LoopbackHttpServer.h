/*
 * Plays the web server for client tests, with routes for the situations a client must cope with:
 * plain answers, delay, an oversized body, redirects, a dropped connection. The constructor binds
 * and starts an accept thread, which gives each connection a thread of its own running Serve.
 * These threads share the stop flag, the request counter and, under the mutex, the JSON body and
 * the thread list. Stop raises the flag and joins them all.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the web-fetch tests: started and stopped by the test,
// one thread per connection, every wait bounded so that Stop never hangs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    // Routes: "/text" a short text, "/slow" answers after 10 s, "/huge" streams bytes without a length
    // until the client gives up, "/huge-declared" announces 100 MB, "/missing" is a 404, "/close" closes
    // without answering, "/redirect" sends to "/text", "/loop" redirects to itself, "/to-file" redirects
    // to a file: address, "/json" answers the body set by SetJson.
    LoopbackHttpServer() {
        listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so parallel test runs don't collide;
        // getsockname below reads the choice back.
        addr.sin_port = 0;
        int yes = 1;
        ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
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
    ~LoopbackHttpServer() { Stop(); }

    bool Running() const { return listenFd >= 0; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    int Port() const { return port; }
    void SetJson(std::string body) {
        std::lock_guard lock(mutex);
        json = std::move(body);
    }
    int Requests() const { return requests.load(); }

    void Stop() {
        if (stopping.exchange(true)) return;
        // The acceptor goes first: once it has ended, no connection can be added and the list
        // taken below is complete. The listening socket is closed last, when nothing polls it any
        // more.
        if (acceptor.joinable()) acceptor.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex);
            // Taken under the lock but joined outside it: a thread answering /json needs the same
            // mutex, and joining it with the lock held could wait forever.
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
            // A recv or send that makes no progress for 2 s fails, so a silent client can't hold
            // up the join in Stop for long.
            timeval tv{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            std::lock_guard lock(mutex);
            connections.emplace_back([this, fd] { Serve(fd); ::close(fd); });
        }
    }

    bool Send(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a
            // client that hung up an error return instead of a SIGPIPE, which would end the test
            // process.
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // extra must consist of whole header lines with their line endings, because the blank line
    // that closes the header follows it directly.
    static std::string Answer(const std::string& status, const std::string& body, const std::string& extra = "") {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    void Serve(int fd) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // Counted before the route is chosen, so /close counts too, while a client that leaves
        // before its header is complete doesn't.
        ++requests;
        std::size_t a = request.find(' ');
        std::size_t b = request.find(' ', a + 1);
        // In "GET /text HTTP/1.1" the spaces sit at 3 and 9, so this takes 5 characters from
        // position 4. A query string stays part of the path and ends in the 404.
        std::string path = request.substr(a + 1, b - a - 1);
        if (path == "/text") {
            Send(fd, Answer("200 OK", "hello from the loopback"));
        } else if (path == "/json") {
            std::string body;
            {
                std::lock_guard lock(mutex);
                body = json;
            }
            Send(fd, Answer("200 OK", body));
        } else if (path == "/slow") {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Sleeps in 10 ms steps so that Stop can cut the 10 s short.
            while (!stopping && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Send(fd, Answer("200 OK", "late"));
        } else if (path == "/huge") {
            if (!Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n")) return;
            std::string chunk(64 * 1024, 'x');
            // 1024 chunks of 64 KiB cap the stream at 64 MiB, even for a client that reads on
            // without a limit.
            for (int i = 0; i < 1024 && !stopping; ++i)
                if (!Send(fd, chunk)) return;
        } else if (path == "/huge-declared") {
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\nxxxx");
        } else if (path == "/close") {
            return;
        } else if (path == "/redirect") {
            Send(fd, Answer("302 Found", "", "Location: /text\r\n"));
        } else if (path == "/loop") {
            Send(fd, Answer("302 Found", "", "Location: /loop\r\n"));
        } else if (path == "/to-file") {
            Send(fd, Answer("302 Found", "", "Location: file:///etc/hostname\r\n"));
        } else {
            Send(fd, Answer("404 Not Found", "no such page"));
        }
    }

    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::mutex mutex;
    std::string json = "{}";
    std::thread acceptor;
    std::vector<std::thread> connections;
};
