// What bell_play makes of the program on a port before it sits down there or
// opens a table of its own: a listener of the test's own plays each kind of
// program, from a game server's answer to silence, text and zeros.
#include "launcher/table_probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "shared/game_message.h"
#include "tests/support/loopback_pair.h"
#include "tests/support/loopback_socket_address.h"

namespace {

using Behaviour = std::function<void(SocketHandle accepted)>;

class TableProbe : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(NetStartup(), 0); }
    void TearDown() override { NetCleanup(); }
};

// Accepts one connection on a port nobody held a moment ago and behaves; the
// connection stays open until the test is done with it.
class ProgramOnAPort {
public:
    explicit ProgramOnAPort(Behaviour behaviour) {
        int port = FreshPort();
        listening = ListenOn(port);
        address = LoopbackSocketAddress(port);
        serving = std::thread([this, behaviour] { Serve(behaviour); });
    }
    ~ProgramOnAPort() {
        done = true;
        serving.join();
        NetClose(listening);
    }
    ProgramOnAPort(const ProgramOnAPort&) = delete;
    ProgramOnAPort& operator=(const ProgramOnAPort&) = delete;

    SocketAddress address;

private:
    void Serve(const Behaviour& behaviour) {
        while (!done && !NetWaitReadable(listening, 50)) {
        }
        if (done) return;
        SocketAddress peer{};
        SocketHandle accepted = NetAccept(listening, peer);
        behaviour(accepted);
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        NetClose(accepted);
    }

    SocketHandle listening;
    std::atomic<bool> done{false};
    std::thread serving;
};

void Send(SocketHandle socket, const std::string& bytes) { NetSendAll(socket, bytes.data(), bytes.size()); }

// A game server's way: the join read whole, a notice back.
void AnswerAsAServer(SocketHandle accepted) {
    GameMessage join;
    if (!NetReceiveAll(accepted, &join, sizeof(join))) return;
    GameMessage notice = MakeMessage(MSG_NOTICE);
    CopyField(notice.text, TEXT_SIZE, "이름을 입력하여 주세요", TEXT_SIZE);
    NetSendAll(accepted, &notice, sizeof(notice));
}

TEST_F(TableProbe, TellsAGameServerFromEveryOtherProgramOnThePort) {
    const struct {
        const char* program;
        Behaviour behaviour;
        TableAnswer answer;
    } cases[] = {
        {"a game server", AnswerAsAServer, TableAnswer::GAME_SERVER},
        {"a listener that says nothing", [](SocketHandle) {}, TableAnswer::SILENT},
        {"a greeting line, then silence", [](SocketHandle s) { Send(s, "SSH-2.0-OpenSSH_9.6\r\n"); },
         TableAnswer::NOT_A_RECORD},
        {"a stream of text", [](SocketHandle s) { Send(s, std::string(3 * MESSAGE_SIZE, 'x')); },
         TableAnswer::NOT_A_RECORD},
        {"a record's worth of zeros", [](SocketHandle s) { Send(s, std::string(MESSAGE_SIZE, '\0')); },
         TableAnswer::NOT_A_RECORD},
        {"half a record, then a close", [](SocketHandle s) {
             GameMessage notice = MakeMessage(MSG_NOTICE);
             NetSendAll(s, &notice, MESSAGE_SIZE / 2);
             NetShutdown(s);
         },
         TableAnswer::NOT_A_RECORD},
        {"a close at once", [](SocketHandle s) { NetShutdown(s); }, TableAnswer::TURNED_AWAY},
    };
    for (const auto& tried : cases) {
        SCOPED_TRACE(tried.program);
        ProgramOnAPort program(tried.behaviour);
        EXPECT_EQ(AskTable(program.address), tried.answer);
    }
}

TEST_F(TableProbe, APortNobodyListensOnHasNobody) {
    SocketAddress nobody;
    {
        ProgramOnAPort gone([](SocketHandle) {});
        nobody = gone.address;
    }
    EXPECT_EQ(AskTable(nobody), TableAnswer::NOBODY);
}

}  // namespace
