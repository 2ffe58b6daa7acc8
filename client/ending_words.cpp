/*
 * Turns the cause of a run's end into console lines and an exit code. A failed transfer prints its
 * socket error first, then words picked by cause, seat and error; ended input prints nothing and
 * returns 0.
 */
#include "client/ending_words.h"

#include "platform/console/console.h"
#include "shared/socket_endpoint.h"

namespace {

constexpr int TURNED_AWAY_EXIT_CODE = 1;

// What the end of the connection means, after the plain "에러 : " line.
// Each fits an 80-column line.
const char* const NOT_SEATED_WORDS = "알림 : 게임 중이거나 자리가 차서 앉지 못했습니다. 잠시 후 다시 접속하세요";
const char* const TURNED_AWAY_WORDS = "알림 : 접속 거절 - ";
const char* const HOST_CLOSED_WORDS = "알림 : 서버가 연결을 닫았습니다. 호스트가 게임을 끝냈거나 서버가 멈췄습니다";
const char* const CONNECTION_LOST_WORDS = "알림 : 연결이 끊어졌습니다. 네트워크와 서버를 확인하고 다시 접속하여 주세요";

int ShowSendFailure(int error) {
    Console& console = StandardConsole();
    PrintSocketError(error);
    if (console.OnTerminal()) console.WriteLine(CONNECTION_LOST_WORDS);
    return 0;
}

int ShowConnectionEnd(int error, bool seated, const std::string& turnedAwayWhy) {
    Console& console = StandardConsole();
    PrintSocketError(error);
    if (!seated) {
        // The joined string is a temporary that lives until this whole statement ends, so its
        // c_str() stays valid throughout WriteLine.
        console.WriteLine(turnedAwayWhy.empty() ? NOT_SEATED_WORDS : (TURNED_AWAY_WORDS + turnedAwayWhy).c_str());
        return TURNED_AWAY_EXIT_CODE;
    }
    // Error 0 is taken as the server closing the connection itself; a nonzero code, such as a
    // reset, picks the lost-connection words.
    if (console.OnTerminal()) console.WriteLine(error == 0 ? HOST_CLOSED_WORDS : CONNECTION_LOST_WORDS);
    return 0;
}

}  // namespace

int ShowEndingWords(const ClientEnd& end, bool seated, const std::string& turnedAwayWhy) {
    switch (end.cause) {
        case ClientEnd::Cause::SEND_FAILED:
            return ShowSendFailure(end.error);
        case ClientEnd::Cause::CONNECTION_ENDED:
            return ShowConnectionEnd(end.error, seated, turnedAwayWhy);
        case ClientEnd::Cause::INPUT_ENDED:
            break;
    }
    return 0;
}
