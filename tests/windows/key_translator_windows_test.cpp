// Console key events become the bytes an ANSI terminal sends for the same
// keys: the line editor and key handling above read one stream on both systems.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/console/key_translator.h"
#include "platform/console/terminal_charset.h"
#include "platform/console/wide_text.h"

namespace {

KEY_EVENT_RECORD Key(wchar_t character, WORD virtualKey = 0, DWORD modifiers = 0, bool down = true, WORD repeat = 1) {
    KEY_EVENT_RECORD key{};
    key.bKeyDown = down;
    key.wRepeatCount = repeat;
    key.wVirtualKeyCode = virtualKey;
    key.uChar.UnicodeChar = character;
    key.dwControlKeyState = modifiers;
    return key;
}

struct KeyCase {
    const char* what;
    std::vector<KEY_EVENT_RECORD> events;
    std::string bytes;
};

TEST(KeyTranslator, KeysComeAsAnAnsiTerminalSendsThem) {
    const KeyCase cases[] = {
        {"a letter, down and up", {Key(L'a', 'A'), Key(L'a', 'A', 0, false)}, "a"},
        {"Hangul as CP949", {Key(L'\xAC00'), Key(L'\xC628')}, "가온"},
        {"held down", {Key(L'x', 'X', 0, true, 3)}, "xxx"},
        {"Enter, Backspace, Ctrl-D, Ctrl-U", {Key(L'\r', VK_RETURN), Key(L'\b', VK_BACK), Key(4, 'D', LEFT_CTRL_PRESSED),
                                              Key(0x15, 'U', LEFT_CTRL_PRESSED)}, "\r\b\x04\x15"},
        {"arrows", {Key(0, VK_UP), Key(0, VK_DOWN), Key(0, VK_RIGHT), Key(0, VK_LEFT)}, "\033[A\033[B\033[C\033[D"},
        {"paging", {Key(0, VK_PRIOR), Key(0, VK_NEXT)}, "\033[5~\033[6~"},
        {"Shift+Up, Ctrl+PgDn", {Key(0, VK_UP, SHIFT_PRESSED), Key(0, VK_NEXT, RIGHT_CTRL_PRESSED)}, "\033[1;2A\033[6;5~"},
        {"a modifier key alone", {Key(0, VK_SHIFT, SHIFT_PRESSED), Key(0, VK_CONTROL, LEFT_CTRL_PRESSED)}, ""},
        {"text then a key, in order", {Key(L'a'), Key(0, VK_LEFT), Key(L'b')}, "a\033[Db"},
        {"an emoji, two units, one mark", {Key(L'a'), Key(0xD83D), Key(0xDE00), Key(L'b')}, "a\xFF" "b"},
        {"a check mark CP949 lacks, one mark", {Key(L'\x2713'), Key(L'?')}, "\xFF?"},
        {"composed with Alt and the number pad", {Key(0, VK_MENU, LEFT_ALT_PRESSED), Key(L'\xAC00', VK_MENU, 0, false)}, "가"},
    };
    for (const KeyCase& test : cases) {
        KeyTranslator translator;
        std::string keys;
        for (const KEY_EVENT_RECORD& event : test.events) translator.Take(event, keys);
        translator.Flush(keys);
        EXPECT_EQ(keys, test.bytes) << test.what;
    }
}

// The two halves of an emoji may come in two reads of the console's events.
TEST(KeyTranslator, HalvesOfOnePairInTwoReadsAreStillOneCharacter) {
    KeyTranslator translator;
    std::string keys;
    translator.Take(Key(L'a'), keys);
    translator.Take(Key(0xD83D), keys);
    translator.Flush(keys);
    EXPECT_EQ(keys, "a");
    translator.Take(Key(0xDE00), keys);
    translator.Take(Key(L'b'), keys);
    translator.Flush(keys);
    EXPECT_EQ(keys, std::string("a") + UNHELD_MARK + "b");
}

// A taken line has a "?" for every mark, and says how many there were: a
// "?" typed as such is not one of them.
TEST(KeyTranslator, MarkedCharactersBecomeQuestionMarksThatAreCounted) {
    KeyTranslator translator;
    std::string keys;
    for (wchar_t unit : {L'\xAC00', L'?', L'\x2713', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)})
        translator.Take(Key(unit), keys);
    translator.Flush(keys);
    TerminalCharset charset(TerminalCharset::OfLocale());
    size_t replaced = 0;
    EXPECT_EQ(charset.ToCp949(keys, replaced), "가???");
    EXPECT_EQ(replaced, 2u);
    EXPECT_EQ(charset.ToCp949("가?", replaced), "가?");
    EXPECT_EQ(replaced, 0u);
}

}  // namespace
