#pragma once
// Unbounded one-way channel of owned values between two threads. Sending never blocks; a send
// fails once the receiving end is gone. Several channels may share one Wakeup so that one thread
// can sleep until any of them has news.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "updater/wakeup.hpp"

namespace shell::channel {

using updater::channel::Wakeup;

enum class RecvStatus { Value, Empty, Disconnected };

namespace detail {
template <class T>
struct State {
    std::mutex mutex;
    std::deque<T> queue;
    bool sender_alive = true;
    bool receiver_alive = true;
    std::shared_ptr<Wakeup> wakeup;
};
}  // namespace detail

template <class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<detail::State<T>> state) : state_(std::move(state)) {}
    Sender(Sender&&) noexcept = default;
    // The end given up by the assignment counts as gone, as if it had been destroyed.
    Sender& operator=(Sender&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    ~Sender() { release(); }

    // False when the receiving end is gone; the value is then dropped.
    bool send(T value) {
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return false;
            state_->queue.push_back(std::move(value));
        }
        if (state_->wakeup) state_->wakeup->notify();
        return true;
    }

private:
    void release() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            state_->sender_alive = false;
        }
        if (state_->wakeup) state_->wakeup->notify();
        state_.reset();
    }

    std::shared_ptr<detail::State<T>> state_;
};

template <class T>
class Receiver {
public:
    explicit Receiver(std::shared_ptr<detail::State<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    // The end given up by the assignment counts as gone, as if it had been destroyed.
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { release(); }

    // Takes the oldest value without waiting. Values sent before the sender went away are still
    // delivered; Disconnected comes only once the queue is empty.
    RecvStatus try_recv(T& out) {
        std::lock_guard lock(state_->mutex);
        if (!state_->queue.empty()) {
            out = std::move(state_->queue.front());
            state_->queue.pop_front();
            return RecvStatus::Value;
        }
        return state_->sender_alive ? RecvStatus::Empty : RecvStatus::Disconnected;
    }

    std::optional<T> try_recv() {
        T value{};
        if (try_recv(value) == RecvStatus::Value) return value;
        return std::nullopt;
    }

private:
    void release() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            state_->queue.clear();
        }
        state_.reset();
    }

    std::shared_ptr<detail::State<T>> state_;
};

// A connected pair. With a wakeup, every send (and the sender going away) notifies it.
template <class T>
std::pair<Sender<T>, Receiver<T>> make(std::shared_ptr<Wakeup> wakeup = nullptr) {
    auto state = std::make_shared<detail::State<T>>();
    state->wakeup = std::move(wakeup);
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace shell::channel
