#pragma once
// The predefined game files and the open menu built from their captions.
// Entries 0 to 5 are object files under "objects", entries from 6 on
// animation files under "anims"; entry k of one list belongs to entry k of the
// other.

#include "platform/Paths.h"

#include <string>
#include <string_view>
#include <vector>

namespace qfa {

inline constexpr int kObjectEntries = 6;
inline constexpr int kMenuColumnLength = 24;

// "data\files.txt", "data\english.txt", "data\polish.txt", relative to the
// working folder, with the native separator.
std::string FileListPath();
std::string CaptionFilePath(bool english);

// Every line of the file an entry, exactly as read: nothing trimmed, empty
// lines count, a final line break gives one more empty entry. Lines longer
// than 255 characters are cut there. A file that cannot be opened gives
// nothing.
std::vector<std::string> ReadListFile(std::string_view path);

struct MenuEntry {
    enum class Kind { Caption, Separator, Other, ImportMotion };
    Kind kind = Kind::Caption;
    // "-" for a separator, "Other..." and "Import motion…" for the last two items
    std::string caption;
    int tag = 0;              // a caption's index in the caption list
    bool breakColumn = false; // starts a new column, with a vertical bar
};

// The items of the open menu for the caption list: the captions (a separator
// after the sixth), a closing separator, "Other..." and "Import motion…".
// Columns of 24 items.
std::vector<MenuEntry> BuildOpenMenuEntries(const std::vector<std::string>& captions);

// gameDir + "anims\" + the entry for k >= 6, else gameDir + "objects\" + the
// entry. Throws ListIndexError when k has no entry.
std::string PredefinedFilePath(const std::string& gameDir, const std::vector<std::string>& fileList,
                               int k);

// Whether folder ("anims" or "objects") + separator + entry stays inside the
// game folder. An absolute entry (a leading "/" or "\", or a drive such as
// "c:") or one whose ".." climb above the game folder is neither opened,
// archived nor restored. Either separator counts; the rest is used as written.
bool EntryStaysInGameDir(std::string_view folder, std::string_view entry);
// EntryStaysInGameDir, and then the same on the file system as it is now: the
// real folder of gameDir + folder + separator + entry must lie inside the real
// game folder, and where the entry is a link (a dangling one too) the file it
// names as well (ResolvesInsideFolder). An entry that is a link out of the game
// folder, or whose path passes through a linked folder and leads out, is
// refused as one with ".." that climbs out is.
bool EntryResolvesInGameDir(std::string_view gameDir, std::string_view folder,
                            std::string_view entry);
// The same on the file system alone, for an entry that EntryStaysInGameDir
// passes, telling a loop of links from a way out.
PathResolution ResolveEntryInGameDir(std::string_view gameDir, std::string_view folder,
                                     std::string_view entry);
// The same for predefined file k.
bool PredefinedEntryStaysInGameDir(const std::vector<std::string>& fileList, int k);

// The restore list's line for file entry i (6 or more): caption i + " (" +
// file entry i + ")". Throws ListIndexError when caption i is missing.
std::string RestoreListLine(const std::vector<std::string>& fileList,
                            const std::vector<std::string>& captionList, size_t i);

} // namespace qfa
