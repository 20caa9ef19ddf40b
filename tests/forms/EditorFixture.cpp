#include "EditorFixture.h"

#include "document/Settings.h"
#include "forms/UserSettings.h"
#include "platform/Conversions.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "support/SystemWords.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qfa::test {

QString CouldNotOpen(std::string_view shownPath, const QString& reason) {
    return "Could not open file!\n" + QString::fromStdString(ToNativeSeparators(shownPath)) + ": " +
           reason;
}

std::map<QString, std::string> FolderBytes(const std::string& folder) {
    std::map<QString, std::string> files;
    QDirIterator it(ToFsPath(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = ReadFile(FromFsPath(path));
    }
    return files;
}

QString NoSuchFileReason() {
    return DecodeText(NoSuchFileWords());
}

std::string FigureFrame(float offset) {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += std::to_string(i + 1) + "\r\n" + FloatToStr(i / 10.0f) + "\r\n0\r\n" +
                FloatToStr(i / 5.0f + offset) + "\r\n";
    }
    return text;
}

std::string FigureAnimation(int frames) {
    std::string text;
    for (int k = 0; k < frames; ++k) {
        if (k > 0)
            text += "NEXTFRAME\r\n";
        text += FigureFrame(static_cast<float>(k));
    }
    return text + "ENDFILE";
}

std::string SkeletonFile() {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "P" + std::to_string(i + 1) + "\r\n0\r\n0\r\n0\r\n";
    return text + "CONSTRAINTS\r\nP1\r\nP2\r\nP2\r\nP3\r\nENDFILE";
}

std::string GridAnimation(int frames) {
    std::string text;
    for (int k = 0; k < frames; ++k) {
        if (k > 0)
            text += "NEXTFRAME\r\n";
        for (int i = 0; i < 20; ++i)
            text += std::to_string(i + 1) + "\r\n" + FloatToStr(2.0f - static_cast<float>(i % 5)) +
                    "\r\n" + FloatToStr(static_cast<float>(100 * k + i)) + "\r\n" +
                    FloatToStr(1.0f + static_cast<float>(i / 5) + 0.2f * static_cast<float>(k)) +
                    "\r\n";
    }
    return text + "ENDFILE";
}

QPoint GridPixel(int i, int k) {
    return QPoint(137 - 25 * (2 - i % 5), 201 - 25 * (1 + i / 5) - 5 * k);
}

namespace {

// The shortest decimal that reads back as the float, found by trying more
// digits until one does.
double ShortestDecimal(float value) {
    for (int digits = 1; digits <= 9; ++digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            return std::strtod(text, nullptr);
    }
    return value;
}

float Dragged(float origin, int pixels) {
    if (pixels == 0)
        return origin;
    return static_cast<float>(ShortestDecimal(origin) + pixels / 25.0);
}

} // namespace

float DraggedX(float originX, int by) {
    return Dragged(originX, -by); // x is mirrored: a move to the right lowers it
}

float DraggedZ(float originZ, int by) {
    return Dragged(originZ, -by); // a move down lowers z
}

void EditorFixture::SetUp() {
    // Each test starts from the editor's own defaults.
    SetUserSettingsFile(ToFsPath(dir.path("user settings.ini")));
    oldCurrent_ = QDir::currentPath();
    QDir::setCurrent(ToFsPath(dir.path()));
}

void EditorFixture::TearDown() {
    forms = Forms{};
    QDir::setCurrent(oldCurrent_);
}

std::string EditorFixture::gameDir() const {
    return dir.path("game") + kPathSeparator;
}

std::string EditorFixture::gamePath(std::string_view relative) const {
    return gameDir() + ToNativeSeparators(relative);
}

void EditorFixture::writeSettings(bool english) {
    dir.write("options.ini", SettingsText(dir.path("game"), english));
}

void EditorFixture::writeBitmaps() {
    QDir().mkpath(ToFsPath(gamePath("trovak-gfx")));
    for (const char* name : {"stopa", "noga", "udo"}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        image.save(ToFsPath(gamePath(std::string("trovak-gfx/") + name + ".bmp")), "BMP");
    }
}

void EditorFixture::writeSkeleton() {
    writeGameFile("objects/trovak.qf", SkeletonFile());
}

void EditorFixture::writeLists(const std::string& files, const std::string& english,
                               const std::string& polish) {
    dir.write("data/files.txt", files);
    dir.write("data/english.txt", english);
    dir.write("data/polish.txt", polish);
}

void EditorFixture::writeGameFile(std::string_view relative, std::string_view text) {
    dir.write("game/" + std::string(relative), text);
}

void EditorFixture::writeStandardGame() {
    writeSettings();
    writeBitmaps();
    writeSkeleton();
    for (const char* name : {"crate.qf", "stool.qf", "ladder.qf", "sword.qf", "torch.qf"})
        writeGameFile(std::string("objects/") + name, "P1 1 2 3\r\nCONSTRAINTS\r\nP1\r\nENDFILE");
    writeGameFile("anims/walk.qfa", FigureAnimation(3));
    writeGameFile("anims/wave.qfa", FigureAnimation(5));
    writeLists("trovak.qf\r\ncrate.qf\r\nstool.qf\r\nladder.qf\r\nsword.qf\r\ntorch.qf\r\n"
               "walk.qfa\r\nwave.qfa",
               "Skeleton\r\nCrate\r\nStool\r\nLadder\r\nSword\r\nTorch\r\nWalk\r\nWave",
               "Szkielet\r\nSkrzynia\r\nTaboret\r\nDrabina\r\nMiecz\r\nPochodnia\r\nCh\xf3"
               "d\r\nMachanie r\xeak\xb9");
    dir.write("backup.qfc", "");
}

void EditorFixture::start() {
    forms = CreateForms(state, prompts);
    forms.frmMain->showAtStart();
}

std::vector<int> EditorFixture::selected() {
    std::vector<int> rows;
    for (int i = 0; i < main().lstItems->count(); ++i)
        if (main().lstItems->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void EditorFixture::open(std::string_view relative) {
    main().Guarded([&] { main().LoadObjectFile(gamePath(relative), LoadMode::Document); });
}

void EditorFixture::openGrid(int frames, const char* file) {
    if (!forms.frmMain) {
        writeStandardGame();
        start();
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }
    writeGameFile(file, GridAnimation(frames));
    prompts.log.clear();
    open(file);
    ASSERT_TRUE(prompts.log.empty()) << prompts.log.front().text.toStdString();
}

QString EditorFixture::shownTitle() {
    return main().windowHandle() ? main().windowHandle()->title() : QString();
}

} // namespace qfa::test
