// One player's entry of the score block, "[이름 : 1승2패] 14장", written to
// the console or to the fixed area alike.
#pragma once

#include "shared/game_message.h"

template <typename Output>
void WriteScoreEntry(Output& output, const PlayerSnapshot& player) {
    output.Write("[");
    output.WritePeer(player.name, NAME_SIZE);
    output.Write(" : ");
    output.WriteDecimal(player.wins);
    output.Write("승");
    output.WriteDecimal(player.losses);
    output.Write("패");
    output.Write("] ");
    output.WriteDecimal(player.handCount);
    output.Write("장");
}
