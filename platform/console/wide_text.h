// Text between the Windows console's UTF-16 and the game's CP949, the one
// home of the rule for what CP949 cannot hold: one "?" per character, a
// character outside the Basic Multilingual Plane (two UTF-16 units) too.
#pragma once

#include <cstddef>
#include <string>

std::string WideToCp949(const wchar_t* text, size_t length);
std::wstring Cp949ToWide(const char* text, size_t length);
