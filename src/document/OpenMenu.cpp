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
    return items;
}

std::string PredefinedFilePath(const std::string& gameDir, const std::vector<std::string>& fileList,
                               int k) {
    if (k < 0 || static_cast<size_t>(k) >= fileList.size())
        throw ListIndexError(k);
    return gameDir + Dir(k >= kObjectEntries ? "anims" : "objects") + fileList[k];
}

std::string RestoreListLine(const std::vector<std::string>& fileList,
                            const std::vector<std::string>& captionList, size_t i) {
    if (i >= captionList.size())
        throw ListIndexError(static_cast<long long>(i));
    return captionList[i] + " (" + fileList.at(i) + ")";
}

} // namespace qfa
