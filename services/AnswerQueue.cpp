/*
 * Counts each posted answer down by one per Update and runs it when its count reaches zero.
 */
#include "services/AnswerQueue.h"

#include "engine/Log.h"

#include <exception>
#include <utility>

AnswerQueue::AnswerQueue(std::string owner) : owner(std::move(owner)) {}

void AnswerQueue::Post(std::function<void()> answer, int delayFrames) {
    if (!answer) return;
    // With a delay of 3 the count goes 2, 1, 0, so the third Update runs it.
    entries.push_back(Entry{delayFrames < 1 ? 1 : delayFrames, std::move(answer)});
}

void AnswerQueue::Update() {
    if (entries.empty()) return;
    std::vector<std::function<void()>> due;
    std::vector<Entry> waiting;
    for (Entry& e : entries) {
        if (--e.framesLeft <= 0) due.push_back(std::move(e.answer));
        else waiting.push_back(std::move(e));
    }
    // Stored before any answer runs, because an answer may call Post, which would otherwise change
    // entries during the loop.
    entries = std::move(waiting);
    for (auto& answer : due) {
        try {
            answer();
        } catch (const std::exception& e) {
            Log::Error(owner + ": an answer handler threw: " + e.what());
        } catch (...) {
            Log::Error(owner + ": an answer handler threw an unknown exception");
        }
    }
}

void AnswerQueue::Clear() { entries.clear(); }
