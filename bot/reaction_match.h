// How long the people at the table take to ring on a five, as one computer
// player can tell from what it receives: from the moment a five could be seen
// to a person's first ring on it, won or ignored because another came first.
// The match level centres its own reaction on the median of the people's,
// times a handicap that the rings themselves keep right: every five a
// computer player takes before any person rang on it says the computer
// players are too quick for the people and slows them, every five a person
// takes first quickens them twice as much, so that the people take about a
// third of the fives they contest, however the race is run.
#pragma once

#include <chrono>
#include <deque>

// The centre stays within these, whatever the people do.
constexpr int MATCH_FASTEST_MS = 250;
constexpr int MATCH_SLOWEST_MS = 5000;

class ReactionMatch {
public:
    using Clock = std::chrono::steady_clock;

    // `startMilliseconds` is the centre before any person has rung; at
    // `speed` every time seen counts `speed` times as long.
    ReactionMatch(int startMilliseconds, int speed);

    // A five that a person holding cards can see from `shownAt` on.
    void FiveShown(Clock::time_point shownAt);
    // A person rang at `at` on the five last shown.
    void PersonRang(Clock::time_point at);
    // A computer player rang on the five last shown.
    void ComputerRang();
    // The reaction to centre on, in milliseconds at speed 1.
    int CentreMilliseconds() const;

private:
    void Handicap(double factor);
    int Median() const;

    int start;
    int speed;
    std::deque<int> reactions;
    bool fiveOpen;
    bool personRang;
    bool computerRang;
    Clock::time_point fiveShownAt;
    double handicap;
};
