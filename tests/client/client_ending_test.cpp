// Whichever thread sees the end first tells it; main waits for that one and
// ends the program with its words, whatever the other threads tell after it.
#include "client/client_ending.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>
#include <vector>

namespace {

using Cause = ClientEnd::Cause;

// The ends in `told` are told in order, and `seen` is what Wait must return, so in each row it
// equals the first of `told`.
struct EndingCase {
    const char* what;
    std::vector<ClientEnd> told;
    ClientEnd seen;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.what; }

class FirstEnd : public ::testing::TestWithParam<EndingCase> {};

TEST_P(FirstEnd, IsTheOneMainSees) {
    ClientEnding ending;
    // Every end is told before Wait is called, on this same thread, so Wait has to return from
    // what is already stored. If it only woke on a later Tell, it would hang here.
    for (const ClientEnd& end : GetParam().told) ending.Tell(end);
    ClientEnd seen = ending.Wait();
    EXPECT_EQ(seen.cause, GetParam().seen.cause);
    EXPECT_EQ(seen.error, GetParam().seen.error);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FirstEnd,
    ::testing::Values(EndingCase{"the input alone", {{Cause::INPUT_ENDED, 0}}, {Cause::INPUT_ENDED, 0}},
                      EndingCase{"a failed send, then the receive it broke",
                                 {{Cause::SEND_FAILED, 32}, {Cause::CONNECTION_ENDED, 104}},
                                 {Cause::SEND_FAILED, 32}},
                      EndingCase{"the server's close, then the end of the input",
                                 {{Cause::CONNECTION_ENDED, 0}, {Cause::INPUT_ENDED, 0}},
                                 {Cause::CONNECTION_ENDED, 0}}));

TEST(ClientEnding, MainWaitingWakesForAnEndToldOnAnotherThread) {
    ClientEnding ending;
    // The thread may tell before or after Wait begins, and both orders must pass. It holds
    // `ending` by reference and so is joined before `ending` goes out of scope; destroying a
    // thread still joinable would also terminate the program.
    std::thread shower([&ending] { ending.Tell(ClientEnd{Cause::CONNECTION_ENDED, 0}); });
    ClientEnd seen = ending.Wait();
    shower.join();
    EXPECT_EQ(seen.cause, Cause::CONNECTION_ENDED);
}

}  // namespace
