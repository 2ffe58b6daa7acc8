// Text between the Windows console's UTF-16 and the game's CP949, the one
// home of the rule for what CP949 cannot hold: one `unheld` byte per
// character, a character outside the Basic Multilingual Plane (two UTF-16
// units) too.
#pragma once

#include <cstddef>
#include <string>

// Keyboard text carries this byte, which CP949 never uses, for each
// character CP949 cannot hold, until the line is taken: its "?" is then told
// apart from a "?" typed as such.
constexpr char UNHELD_MARK = '\xFF';

std::string WideToCp949(const wchar_t* text, size_t length, char unheld = '?');
std::wstring Cp949ToWide(const char* text, size_t length);
