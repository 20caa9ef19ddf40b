#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <string>

namespace qfa {
namespace {

using test::MakeLink;
using test::TempDir;

// A game folder beside a folder outside it, with links of every kind that
// lead out or stay in.
struct LinkedGame {
    TempDir dir;
    std::string game = dir.path("game");
    bool made = false;
    LinkedGame() {
        dir.write("game/anims/walk.qfa", "1 1 2 3");
        dir.write("game/anims/other/run.qfa", "1 1 2 3");
        dir.write("outside/esc.qfa", "1 7 7 7");
        dir.write("outside/dir/x.qfa", "1 7 7 7");
        made = MakeLink(dir.path("outside/esc.qfa"), dir.path("game/anims/wave.qfa")) &&
               MakeLink(dir.path("outside/dir"), dir.path("game/anims/lnkdir")) &&
               MakeLink(dir.path("outside/none.qfa"), dir.path("game/anims/dangling.qfa")) &&
               MakeLink("walk.qfa", dir.path("game/anims/alias.qfa")) &&
               MakeLink("other/../../anims/gone.qfa", dir.path("game/anims/inside-gone.qfa")) &&
               MakeLink("wave.qfa", dir.path("game/anims/chain.qfa")) &&
               MakeLink("loop2.qfa", dir.path("game/anims/loop1.qfa")) &&
               MakeLink("loop1.qfa", dir.path("game/anims/loop2.qfa")) &&
               MakeLink("other", dir.path("game/anims/samedir")) &&
               MakeLink(dir.path("game"), dir.path("gamelink"));
    }
};

TEST(Paths, AResolvedPathStaysInsideTheFolderOrNot) {
    LinkedGame g;
    if (!g.made)
        GTEST_SKIP() << "no symbolic links here";
    struct Case {
        const char* entry; // under game/anims/
        bool inside;
    } cases[] = {
        {"walk.qfa", true},
        {"other/run.qfa", true},
        {"missing.qfa", true},          // nothing there to read; a new file stays inside
        {"nofolder/missing.qfa", true}, // nothing can be made there
        {"alias.qfa", true},            // a link to a file inside
        {"inside-gone.qfa", true},      // a dangling link whose target would be inside
        {"samedir/run.qfa", true},      // through a linked folder inside
        {"samedir/../walk.qfa", true},
        {"wave.qfa", false},          // a link to a file outside
        {"chain.qfa", false},         // a link to that link
        {"dangling.qfa", false},      // would create a file outside
        {"lnkdir/x.qfa", false},      // a folder linked outside
        {"lnkdir/../esc.qfa", false}, // ".." after the linked folder is outside
        {"lnkdir/missing.qfa", false},
        {"loop1.qfa", false},
        {"../../outside/esc.qfa", false},
    };
    for (const Case& c : cases) {
        const std::string path = g.dir.path("game/anims/") + c.entry;
        EXPECT_EQ(ResolvesInsideFolder(g.game, path), c.inside) << c.entry;
        // The game folder given through a link of its own changes nothing.
        EXPECT_EQ(
            ResolvesInsideFolder(g.dir.path("gamelink"), g.dir.path("gamelink/anims/") + c.entry),
            c.inside)
            << "through gamelink: " << c.entry;
    }
    EXPECT_TRUE(ResolvesInsideFolder(g.dir.path("nowhere"), g.dir.path("nowhere/a.qfa")));
}

TEST(Paths, SameFileFollowsLinks) {
    LinkedGame g;
    if (!g.made)
        GTEST_SKIP() << "no symbolic links here";
    const std::string walk = g.dir.path("game/anims/walk.qfa");
#ifndef _WIN32
    ASSERT_EQ(::link(walk.c_str(), g.dir.path("hard.qfa").c_str()), 0);
#endif
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {walk, walk, true},
        {walk, g.dir.path("game/anims/alias.qfa"), true},
        {walk, g.dir.path("game/anims/other/../walk.qfa"), true},
        {walk, g.dir.path("gamelink/anims/walk.qfa"), true},
        {walk, g.dir.path("hard.qfa"), true},
        {walk, g.dir.path("game/anims/other/run.qfa"), false},
        {walk, g.dir.path("game/anims/missing.qfa"), false},
        {g.dir.path("game/anims/dangling.qfa"), g.dir.path("game/anims/dangling.qfa"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

} // namespace
} // namespace qfa
