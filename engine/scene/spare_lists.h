#pragma once
// Lists a call borrows for its length and hands back, so that work done
// many times a tick (a lamp lit, a label shown: each a walk of a subtree for
// the components that come alive or die) allocates nothing once warm. A
// lease is a list of its own even while another is out: the hooks such a
// call runs may start the same work again before the first lease is back.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class SpareLists {
 public:
  class Lease {
   public:
    explicit Lease(SpareLists& spares) : spares_(spares) {
      if (!spares.free_.empty()) {
        list_ = std::move(spares.free_.back());
        spares.free_.pop_back();
        list_.clear();
      }
    }
    ~Lease() {
      if (spares_.free_.size() < kKept) spares_.free_.push_back(std::move(list_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& operator*() { return list_; }

   private:
    SpareLists& spares_;
    std::vector<T> list_;
  };

 private:
  static constexpr std::size_t kKept = 8;
  std::vector<std::vector<T>> free_;
};

}  // namespace engine
