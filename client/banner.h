// The heart banner the client greets its player with.
#pragma once

constexpr int BANNER_LINE_COUNT = 22;

void PrintBanner();
