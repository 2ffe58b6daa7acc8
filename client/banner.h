// The heart banner the client greets its player with.
#pragma once

constexpr int BANNER_LINE_COUNT = 22;
constexpr int BANNER_LINE_WIDTH = 78;

void PrintBanner();
