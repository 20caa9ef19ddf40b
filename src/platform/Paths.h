#pragma once
// Paths are 8-bit text. The editor composes them with the native separator and
// accepts both "\" and "/" in what it reads; the conversion to the file system
// happens here and nowhere else.

#include <QString>

#include <string>
#include <string_view>

namespace qfa {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

inline bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

// "anims" -> "anims\" on Windows, "anims/" elsewhere.
inline std::string Dir(std::string_view name) {
    std::string s(name);
    s += kPathSeparator;
    return s;
}

// Every "\" and "/" replaced by the native separator.
std::string ToNativeSeparators(std::string_view path);

// The file-system name of a path given as 8-bit text (decoded as Text.h
// says), and back (UTF-8).
QString ToFsPath(std::string_view path);
std::string FromFsPath(const QString& path);

bool FileExists(std::string_view path); // an existing file, not a folder

// A regular file, or a link to one: not a folder, device, pipe or socket,
// which a reader could block on or never reach the end of.
bool IsRegularFile(std::string_view path);

// Whether a and b name the same existing file once links are followed: the
// same file on the same device where the platform tells (a hard link counts),
// else the same canonical path. False when either does not exist.
bool SameFile(std::string_view a, std::string_view b);

// Whether path, as the file system resolves it, lies inside folder as the file
// system resolves it: the real path of path's own folder must lie inside the
// real path of folder, and where path is a link (a dangling one too) its
// target must pass the same test, link after link. ".." is taken as the file
// system takes it, after the link before it ("linkdir/../x" is beside the
// link's target). A path whose folder does not exist, or a folder that does
// not exist, passes: nothing can be read or made there. A loop of links fails.
bool ResolvesInsideFolder(std::string_view folder, std::string_view path);

// The same, telling a loop of links (which leads nowhere) from a path that
// leads outside. A chain of links is followed to its end however long it is;
// only a link met a second time makes a loop.
enum class PathResolution { Inside, Outside, Loop };
PathResolution ResolveInFolder(std::string_view folder, std::string_view path);

// How a message names a file: relative to folder when it lies inside it, else
// the whole path made absolute; with native separators either way.
std::string PathForMessage(std::string_view path, std::string_view folder);

// Folder of the running program, ending in the native separator.
std::string ProgramDir();

} // namespace qfa
