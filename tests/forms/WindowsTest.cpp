// The windows themselves: what kind of window the editor is, where its windows
// open, the keyboard's reach, the fit of every text, the folder chooser's
// start and the help.

#include "EditorFixture.h"

#include "document/NameTables.h"
#include "document/TextFormat.h"
#include "forms/ColumnMenu.h"
#include "forms/DesktopHandlers.h"
#include "platform/Conversions.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>

namespace qfa::test {
namespace {

using Kind = ScriptedPrompts::Shown::Kind;

class Windows : public EditorFixture {
protected:
    void focusOn(QWidget* widget) {
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }
};

TEST_F(Windows, TheMainWindowIsAnOrdinaryWindowThatGrowsFromItsFirstSize) {
    writeStandardGame();
    start();
    // Not a tool window: it has its own taskbar button and Alt-Tab entry.
    EXPECT_EQ(main().windowType(), Qt::Window);
    const Qt::WindowFlags flags = main().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    // The first size is also the smallest.
    EXPECT_EQ(main().size(), QSize(394, 384));
    EXPECT_EQ(main().minimumSize(), QSize(394, 384));
    EXPECT_GT(main().maximumSize().width(), 394);
    EXPECT_GT(main().maximumSize().height(), 384);
}

TEST_F(Windows, TheWaitWindowOpensOnTheScreensMiddleUntilTheMainWindowShowsThenOverIt) {
    writeStandardGame();
    forms = CreateForms(state, prompts); // the main window is not shown yet
    TfrmMessage& wait = *forms.frmMessage;
    wait.showWait("Please wait, creating backup file");
    // Within the frame, which is not known before the window first shows.
    const int slack = 8;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((wait.frameGeometry().center() - screen.center()).manhattanLength(), slack);
    wait.hide();

    main().showAtStart();
    main().move(screen.topLeft() + QPoint(15, 25));
    wait.showWait("Please wait, restoring file 1 / 2");
    EXPECT_LE((wait.frameGeometry().center() - main().frameGeometry().center()).manhattanLength(),
              slack);
    wait.hide();
}

TEST_F(Windows, SpaceOrEnterOnAFocusedMenuButtonOpensItsMenuWhereAPressWould) {
    writeStandardGame();
    start();
    open("anims/walk.qfa");
    TfrmMain& w = main();
    const struct {
        const char* name;
        QWidget* button;
        Qt::Key key;
        QWidget* menu;
    } cases[] = {
        {"Space on +", w.btnAdd, Qt::Key_Space, w.popAddFrame},
        {"Enter on +", w.btnAdd, Qt::Key_Return, w.popAddFrame},
        {"Space on Open", w.btnLoad, Qt::Key_Space, w.popItems},
        {"keypad Enter on Open", w.btnLoad, Qt::Key_Enter, w.popItems},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        focusOn(c.button);
        QTest::keyClick(c.button, c.key);
        ASSERT_TRUE(c.menu->isVisible());
        // Where a press at the button's centre puts it: 10 pixels below the press.
        const QRect outer = w.frameGeometry();
        const QPoint centre(c.button->width() / 2, c.button->height() / 2);
        EXPECT_EQ(c.menu->pos(), outer.topLeft() + c.button->pos() + centre + QPoint(0, 10));
        c.menu->hide();
    }
    EXPECT_EQ(state.document.frames.size(), 3u);
    EXPECT_TRUE(prompts.log.empty());
}

// Room for text inside a line edit: its contents less the edit's own margins.
int LineEditRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2; // 2 px each side inside
}

TEST_F(Windows, EveryTextFitsUncutInTheFixedLayout) {
    writeStandardGame();
    start();
    open("anims/walk.qfa");
    TfrmMain& w = main();

    // The 20 point names, with the list's vertical scroll bar showing.
    QListWidget* list = w.lstItems;
    ASSERT_EQ(list->count(), 20);
    QApplication::processEvents(); // the scroll bar shows after the layout
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    const int textMargin =
        list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QFontMetrics listFont(list->font());
    for (int i = 0; i < list->count(); ++i) {
        const QString name = list->item(i)->text();
        EXPECT_LE(listFont.horizontalAdvance(name), list->viewport()->width() - 2 * textMargin)
            << name.toStdString();
    }

    // Every label of the four windows, with the longest text each can show.
    forms.frmMessage->Label1->setText("Please wait, restoring file 1 / 9999");
    w.lblOutof->setText("/9999");
    w.lblItems->setText("Body parts");
    std::vector<QLabel*> labels;
    for (QWidget* window : std::initializer_list<QWidget*>{
             &w, forms.frmSetup.get(), forms.frmRestore.get(), forms.frmMessage.get()})
        for (QLabel* label : window->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                labels.push_back(label);
    ASSERT_GE(labels.size(), 9u);
    for (QLabel* label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        const QFontMetrics fm(label->font());
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            EXPECT_LE(fm.boundingRect(room, Qt::TextWordWrap, label->text()).height(),
                      room.height());
        } else {
            EXPECT_LE(fm.horizontalAdvance(label->text()), room.width());
            // The ink of the line, centred as the label centres it, stays inside.
            ASSERT_TRUE(label->alignment().testFlag(Qt::AlignVCenter));
            const int baseline = (room.height() - fm.height()) / 2 + fm.ascent();
            const QRect ink = fm.tightBoundingRect(label->text());
            EXPECT_GE(baseline + ink.top(), 0);
            EXPECT_LE(baseline + ink.bottom(), room.height() - 1);
        }
    }

    // Frame numbers up to four digits in the frame box.
    EXPECT_LE(QFontMetrics(w.edtFrame->font()).horizontalAdvance("9999"), LineEditRoom(w.edtFrame));
}

TEST_F(Windows, TheFolderChooserStartsAtTheTypedFolderOrAtHome) {
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    const QString existing = QString::fromStdString(dir.path("game"));
    QDir().mkpath(existing);
    const struct {
        const char* name;
        QString typed;
        QString start;
    } cases[] = {
        {"an existing folder", existing, existing},
        {"an existing folder with blanks around", "  " + existing + " ", existing},
        {"the default c:\\brenix, missing here", "c:\\brenix", home},
        {"an empty field", "", home},
        {"a file, not a folder", QString::fromStdString(dir.write("file.txt", "x")), home},
    };
    TfrmSetup setup(prompts);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setup.edtDirectory->setText(c.typed);
        prompts.folders = {std::nullopt};
        setup.btnDirectory->click();
        ASSERT_EQ(prompts.log.back().kind, Kind::Folder);
        EXPECT_EQ(prompts.log.back().caption, c.start);
        EXPECT_NE(prompts.log.back().caption, "/");
        EXPECT_EQ(setup.edtDirectory->text(), c.typed); // cancelled: kept
    }
}

// Files laid beside the test program for one test, removed afterwards.
class BesideProgram {
public:
    ~BesideProgram() {
        for (const QString& path : paths_)
            QFile::remove(path);
        if (!dir_.isEmpty())
            QDir().rmdir(dir_);
    }
    QString put(const std::string& relative) {
        const QString path = ToFsPath(ProgramDir() + relative);
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir(folder).exists()) {
            QDir().mkpath(folder);
            dir_ = folder;
        }
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("help");
        paths_.push_back(path);
        return path;
    }

private:
    std::vector<QString> paths_;
    QString dir_;
};

TEST_F(Windows, HelpFallsBackToTheHtmlPagesAndSaysSoWhenNothingCouldOpenIt) {
    writeStandardGame();
    start();
    const QString chm = ToFsPath(ProgramDir() + "help.chm");
    const QString html = ToFsPath(ProgramDir() + Dir("help") + "index.html");
    ASSERT_FALSE(QFile::exists(chm));
    ASSERT_FALSE(QFile::exists(html));
    // The box names every file tried, in order.
    const QString one = "No program could open the help file:\n";
    const QString two = "No program could open the help files:\n";
    const QString c1 = QDir::toNativeSeparators(chm);
    const QString h1 = QDir::toNativeSeparators(html);
    using Paths = std::vector<QString>;
    const struct {
        const char* name;
        bool chmThere, htmlThere, viewer;
        QStringList cannotOpen; // start no program
        Paths tried;            // in order
        QString box;            // empty: no box
    } cases[] = {
        {"neither", false, false, true, {}, {}, {}},
        {"only the pages", false, true, false, {}, {html}, {}},
        {"a CHM viewer", true, true, true, {}, {chm}, {}},
        {"no CHM viewer", true, true, false, {}, {html}, {}},
        {"no CHM viewer and no pages", true, false, false, {}, {chm}, {}},
        {"a CHM viewer that does not start", true, true, true, {chm}, {chm, html}, {}},
        {"only the pages, no browser", false, true, false, {html}, {html}, one + h1},
        {"no browser either", true, true, false, {chm, html}, {html, chm}, two + h1 + '\n' + c1},
        {"nothing starts", true, true, true, {chm, html}, {chm, html}, two + c1 + '\n' + h1},
        {"a viewer that does not start, no pages", true, false, true, {chm}, {chm}, one + c1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BesideProgram files;
        if (c.chmThere)
            files.put("help.chm");
        if (c.htmlThere)
            files.put(Dir("help") + "index.html");
        prompts.desktopHasViewer = c.viewer;
        prompts.desktopCannotOpen = c.cannotOpen;
        prompts.log.clear();
        main().btnHelp->click();
        EXPECT_EQ(prompts.texts(Kind::Desktop), c.tried);
        EXPECT_EQ(prompts.texts(Kind::Message), c.box.isEmpty() ? Paths{} : Paths{c.box});
    }
}

// A coordinate shows rounded to four decimals (the exact value is in the
// tooltip), and every value of the demo's animations fits its panel.
TEST_F(Windows, TheCoordinatePanelsFitEveryValueOfTheDemo) {
    writeStandardGame();
    start();
    for (QLabel* panel : main().sttCoordinates) {
        const QFontMetrics fm(panel->font());
        // A label with a frame and no indent set keeps half an "x" from its edge.
        const int room = panel->contentsRect().width() - fm.horizontalAdvance('x') / 2;
        const QString label = panel->text().left(3); // "x: "
        const auto fits = [&](const QString& text) { return fm.horizontalAdvance(text) <= room; };
        EXPECT_FALSE(fits(label + "-0.21751288")) << "a value in full would be cut";
        size_t values = 0;
        for (const char* name :
             {"bow.qfa", "jump.qfa", "kick.qfa", "run.qfa", "walk.qfa", "wave.qfa"}) {
            Document d;
            ASSERT_TRUE(ReadObjectFile(d, std::string(QFA_SOURCE_DIR) + "/demo/anims/" + name,
                                       LoadMode::Document));
            for (const Frame& frame : d.frames)
                for (const threeval& p : frame) {
                    const float v = label[0] == 'x' ? p.x : label[0] == 'y' ? p.y : p.z;
                    const QString text = label + QString::fromStdString(FloatToRoundedStr(v, 4));
                    EXPECT_TRUE(fits(text)) << name << ": " << text.toStdString();
                    ++values;
                }
        }
        EXPECT_GT(values, 0u);
    }
}

TEST(DesktopHandlers, AProgramForAFileIsFoundInDesktopEntriesAndAssociations) {
    const QStringList chm = {"application/vnd.ms-htmlhelp", "application/x-chm"};
    const struct {
        const char* name;
        std::string file, text;
        bool found;
    } cases[] = {
        {"no programs at all", "", "", false},
        {"a viewer's desktop entry", "apps/xchm.desktop",
         "[Desktop Entry]\nName=xCHM\nMimeType=text/plain;application/x-chm;\n", true},
        {"in a subfolder", "apps/kde/viewer.desktop",
         "[Desktop Entry]\nMimeType=application/vnd.ms-htmlhelp\n", true},
        {"only other types", "apps/editor.desktop",
         "[Desktop Entry]\nMimeType=text/plain;application/x-chmod;\n", false},
        {"the type outside the entry's section", "apps/odd.desktop",
         "[Desktop Action New]\nMimeType=application/x-chm\n", false},
        {"a user's association", "config/mimeapps.list",
         "[Added Associations]\napplication/vnd.ms-htmlhelp=viewer.desktop;\n", true},
        {"a removed association only", "config/mimeapps.list",
         "[Removed Associations]\napplication/vnd.ms-htmlhelp=viewer.desktop;\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        QDir().mkpath(QString::fromStdString(dir.path("apps")));
        QDir().mkpath(QString::fromStdString(dir.path("config")));
        if (!c.file.empty())
            dir.write(c.file, c.text);
        EXPECT_EQ(HasDesktopHandler(chm, {QString::fromStdString(dir.path("apps"))},
                                    {QString::fromStdString(dir.path("config"))}),
                  c.found);
    }
}

} // namespace
} // namespace qfa::test
