// A first-in, first-out queue on one vector: the front is an index into it,
// and the items taken are dropped once the queue is empty or they are half
// of it. The console's queues are short; this costs the page's module a
// fraction of what std::deque's blocks of pointers do.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace ruhalo {

template <typename T>
class Fifo {
public:
    bool empty() const { return head_ == items_.size(); }
    std::size_t size() const { return items_.size() - head_; }
    T& front() { return items_[head_]; }
    const T& operator[](std::size_t i) const { return items_[head_ + i]; }

    template <typename... Args>
    void emplace_back(Args&&... args)
    {
        items_.emplace_back(std::forward<Args>(args)...);
    }
    void push_back(T item) { items_.push_back(std::move(item)); }
    void pop_front()
    {
        if (++head_ == items_.size()) {
            clear();
        } else if (head_ >= kDropAt && head_ * 2 >= items_.size()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }
    void clear()
    {
        items_.clear();
        head_ = 0;
    }

private:
    static constexpr std::size_t kDropAt = 32;
    std::vector<T> items_;
    std::size_t head_ = 0;
};

}  // namespace ruhalo
