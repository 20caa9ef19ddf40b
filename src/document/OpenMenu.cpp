#include "OpenMenu.h"

#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "platform/Paths.h"

namespace qfa {

std::string FileListPath() {
    return Dir("data") + "files.txt";
}

std::string CaptionFilePath(bool english) {
    return Dir("data") + (english ? "english.txt" : "polish.txt");
}

std::vector<std::string> ReadListFile(std::string_view path) {
    std::vector<std::string> lines;
    ReadAllLines(path, lines, 255);
    return lines;
}

std::vector<MenuEntry> BuildOpenMenuEntries(const std::vector<std::string>& captions) {
    std::vector<MenuEntry> items;
    for (const std::string& caption : captions) {
        const int c = static_cast<int>(items.size());
        MenuEntry item;
        item.caption = caption;
        // The separator after the sixth caption is skipped, so the tag is the
        // caption's own index.
        item.tag = c <= kObjectEntries ? c : c - 1;
        item.breakColumn = c % kMenuColumnLength == 0;
        items.push_back(item);
        if (items.size() == kObjectEntries)
            items.push_back({MenuEntry::Kind::Separator, "-", 0, false});
    }
    items.push_back({MenuEntry::Kind::Separator, "-", 0, false});
    items.push_back({MenuEntry::Kind::Other, "Other...", 0, false});
    items.push_back({MenuEntry::Kind::ImportMotion, "Import motion\u2026", 0, false});
    return items;
}

std::string PredefinedFilePath(const std::string& gameDir, const std::vector<std::string>& fileList,
                               int k) {
    if (k < 0 || static_cast<size_t>(k) >= fileList.size())
        throw ListIndexError(k);
    return gameDir + Dir(k >= kObjectEntries ? "anims" : "objects") + fileList[k];
}

bool EntryStaysInGameDir(std::string_view folder, std::string_view entry) {
    if (!entry.empty() && IsPathSeparator(entry.front()))
        return false;
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (entry.size() >= 2 && isLetter(entry[0]) && entry[1] == ':')
        return false;
    // Depth below the game folder, counted name by name: the folder is one down.
    long long depth = folder.empty() ? 0 : 1;
    size_t start = 0;
    while (start <= entry.size()) {
        size_t end = start;
        while (end < entry.size() && !IsPathSeparator(entry[end]))
            ++end;
        const std::string_view name = entry.substr(start, end - start);
        if (name == "..") {
            if (--depth < 0)
                return false;
        } else if (!name.empty() && name != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

bool EntryResolvesInGameDir(std::string_view gameDir, std::string_view folder,
                            std::string_view entry) {
    return EntryStaysInGameDir(folder, entry) &&
           ResolveEntryInGameDir(gameDir, folder, entry) == PathResolution::Inside;
}

PathResolution ResolveEntryInGameDir(std::string_view gameDir, std::string_view folder,
                                     std::string_view entry) {
    std::string path(gameDir);
    if (!path.empty() && !IsPathSeparator(path.back()))
        path += kPathSeparator;
    if (!folder.empty())
        path += Dir(folder);
    path += entry;
    return ResolveInFolder(gameDir.empty() ? std::string_view(".") : gameDir, path);
}

bool PredefinedEntryStaysInGameDir(const std::vector<std::string>& fileList, int k) {
    if (k < 0 || static_cast<size_t>(k) >= fileList.size())
        throw ListIndexError(k);
    return EntryStaysInGameDir(k >= kObjectEntries ? "anims" : "objects", fileList[k]);
}

std::string RestoreListLine(const std::vector<std::string>& fileList,
                            const std::vector<std::string>& captionList, size_t i) {
    if (i >= captionList.size())
        throw ListIndexError(static_cast<long long>(i));
    return captionList[i] + " (" + fileList.at(i) + ")";
}

} // namespace qfa
