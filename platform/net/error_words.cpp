#include "platform/net/error_words.h"

#include "platform/net/socket_shim.h"

namespace {

struct ErrorWords {
    int number;
    const char* words;
};

// Only the failures a player or an operator meets; the rest keep their number.
const ErrorWords ERROR_WORDS[] = {
    {SOCKET_ERROR_NUMBER(ECONNREFUSED), "그 주소와 포트에서 받는 서버가 없습니다"},
    {SOCKET_ERROR_NUMBER(ENETUNREACH), "그 네트워크로 갈 길이 없습니다. 네트워크 연결을 확인하세요"},
    {SOCKET_ERROR_NUMBER(EHOSTUNREACH), "그 컴퓨터에 닿지 않습니다. 주소와 네트워크를 확인하세요"},
    {SOCKET_ERROR_NUMBER(ETIMEDOUT), "상대가 제때 응답하지 않았습니다"},
    {SOCKET_ERROR_NUMBER(EADDRINUSE), "포트를 이미 다른 프로그램이 쓰고 있습니다"},
    // What Windows also answers for a port another program holds exclusively.
    {SOCKET_ERROR_NUMBER(EACCES), "포트를 열 수 없습니다. 다른 프로그램이 쓰거나 권한이 없습니다"},
    {SOCKET_ERROR_NUMBER(EADDRNOTAVAIL), "이 컴퓨터에 없는 주소입니다"},
    {SOCKET_ERROR_NUMBER(ECONNRESET), "상대가 연결을 갑자기 끊었습니다"},
    {SOCKET_ERROR_NUMBER(ECONNABORTED), "연결이 도중에 끊겼습니다"},
    {SHUT_DOWN_ERROR, "연결이 이미 닫혔습니다"},
    {SOCKET_ERROR_NUMBER(ENOBUFS), "보낼 것이 너무 많이 밀렸습니다"},
    {SOCKET_ERROR_NUMBER(ENETDOWN), "네트워크가 꺼져 있습니다"},
    {SOCKET_ERROR_NUMBER(EMFILE), "열 수 있는 접속이 다 찼습니다"},
};

}  // namespace

const char* SocketErrorWords(int errorNumber) {
    for (const ErrorWords& entry : ERROR_WORDS)
        if (entry.number == errorNumber) return entry.words;
    return nullptr;
}
