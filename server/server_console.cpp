/*
 * Writes the server's console lines that carry a number or a peer's name, and replaces the
 * standard console with one that writes through a bounded buffer. PrintDepartureError and
 * PrintLeave share one test, so an orderly close on a terminal gets no error line, only a leave in
 * words.
 */
#include "server/server_console.h"

#include <cstdlib>
#include <memory>

#include "platform/console/bounded_console_sink.h"
#include "platform/console/console.h"
#include "platform/console/terminal_device.h"
#include "shared/game_message.h"
#include "shared/socket_endpoint.h"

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

namespace {

// Error 0 on a terminal is true; error 0 into a pipe, or any other error number, is false.
bool SaidInWords(int errorNumber) { return errorNumber == 0 && StandardConsole().OnTerminal(); }

}  // namespace

void PrintDepartureError(int errorNumber) {
    if (!SaidInWords(errorNumber)) PrintSocketError(errorNumber);
}

void PrintLeave(SocketHandle socket, const char* name, int errorNumber) {
    if (!SaidInWords(errorNumber))
        PrintTransferFailure(socket);
    else if (name != nullptr)
        PrintNameLine("알림 : ", name, " 님이 나갔습니다");
    else
        PrintNumberLine("알림 : 입장하기 전에 접속이 끝났습니다 - ", socket);
}

namespace {

// About a thousand lines of the server's console.
constexpr size_t CONSOLE_BUFFER_BYTES = 64 * 1024;

// Borrowed: the console made in UseServerConsole owns the sink.
BoundedConsoleSink* serverSink = nullptr;

// A server that ends by itself (it could not listen) leaves its last lines.
void DrainServerConsole() { serverSink->Drain(); }

}  // namespace

void UseServerConsole() {
    auto sink = std::make_unique<BoundedConsoleSink>(
        OpenConsoleSink(STANDARD_OUTPUT), CONSOLE_BUFFER_BYTES, [](unsigned long long dropped) {
            PrintNumberLine("알림 : 콘솔이 밀려 쓰지 못한 줄 : ", static_cast<long long>(dropped));
        });
    // Taken before the move below empties `sink`.
    serverSink = sink.get();
    Console* bounded = new Console(std::move(sink), STANDARD_INPUT, Console::DetectOptions(STANDARD_OUTPUT));
    // The previous console is freed, while the new one is not deleted here, so the exit handler
    // can still reach its sink.
    delete ReplaceStandardConsole(bounded);
    std::atexit(DrainServerConsole);
}
