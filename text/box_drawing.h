// The box-drawing characters of the table picture, by Unicode code point.
#pragma once

// A light line leaves the character's right edge: a fill column behind it
// must continue that line, or boxes show gaps.
bool ContinuesLineToTheRight(unsigned codePoint);
