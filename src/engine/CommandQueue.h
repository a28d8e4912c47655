// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's queue of commands still to send. A whole operation's list (over 50,000
// commands for a full receiver) is taken over as it was built, not copied, and each command
// sent gives its strings back at once; the spent front is dropped in batches.
#pragma once

#include "QueuedCommand.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

class TCommandQueue {
public:
    using const_iterator = TCommandList::const_iterator;

    bool empty() const { return head_ == list_.size(); }
    std::size_t size() const { return list_.size() - head_; }
    const TQueuedCommand& front() const { return list_[head_]; }
    const TQueuedCommand& back() const { return list_.back(); }
    const_iterator begin() const { return list_.begin() + static_cast<std::ptrdiff_t>(head_); }
    const_iterator end() const { return list_.end(); }

    // The commands still queued, in their order, equal those of the list.
    bool operator==(const TCommandList& list) const { return std::equal(begin(), end(), list.begin(), list.end()); }

    void push_back(TQueuedCommand c) { list_.push_back(std::move(c)); }

    // Takes the commands over; into an empty queue without copying a single one.
    void append(TCommandList commands)
    {
        if (empty()) {
            list_ = std::move(commands);
            head_ = 0;
            return;
        }
        list_.insert(list_.end(), std::make_move_iterator(commands.begin()), std::make_move_iterator(commands.end()));
    }

    void pop_front()
    {
        list_[head_] = TQueuedCommand{};
        ++head_;
        if (head_ == list_.size()) {
            clear();
        } else if (head_ >= kCompactAt && head_ * 2 >= list_.size()) {
            list_.erase(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }

    // Removes every command after the front for which drop(c) holds, in one pass; dropped(c)
    // sees each before it goes. Returns how many went.
    template <class Drop, class Dropped>
    std::size_t dropAfterFront(Drop drop, Dropped dropped)
    {
        if (size() < 2)
            return 0;
        std::size_t kept = head_ + 1;
        for (std::size_t i = head_ + 1; i < list_.size(); ++i) {
            if (drop(list_[i])) {
                dropped(list_[i]);
                continue;
            }
            if (kept != i)
                list_[kept] = std::move(list_[i]);
            ++kept;
        }
        const std::size_t gone = list_.size() - kept;
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(kept), list_.end());
        return gone;
    }

    void clear()
    {
        TCommandList().swap(list_);
        head_ = 0;
    }

private:
    // Spent commands are dropped from the front once they are this many and half the list.
    static constexpr std::size_t kCompactAt = 1024;
    TCommandList list_;
    std::size_t head_ = 0;
};
