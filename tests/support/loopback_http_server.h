#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests, on a free port the system
// picks. It answers GETs from a table of paths (the query is ignored when
// matching, kept in the request log) and can misbehave on purpose: stall,
// cut a body short, send a body without a length. One thread per
// connection; every connection is closed after its answer. Stop() (or the
// destructor) ends every connection, stalled ones included.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackHttpServer {
 public:
  enum class Mode {
    Normal,          // status line, Content-Length, the body
    StallAfterHead,  // the head and the first `stall_after` bytes of the body, then nothing until Stop
    CutShort,        // announces the whole body, sends `stall_after` bytes, then closes
    NoLength,        // no Content-Length: the body, then the connection closes
    Trickle,         // the head, then the body one byte every `stall_after` milliseconds
  };
  struct Response {
    int status = 200;
    std::string body;
    Mode mode = Mode::Normal;
    std::size_t stall_after = 0;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" (no trailing slash).
  std::string url() const;

  void Set(const std::string& path, Response response);
  void Set(const std::string& path, std::string body) { Set(path, Response{200, std::move(body)}); }
  void Remove(const std::string& path);
  // Request targets in arrival order, queries included.
  std::vector<std::string> requests() const;
  int CountRequests(const std::string& path) const;
  void Stop();


 private:
  void AcceptLoop();
  void Serve(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::condition_variable stop_signal_;
  std::map<std::string, Response> routes_;
  std::vector<std::string> requests_;
  std::vector<std::thread> connections_;
};

// A port on 127.0.0.1 where nothing listens, for as long as this lives: the socket stays bound
// but never listens, so a connection is refused, and no other test's server can be given the
// port meanwhile (a port closed again at once could be handed out to a server started in
// parallel, which would then answer).
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int port() const { return port_; }
  std::string url() const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
