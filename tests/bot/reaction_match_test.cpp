#include "bot/reaction_match.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const int START_MS = 900;

// What a computer player sees, in order: a five shown to a person holding
// cards, a person's ring so long after it, a computer player's ring on it.
enum Kind { FIVE, PERSON, COMPUTER };
struct Event {
    Kind kind;
    int milliseconds;  // a person's ring: after the five was shown
};
const Event Five{FIVE, 0};
const Event Computer{COMPUTER, 0};
Event Person(int milliseconds) { return {PERSON, milliseconds}; }

struct CentreCase {
    const char* what;
    std::vector<Event> events;
    int centre;
    int speed = 1;
};

int CentreAfter(const CentreCase& test) {
    ReactionMatch match(START_MS, test.speed);
    ReactionMatch::Clock::time_point shown = ReactionMatch::Clock::now();
    for (const Event& event : test.events) {
        if (event.kind == FIVE) {
            shown += std::chrono::seconds(10);
            match.FiveShown(shown);
        } else if (event.kind == PERSON) {
            match.PersonRang(shown + std::chrono::milliseconds(event.milliseconds));
        } else {
            match.ComputerRang();
        }
    }
    return match.CentreMilliseconds();
}

// Three fives that the computer players took alone, after the people's
// median of 1300 ms: 12 % slower each.
const int AFTER_THREE_TAKEN = static_cast<int>(1300 * 1.12 * 1.12 * 1.12);

const CentreCase CENTRE_CASES[] = {
    {"nobody seen yet", {}, START_MS},
    {"a five nobody rang on", {Five}, START_MS},
    {"one person's ring", {Five, Person(1300)}, 1300},
    {"the median of three", {Five, Person(1000), Five, Person(2000), Five, Person(1500)}, 1500},
    {"the middle of an even count", {Five, Person(1000), Five, Person(2000)}, 1500},
    {"one odd ring does not carry it", {Five, Person(900), Five, Person(950), Five, Person(6000)}, 950},
    {"only the newest nine count",
     {Five, Person(3000), Five, Person(3000), Five, Person(3000), Five, Person(3000), Five, Person(800), Five,
      Person(800), Five, Person(800), Five, Person(800), Five, Person(800), Five, Person(800), Five, Person(800),
      Five, Person(800), Five, Person(800)},
     800},
    {"a person's second ring on one five is no new reaction", {Five, Person(1000), Person(3000)}, 1000},
    {"a ring before the five could be seen is no reaction", {Five, Person(-200)}, START_MS},
    {"a ring with no five shown is no reaction", {Person(700)}, START_MS},
    {"quicker than anyone reacts", {Five, Person(40)}, MATCH_FASTEST_MS},
    {"fives the computer players took alone slow it",
     {Five, Person(1300), Five, Computer, Five, Computer, Five, Computer},
     AFTER_THREE_TAKEN},
    {"so do they before any person has rung", {Five, Computer}, static_cast<int>(START_MS * 1.12)},
    {"several computer rings on one five count once", {Five, Person(1300), Five, Computer, Computer, Computer},
     static_cast<int>(1300 * 1.12)},
    {"a computer ring after a person's on the same five is no sign",
     {Five, Person(1300), Computer},
     1300},
    {"a person's ring, late after a computer's, is a reaction and ends the slowing",
     {Five, Person(1000), Five, Computer, Five, Computer, Person(1600)},
     1300},
    {"at --speed 10 a tenth of the time is the same reaction", {Five, Person(130)}, 1300, 10},
};

TEST(ReactionMatch, CentresOnThePeoplesReactionsAndSlowsWhenTheyNeverRingFirst) {
    for (const CentreCase& test : CENTRE_CASES) EXPECT_NEAR(CentreAfter(test), test.centre, 1) << test.what;
}

TEST(ReactionMatch, FivesTakenAloneOneAfterAnotherStopAtTheSlowest) {
    std::vector<Event> events;
    for (int five = 0; five < 60; ++five) events.insert(events.end(), {Five, Computer});
    EXPECT_EQ(CentreAfter({"sixty fives", events, 0}), MATCH_SLOWEST_MS);
    events.push_back(Five);
    events.push_back(Person(2500));
    EXPECT_EQ(CentreAfter({"then a person rings", events, 0}), 2500);
}

}  // namespace
