// A stand-in for a help viewer, registered for a file type by the tests: it
// writes the file it was asked to open into a marker file and ends. A window
// program (no console), so that nothing of it outlives it or holds the test
// runner's output.
//
//   fake_viewer MARKER FILE

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return 2;
    FILE* marker = _wfopen(argv[1], L"wb");
    if (!marker)
        return 1;
    char path[4 * MAX_PATH];
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, path, sizeof path, nullptr, nullptr);
    if (n > 0)
        std::fputs(path, marker);
    std::fclose(marker);
    return 0;
}
