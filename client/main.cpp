// bell_client [ADDRESS[:PORT]]: connects to the game server (a dotted IPv4
// address or a machine's name, default 127.0.0.1, port 4040), joins under
// the typed name and turns keyboard lines into chat and game commands while
// the receiver thread reads the server's messages and the shower thread
// shows them; main waits for the first of their ends.
#include <string>

#include "client/banner.h"
#include "client/client_ending.h"
#include "client/command_reader.h"
#include "client/commands.h"
#include "client/ending_words.h"
#include "client/fixed_table.h"
#include "client/receiver.h"
#include "client/server_link.h"
#include "client/table_state.h"
#include "platform/console/console.h"
#include "platform/console/program_arguments.h"
#include "platform/net/net.h"
#include "platform/process/process.h"
#include "platform/thread/thread.h"
#include "shared/command_line.h"
#include "shared/socket_endpoint.h"
#include "shared/table_address.h"

namespace {

const char* const NO_RECEIVER_LINE = "에러 : 수신 스레드를 시작하지 못했습니다.";
const char* const NO_KEYBOARD_LINE = "에러 : 입력 스레드를 시작하지 못했습니다.";
const char* const NO_SERVER_WORDS = "알림 : 서버가 응답하지 않습니다. 주소를 확인하거나 서버를 먼저 켜 주세요";

// The server's address from the command line's first word (127.0.0.1 on
// port 4040 without one); false, with the reason shown, when there is none.
bool FindServer(const CommandLineItem& first, SocketAddress& server) {
    TableAddress table;
    const char* why = first.kind == CommandLineKind::END ? nullptr : table.Read(first.word);
    if (why == nullptr) why = table.Find(server);
    if (why != nullptr) RefuseArgument(why, first.word);
    return why == nullptr;
}

void RedrawTable() { tableState.ShowLastState(); }

// Ends the client with `exitCode` once the console output is out. The other
// threads may still be in the middle of a read, so no destructor runs while
// they work: the system closes the connection.
[[noreturn]] void EndClient(int exitCode) {
    StandardConsole().Close();
    EndProgramNow(exitCode);
}

// The marks on the laid-out table change with time alone. Should this
// thread not start, they change with the next message instead.
void TickMarks() {
    for (;;) {
        tableState.WaitForMarkChange();
        tableState.RedrawFixedTable();
    }
}

// The keyboard has a thread of its own, so that main can wait for whichever
// end comes first: the input's, or the connection's.
bool StartCommandReader(CommandReader& reader) {
    return StartDetachedThread([&reader] { clientEnding.Tell(reader.Run()); });
}

}  // namespace

int main(int argc, char** argv) {
    ProgramArguments(argc, argv);
    // Only the first word counts: help, or the address (whatever it is).
    CommandLine commandLine(argc, argv, {});
    CommandLineItem first = commandLine.Next();
    if (first.kind == CommandLineKind::HELP) {
        for (const std::string& line : UsageLines()) StandardConsole().WriteLine(line.c_str());
        return 0;
    }
    SocketEndpoint endpoint;
    endpoint.SetServiceType(SERVICE_CLIENT);
    SocketAddress server{};
    bool found = FindServer(first, server);
    SocketHandle socket = found ? endpoint.Connect(server) : INVALID_SOCKET_HANDLE;
    if (socket == INVALID_SOCKET_HANDLE) {
        StandardConsole().WriteLine("에러 : 서버에 접속하지 못했습니다.");
        if (found && StandardConsole().OnTerminal()) StandardConsole().WriteLine(NO_SERVER_WORDS);
        return 1;
    }
    if (StandardConsole().LayOutScreen(FIXED_TABLE_ROWS, FIXED_TABLE_COLUMNS, FIXED_TABLE_FEWEST_MESSAGE_ROWS,
                                       RedrawTable))
        tableState.ShowLastState();
    StartDetachedThread(TickMarks);
    PrintBanner();
    StandardConsole().WriteLine("알림 : 토파룬 서버에 접속하였습니다.");
    // Without its receiver the client would show nothing of the game.
    if (!StartDetachedThread(ReceiverThread, socket)) {
        StandardConsole().WriteLine(NO_RECEIVER_LINE);
        EndClient(1);
    }
    ServerLink link(socket);
    CommandReader reader(link, tableState);
    if (!StartCommandReader(reader)) {
        StandardConsole().WriteLine(NO_KEYBOARD_LINE);
        EndClient(1);
    }
    ClientEnd end = clientEnding.Wait();
    EndClient(ShowEndingWords(end, tableState.Seated(), tableState.TurnedAwayWhy()));
}
