// The box-drawing characters of the table picture, by Unicode code point:
// the ones a terminal may show one column wide, and the ones whose fill
// column must continue their line.
#pragma once

bool IsBoxDrawing(unsigned codePoint);
// A light line leaves the character's right edge: a fill column behind it
// must continue that line, or boxes show gaps.
bool ContinuesLineToTheRight(unsigned codePoint);
