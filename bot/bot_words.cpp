/*
 * Prints the lines that explain why the bot stops or cannot start. Nothing here looks at the
 * `quiet` option, so BotPlayer checks it before each call.
 */
#include "bot/bot_words.h"

#include "platform/console/console.h"
#include "shared/socket_endpoint.h"

void SayServerUnreachable(const std::string& address) {
    Console& console = StandardConsole();
    console.Write("에러 : ");
    console.Write(address.c_str());
    console.Write(" 에서 게임 서버를 찾지 못했습니다. 서버가 켜져 있는지, 주소가 맞는지 확인하여 주세요\n");
    console.Flush();
}

void SayConnectionEnded(int error) {
    Console& console = StandardConsole();
    // An orderly close has no error number to print and counts as a notice, not an error.
    if (error == 0) {
        console.WriteLine("알림 : 호스트가 테이블을 닫았습니다");
        return;
    }
    PrintSocketError(error);
    SayConnectionLost();
}

void SayConnectionLost() {
    StandardConsole().WriteLine("에러 : 서버와의 연결이 도중에 끊어졌습니다. 네트워크나 서버를 확인하여 주세요");
}

void SayNameRefused() {
    StandardConsole().WriteLine("에러 : 이 이름으로는 자리에 앉을 수 없습니다. --name 으로 다른 이름을 주어 다시 실행하여 주세요");
}

void SayTurnedAway() { StandardConsole().WriteLine("에러 : 테이블이 참가를 받지 않았습니다. 봇을 마칩니다"); }
