/*
 * Serves canned HTTP answers from background threads. The acceptor thread hands each connection to
 * its own thread, which reads a request head, logs the target, copies the matching response and
 * writes it in the chosen mode. mutex_ guards the routes, the request log and the list of
 * connection threads, while the atomic stopping_ flag is polled by the loops. The constructor
 * starts the acceptor last, and Stop joins it before the connection threads.
 */
#include "tests/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testing_support {
namespace {

// A single send may take only part of the data, so this loops until all is handed over.
// MSG_NOSIGNAL turns a peer that has hung up into a false result, where SIGPIPE would otherwise
// end the test process.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Port 0 lets the system choose, and PortOf then reads the choice back. The caller owns the
// returned descriptor, which is bound but not yet listening; RefusingPort relies on that.
int BindLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  return fd;
}

int PortOf(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  listen_fd_ = BindLoopback(0);
  port_ = PortOf(listen_fd_);
  ::listen(listen_fd_, 16);
  // Started in the body, not the initialiser list, because the loop uses mutex_ and other members
  // declared after acceptor_.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

std::string LoopbackHttpServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackHttpServer::Set(const std::string& path, Response response) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(response);
}

void LoopbackHttpServer::Remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  routes_.erase(path);
}

std::vector<std::string> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int LoopbackHttpServer::CountRequests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& r : requests_)
    if (r.substr(0, r.find('?')) == path) ++n;
  return n;
}

void LoopbackHttpServer::Stop() {
  // The first caller does the work and later calls return at once, so the destructor may follow an
  // explicit Stop without closing the socket twice.
  if (stopping_.exchange(true)) return;
  stop_signal_.notify_all();
  // Once the acceptor has ended, no thread can be added to connections_, so the swap below takes
  // the complete list.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  // Joined without the lock, since Serve needs mutex_ to finish and would otherwise deadlock.
  for (auto& t : connections) t.join();
  ::close(listen_fd_);
}

RefusingPort::RefusingPort() : fd_(BindLoopback(0)), port_(PortOf(fd_)) {}

RefusingPort::~RefusingPort() { ::close(fd_); }

std::string RefusingPort::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackHttpServer::AcceptLoop() {
  while (!stopping_) {
    pollfd waiting{listen_fd_, POLLIN, 0};
    // The 50 ms timeout lets the loop look at stopping_ again when no client comes.
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void LoopbackHttpServer::Serve(int fd) {
  std::string request;
  char buffer[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (request.find("\r\n\r\n") == std::string::npos && !stopping_ && std::chrono::steady_clock::now() < deadline) {
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  std::string target;
  if (const auto sp = request.find(' '); sp != std::string::npos) {
    const auto sp2 = request.find(' ', sp + 1);
    // For "GET /a?x=1 HTTP/1.1", sp is 3 and sp2 is 10, giving six characters, "/a?x=1". Without a
    // second space the count is huge and substr stops at the end.
    target = request.substr(sp + 1, sp2 - sp - 1);
  }
  Response response{404, "not here\n"};
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(target);
    // The response is copied, so sending needs no lock and a later Set or Remove leaves this
    // answer unchanged.
    if (const auto it = routes_.find(target.substr(0, target.find('?'))); it != routes_.end()) response = it->second;
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  if (response.mode != Mode::NoLength) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (SendAll(fd, head.data(), head.size())) {
    switch (response.mode) {
      case Mode::Normal:
      case Mode::NoLength:
        SendAll(fd, response.body.data(), response.body.size());
        break;
      case Mode::CutShort:
        SendAll(fd, response.body.data(), std::min(response.stall_after, response.body.size()));
        break;
      case Mode::Trickle: {
        std::unique_lock lock(mutex_);
        for (std::size_t i = 0; i < response.body.size() && !stopping_.load(); ++i) {
          lock.unlock();
          // The lock is dropped while sending so that a slow client does not block other threads.
          // Leaving here with it released is fine, as unique_lock unlocks only what it holds.
          if (!SendAll(fd, response.body.data() + i, 1)) break;
          lock.lock();
          stop_signal_.wait_for(lock, std::chrono::milliseconds(response.stall_after),
                                [this] { return stopping_.load(); });
        }
        break;
      }
      case Mode::StallAfterHead: {
        SendAll(fd, response.body.data(), std::min(response.stall_after, response.body.size()));
        std::unique_lock lock(mutex_);
        stop_signal_.wait(lock, [this] { return stopping_.load(); });
        break;
      }
    }
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

}  // namespace testing_support
