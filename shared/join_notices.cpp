/*
 * Holds the join notices and sorts them by what the client does next: try another name, or give
 * up. JOIN_WAITS_FOR_NEXT_GAME belongs to neither group, so both functions answer false for it.
 */
#include "shared/join_notices.h"

#include <cstring>

const char* const JOIN_NAME_TAKEN = "이미 같은 이름의 플레이어가 있습니다. 다른 이름을 입력하여 주세요";
const char* const JOIN_NAME_BLANK = "이름이 비어 있습니다. 다른 이름을 입력하여 주세요";
const char* const JOIN_NAME_AWAY_ELSEWHERE =
    "그 자리의 플레이어는 다른 주소에서 나갔습니다. 다른 이름을 입력하여 주세요";
const char* const JOIN_WAITS_FOR_NEXT_GAME = "게임이 진행 중입니다. 다음 게임부터 함께합니다";
const char* const JOIN_WAITING_LIST_FULL = "기다리는 자리가 모두 찼습니다. 나중에 다시 접속하여 주세요";
const char* const JOIN_ADDRESS_WAITING_FULL =
    "같은 주소에서 자리를 기다리는 사람이 너무 많습니다. 나중에 다시 접속하여 주세요";
const char* const JOIN_TOO_MANY_TRIES = "이름을 너무 여러 번 거절당했습니다. 다시 접속하여 주세요";

// Compares whole texts, not pointers, since a received notice lies in other memory; a reworded
// constant must match on both sides.
bool AsksForAnotherName(const char* noticeText) {
    return std::strcmp(noticeText, JOIN_NAME_TAKEN) == 0 || std::strcmp(noticeText, JOIN_NAME_BLANK) == 0 ||
           std::strcmp(noticeText, JOIN_NAME_AWAY_ELSEWHERE) == 0;
}

bool TurnsAway(const char* noticeText) {
    return std::strcmp(noticeText, JOIN_WAITING_LIST_FULL) == 0 ||
           std::strcmp(noticeText, JOIN_ADDRESS_WAITING_FULL) == 0 || std::strcmp(noticeText, JOIN_TOO_MANY_TRIES) == 0;
}
