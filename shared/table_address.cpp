#include "shared/table_address.h"

#include <cstring>
#include <utility>

#include "shared/command_line.h"

namespace {

constexpr long HIGHEST_PORT = 65535;
constexpr size_t MOST_PORT_DIGITS = 5;
const char* const LOOPBACK = "127.0.0.1";

const char* const EMPTY_WORDS = "주소가 비어 있습니다";
const char* const IPV6_WORDS = "IPv6 주소는 쓸 수 없습니다. 192.168.0.10 같은 IPv4 주소나 컴퓨터 이름을 주세요";
const char* const NAME_LETTERS_WORDS = "주소에는 영문자, 숫자, '-', '.', '_' 만 쓰고, '-' 로 시작하지 않습니다";
const char* const NOT_DOTTED_WORDS = "주소는 192.168.0.10 같은 IPv4 주소입니다";
const char* const NO_PORT_WORDS = "':' 뒤에 포트 번호가 없습니다";
const char* const NOT_FOUND_WORDS = "이 이름의 IPv4 주소를 찾지 못했습니다. 이름이 맞는지 확인하여 주세요";

bool IsNameLetter(char letter) {
    return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') || (letter >= '0' && letter <= '9') ||
           letter == '-' || letter == '.' || letter == '_';
}

// Only what a dotted address or a host name is made of: nothing typed here
// can move the cursor when the address is shown, or be taken for an option
// on a command line it is passed on to.
bool IsHostText(const std::string& text) {
    if (text[0] == '-') return false;
    for (char letter : text)
        if (!IsNameLetter(letter)) return false;
    return true;
}

// Digits and dots that are not four numbers would reach the resolver, which
// takes "10.1" for 10.0.0.1: a typing slip, not a table.
bool IsShortDottedAddress(const std::string& text) {
    uint32_t ipv4 = 0;
    return text.find_first_not_of("0123456789.") == std::string::npos && !NetParseDottedAddress(text.c_str(), ipv4);
}

// Brackets, or more than one colon, are how an IPv6 address is written.
bool LooksLikeIpv6(const char* text) {
    const char* colon = std::strchr(text, ':');
    return text[0] == '[' || (colon != nullptr && std::strchr(colon + 1, ':') != nullptr);
}

}  // namespace

const char* const BAD_PORT_WORDS = "포트는 1에서 65535 사이의 수입니다";

bool ReadPort(const char* text, int& port) {
    // Only digits: the number reader would also take leading blanks and a
    // sign, which no port is written with.
    size_t length = std::strlen(text);
    return length > 0 && length <= MOST_PORT_DIGITS && std::strspn(text, "0123456789") == length &&
           ReadWholeNumber(text, 1, HIGHEST_PORT, port);
}

TableAddress::TableAddress() : host(LOOPBACK), port(SERVER_PORT) {}

TableAddress::TableAddress(std::string host, int port) : host(std::move(host)), port(port) {}

const char* TableAddress::Read(const char* text) {
    if (LooksLikeIpv6(text)) return IPV6_WORDS;
    const char* colon = std::strchr(text, ':');
    std::string readHost = colon == nullptr ? std::string(text) : std::string(text, colon - text);
    int readPort = SERVER_PORT;
    if (readHost.empty()) return EMPTY_WORDS;
    if (!IsHostText(readHost)) return NAME_LETTERS_WORDS;
    if (IsShortDottedAddress(readHost)) return NOT_DOTTED_WORDS;
    if (colon != nullptr && colon[1] == '\0') return NO_PORT_WORDS;
    if (colon != nullptr && !ReadPort(colon + 1, readPort)) return BAD_PORT_WORDS;
    host = readHost;
    port = readPort;
    return nullptr;
}

const char* TableAddress::Find(SocketAddress& found) const {
    found = SocketAddress{};
    found.family = NET_FAMILY_IPV4;
    found.port = NetPortToNetworkOrder(port);
    return NetResolveIpv4(host.c_str(), found.ipv4) ? nullptr : NOT_FOUND_WORDS;
}

std::string TableAddress::Shown() const {
    return port == SERVER_PORT ? host : host + ":" + std::to_string(port);
}
