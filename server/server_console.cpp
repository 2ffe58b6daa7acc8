#include "server/server_console.h"

#include "platform/console.h"
#include "shared/game_message.h"

void PrintNumberLine(const char* text, long long number) {
    Console& console = StandardConsole();
    console.Write(text);
    console.WriteDecimal(number);
    console.WriteLine("");
}

void PrintNameLine(const char* before, const char* nameField, const char* after) {
    Console& console = StandardConsole();
    console.Write(before);
    console.WritePeer(nameField, NAME_SIZE);
    console.WriteLine(after);
}

void PrintTransferFailure(SocketHandle socket) { PrintNumberLine("에러 : 통신에 실패하였습니다. - ", socket); }
