#pragma once
// What a routine can wait on besides time: a transfer that finishes by itself
// (an HTTP download, a file load). The HTTP client implements it.
namespace engine {

class Transfer {
 public:
  virtual ~Transfer() = default;
  virtual bool IsDone() const = 0;
};

}  // namespace engine
