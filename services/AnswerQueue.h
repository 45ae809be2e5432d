#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The answers a service owes the game. Each runs inside Update, on the thread that calls Update,
// once its delay in frames has passed: a service never calls the game back from inside the call
// that asked, nor from another thread.
class AnswerQueue {
public:
    // owner names the service in the log when an answer throws.
    explicit AnswerQueue(std::string owner);

    // Queues an answer for the delayFrames-th Update from now; delays below 1 count as 1.
    void Post(std::function<void()> answer, int delayFrames = 1);
    // Runs the answers that are due, in the order they were posted. Answers posted while these
    // run wait for a later Update. An answer that throws is logged and the others still run.
    void Update();
    // Drops every answer not yet delivered.
    void Clear();
    std::size_t Pending() const { return entries.size(); }

private:
    struct Entry {
        int framesLeft;
        std::function<void()> answer;
    };
    std::string owner;
    std::vector<Entry> entries;
};
