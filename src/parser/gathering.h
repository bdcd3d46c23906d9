#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace orvalite {

// Collects the items of one list being parsed at the end of a buffer that every enclosing list
// shares; the complete list takes its items into a vector of exactly its size. This spares the
// repeated growth and the spare capacity of the many small vectors of a tree.
template <typename T>
class Gathering {
 public:
  explicit Gathering(std::vector<T>& open) : open_(open), first_(open.size()) {}
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;
  // A list abandoned after a failure leaves nothing behind.
  ~Gathering() { open_.erase(begin(), open_.end()); }

  void add(T&& item) { open_.push_back(std::move(item)); }

  std::vector<T> take() {
    std::vector<T> items(std::make_move_iterator(begin()), std::make_move_iterator(open_.end()));
    open_.erase(begin(), open_.end());
    return items;
  }

 private:
  typename std::vector<T>::iterator begin() {
    return open_.begin() + static_cast<std::ptrdiff_t>(first_);
  }

  std::vector<T>& open_;
  std::size_t first_;
};

}  // namespace orvalite
