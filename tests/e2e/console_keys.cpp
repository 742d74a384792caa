// A Windows helper of the end-to-end runner: starts a program in this
// process's own console after setting the console's input mode and putting
// key presses into its input, as an earlier program, or a user's keyboard,
// may leave them; the keys are UTF-16 units, so that any unit at all can be
// typed, a lone surrogate among them.
//
//   console_keys <input mode in hex, or -> <units in hex, comma-separated, or -> <program>
//
// A CR unit is pressed as Enter. A program that leaves the console's input
// mode other than it found it is reported on standard error, as the line
// "console_keys: input mode <before> left as <after>", so that a case that
// expects no error fails. Exit status: the program's; 125 when the
// arguments are wrong or the program cannot be started.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace {

const int cannot_start = 125;

// The units of a comma-separated list of hex numbers; false for anything else.
bool parse_units(const char *text, std::vector<wchar_t> &units) {
    for (const char *at = text; *at != '\0';) {
        char *end = nullptr;
        const unsigned long unit = std::strtoul(at, &end, 16);
        if (end == at || unit > 0xffff || (*end != ',' && *end != '\0')) {
            return false;
        }
        units.push_back(static_cast<wchar_t>(unit));
        at = *end == ',' ? end + 1 : end;
    }
    return true;
}

// Puts each unit into the console's input as a key pressed and let go.
bool press(const std::vector<wchar_t> &units) {
    std::vector<INPUT_RECORD> records;
    for (const wchar_t unit : units) {
        for (const BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD record{};
            record.EventType = KEY_EVENT;
            record.Event.KeyEvent.bKeyDown = down;
            record.Event.KeyEvent.wRepeatCount = 1;
            record.Event.KeyEvent.wVirtualKeyCode = unit == L'\r' ? VK_RETURN : 0;
            record.Event.KeyEvent.uChar.UnicodeChar = unit;
            records.push_back(record);
        }
    }
    DWORD written = 0;
    return records.empty() || (WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records.data(),
                                                  static_cast<DWORD>(records.size()), &written) &&
                               written == records.size());
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        return cannot_start;
    }
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (std::strcmp(argv[1], "-") != 0 &&
        !SetConsoleMode(in, static_cast<DWORD>(std::strtoul(argv[1], nullptr, 16)))) {
        return cannot_start;
    }
    std::vector<wchar_t> units;
    if (std::strcmp(argv[2], "-") != 0 && (!parse_units(argv[2], units) || !press(units))) {
        return cannot_start;
    }
    DWORD before = 0;
    GetConsoleMode(in, &before);
    std::string command = std::string("\"") + argv[3] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return cannot_start;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = cannot_start;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    DWORD after = 0;
    GetConsoleMode(in, &after);
    if (after != before) {
        std::fprintf(stderr, "console_keys: input mode 0x%lx left as 0x%lx\n",
                     static_cast<unsigned long>(before), static_cast<unsigned long>(after));
    }
    return static_cast<int>(status);
}
