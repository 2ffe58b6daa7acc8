#include "platform/console/key_translator.h"

#include <algorithm>

#include "platform/console/wide_text.h"

namespace {

// The keys an ANSI terminal sends as escape sequences, by virtual key.
struct KeySequence {
    WORD virtualKey;
    const char* plain;         // without a modifier
    const char* withModifier;  // the modifier's number goes between the two parts
    const char* final;
};
constexpr KeySequence KEY_SEQUENCES[] = {
    {VK_UP, "\033[A", "\033[1;", "A"},      {VK_DOWN, "\033[B", "\033[1;", "B"},
    {VK_RIGHT, "\033[C", "\033[1;", "C"},   {VK_LEFT, "\033[D", "\033[1;", "D"},
    {VK_HOME, "\033[H", "\033[1;", "H"},    {VK_END, "\033[F", "\033[1;", "F"},
    {VK_INSERT, "\033[2~", "\033[2;", "~"}, {VK_DELETE, "\033[3~", "\033[3;", "~"},
    {VK_PRIOR, "\033[5~", "\033[5;", "~"},  {VK_NEXT, "\033[6~", "\033[6;", "~"},
};

// The terminal's modifier number: 1 plus Shift 1, Alt 2, Ctrl 4.
int ModifierNumber(DWORD state) {
    int number = 1;
    if (state & SHIFT_PRESSED) number += 1;
    if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) number += 2;
    if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) number += 4;
    return number;
}

const KeySequence* SequenceOf(WORD virtualKey) {
    for (const KeySequence& key : KEY_SEQUENCES)
        if (key.virtualKey == virtualKey) return &key;
    return nullptr;
}

}  // namespace

void KeyTranslator::Take(const KEY_EVENT_RECORD& key, std::string& keys) {
    wchar_t character = key.uChar.UnicodeChar;
    // A character composed with Alt and the number pad comes as Alt goes up.
    bool composed = !key.bKeyDown && key.wVirtualKeyCode == VK_MENU && character != 0;
    if (!key.bKeyDown && !composed) return;
    for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) {
        const KeySequence* sequence = character == 0 ? SequenceOf(key.wVirtualKeyCode) : nullptr;
        if (sequence != nullptr) {
            Flush(keys);
            int modifier = ModifierNumber(key.dwControlKeyState);
            keys += modifier == 1 ? std::string(sequence->plain)
                                  : sequence->withModifier + std::to_string(modifier) + sequence->final;
        } else if (character != 0) {
            text.push_back(character);
        }
    }
}

void KeyTranslator::Flush(std::string& keys) {
    size_t whole = text.size();
    if (whole > 0 && text[whole - 1] >= 0xD800 && text[whole - 1] <= 0xDBFF) --whole;
    keys += WideToCp949(text.data(), whole, UNHELD_MARK);
    text.erase(0, whole);
}
