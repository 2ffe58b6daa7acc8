#include "bot/reaction_match.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

const int START_MS = 900;
const double STEP = 1.1;

// What a computer player sees, in order: a five shown to a person holding
// cards, a person's ring so long after it, a computer player's ring on it.
enum Kind { FIVE, PERSON, COMPUTER };
struct Event {
    Kind kind;
    int milliseconds;  // a person's ring: after the five was shown
};
using Events = std::vector<Event>;
const Event F{FIVE, 0};
const Event C{COMPUTER, 0};
Event P(int milliseconds) { return {PERSON, milliseconds}; }

// A five the person takes first.
Events Won(int milliseconds) { return {F, P(milliseconds)}; }
// Two fives the computer players take and one the person takes: the people's
// third, which leaves the handicap as it was.
Events Even(int milliseconds) { return {F, C, F, C, F, P(milliseconds)}; }
Events Join(std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
Events Times(int count, const Events& part) {
    Events all;
    for (int time = 0; time < count; ++time) all.insert(all.end(), part.begin(), part.end());
    return all;
}

int CentreAfter(const Events& events, int speed = 1) {
    ReactionMatch match(START_MS, speed);
    ReactionMatch::Clock::time_point shown = ReactionMatch::Clock::now();
    for (const Event& event : events) {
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

struct CentreCase {
    const char* what;
    Events events;
    double centre;
    int speed = 1;
};

const CentreCase CENTRE_CASES[] = {
    {"nobody seen yet", {}, START_MS},
    {"a five nobody rang on", {F}, START_MS},
    {"one person's ring", Won(1300), 1300},
    {"the median of three", Join({Won(1000), Even(2000), Even(1500)}), 1500},
    {"the middle of an even count", Join({Won(1000), Even(2000)}), 1500},
    {"one odd ring does not carry it", Join({Won(900), Even(950), Even(6000)}), 950},
    {"only the newest nine count", Join({Won(3000), Times(3, Even(3000)), Times(9, Even(800))}), 800},
    {"a person's second ring on one five is no new reaction", {F, P(1000), P(3000)}, 1000},
    {"a ring before the five could be seen is no reaction", {F, P(-200)}, START_MS},
    {"a ring with no five shown is no reaction", {P(700)}, START_MS},
    {"quicker than anyone reacts", Won(40), MATCH_FASTEST_MS},
    {"each five a computer player takes first slows it", Join({Won(1300), {F, C, F, C, F, C}}), 1300 * STEP * STEP * STEP},
    {"so does one before any person has rung", {F, C}, START_MS * STEP},
    {"several computer rings on one five count once", Join({Won(1300), {F, C, C, C}}), 1300 * STEP},
    {"a computer ring after a person's on the same five is no sign", {F, P(1300), C}, 1300},
    {"each five a person takes first quickens it twice as much", Join({Won(1300), {F, C, F, C, F, C}, Won(1300)}),
     1300 * STEP},
    {"a person's late ring after a computer's is a reaction, no win", Join({Won(1000), {F, C, P(1600)}}), 1300 * STEP},
    {"the first person's ring replaces the guess", {F, C, F, C, F, C, F, P(2500)}, 2500},
    {"at --speed 10 a tenth of the time is the same reaction", Won(130), 1300, 10},
};

TEST(ReactionMatch, CentresOnThePeoplesReactionsSlowerForEveryFiveTheyLose) {
    for (const CentreCase& test : CENTRE_CASES) {
        EXPECT_NEAR(CentreAfter(test.events, test.speed), test.centre, 1) << test.what;
    }
}

// People who never ring first slow it at most fourfold, people who always do
// quicken it as much, and the centre stays within a person's times.
TEST(ReactionMatch, TheHandicapAndTheCentreStayWithinBounds) {
    const Events lost = {F, C};
    EXPECT_EQ(CentreAfter(Times(60, lost)), START_MS * 4);
    EXPECT_EQ(CentreAfter(Join({Won(2500), Times(60, lost)})), MATCH_SLOWEST_MS);
    EXPECT_EQ(CentreAfter(Times(60, Won(1200))), 1200 / 4);
    EXPECT_EQ(CentreAfter(Times(60, Won(600))), MATCH_FASTEST_MS);
}

}  // namespace
