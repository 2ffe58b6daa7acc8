#include "platform/console/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/console/wide_text.h"

namespace {

// The converted arguments live as long as the program.
struct KeptArguments {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

KeptArguments& Kept() {
    static KeptArguments* kept = new KeptArguments;
    return *kept;
}

}  // namespace

// The narrow arguments the runtime made are in the system's ANSI code page,
// which holds no Hangul outside a Korean Windows; the wide ones hold all.
void ProgramArguments(int& argc, char**& argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;
    KeptArguments& kept = Kept();
    kept.texts.clear();
    for (int i = 0; i < count; ++i) kept.texts.push_back(WideToCp949(wide[i], std::wcslen(wide[i])));
    LocalFree(wide);
    kept.pointers.clear();
    for (std::string& text : kept.texts) kept.pointers.push_back(&text[0]);
    kept.pointers.push_back(nullptr);
    argc = count;
    argv = kept.pointers.data();
}
