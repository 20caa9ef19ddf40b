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
    // Chains of 40 links (as many as Linux follows in one path): one ends on
    // a file inside, one on the link out.
    bool chains = true;
    for (int k = 1; k <= 40; ++k) {
        const std::string n = std::to_string(k);
        chains = chains &&
                 MakeLink(k == 40 ? "walk.qfa" : "in" + std::to_string(k + 1) + ".qfa",
                          g.dir.path("game/anims/in" + n + ".qfa")) &&
                 MakeLink(k == 40 ? "wave.qfa" : "out" + std::to_string(k + 1) + ".qfa",
                          g.dir.path("game/anims/out" + n + ".qfa"));
    }
    ASSERT_TRUE(chains);
    ASSERT_TRUE(MakeLink("self.qfa", g.dir.path("game/anims/self.qfa")));
    using R = PathResolution;
    struct Case {
        const char* entry; // under game/anims/
        R resolution;
    } cases[] = {
        {"walk.qfa", R::Inside},
        {"other/run.qfa", R::Inside},
        {"missing.qfa", R::Inside},          // nothing there to read; a new file stays inside
        {"nofolder/missing.qfa", R::Inside}, // nothing can be made there
        {"alias.qfa", R::Inside},            // a link to a file inside
        {"inside-gone.qfa", R::Inside},      // a dangling link whose target would be inside
        {"samedir/run.qfa", R::Inside},      // through a linked folder inside
        {"samedir/../walk.qfa", R::Inside},
        {"in1.qfa", R::Inside},            // a long chain is no loop
        {"wave.qfa", R::Outside},          // a link to a file outside
        {"chain.qfa", R::Outside},         // a link to that link
        {"out1.qfa", R::Outside},          // and at the end of a long chain
        {"dangling.qfa", R::Outside},      // would create a file outside
        {"lnkdir/x.qfa", R::Outside},      // a folder linked outside
        {"lnkdir/../esc.qfa", R::Outside}, // ".." after the linked folder is outside
        {"lnkdir/missing.qfa", R::Outside},
        {"../../outside/esc.qfa", R::Outside},
        {"loop1.qfa", R::Loop},
        {"self.qfa", R::Loop},
    };
    for (const Case& c : cases) {
        const std::string path = g.dir.path("game/anims/") + c.entry;
        EXPECT_EQ(ResolveInFolder(g.game, path), c.resolution) << c.entry;
        EXPECT_EQ(ResolvesInsideFolder(g.game, path), c.resolution == R::Inside) << c.entry;
        // The game folder given through a link of its own changes nothing.
        EXPECT_EQ(ResolveInFolder(g.dir.path("gamelink"), g.dir.path("gamelink/anims/") + c.entry),
                  c.resolution)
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
