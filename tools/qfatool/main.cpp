// qfatool: the editor's core without its windows, for batch work on game files.

#include "Commands.h"
#include "platform/CommandLine.h"
#include "platform/Memory.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// The tool's whole usage text, written out unchanged by fputs, which does no format substitution.
// The %d, %0Nd and %% sequences in the export entry therefore reach the user exactly as typed. The
// exit-status paragraph at the end is the reference users read for the codes 0, 1 and 2.
const char kHelp[] =
    "Usage: qfatool COMMAND ARGUMENTS\n"
    "\n"
    "Works on Brenix skeleton object files (.qf) and animation files (.qfa) the\n"
    "way the QFA editor does. The kind of a file follows from the last character\n"
    "of its name: a lower-case 'a' means an animation file, anything else an\n"
    "object file.\n"
    "\n"
    "Commands:\n"
    "  normalize IN OUT\n"
    "      Read IN and write it to OUT in the editor's own layout (one word a\n"
    "      line, CR LF line ends, 15 significant digits). OUT's kind decides the\n"
    "      layout: an object file gets P labels and its CONSTRAINTS list, an\n"
    "      animation file neither. OUT is replaced only when all of it was written.\n"
    "\n"
    "  info IN...\n"
    "      Print one JSON object a file, in order, describing it: kind\n"
    "      (\"animation\" or \"object\"), frames (the frame count), points (the\n"
    "      point count of each frame), constraints (the bone list) and ragged\n"
    "      (true when frames differ in point count).\n"
    "\n"
    "  render IN OUT.png [--frame N] [--select i,j,...] [--offset X,Y] [--onion]\n"
    "                    [--zoom PERCENT] [--size WxH] [--view side|front|top]\n"
    "                    [--skeleton OBJ]\n"
    "      Draw one frame of IN as the editor's view shows it and write it as a\n"
    "      PNG picture. --size gives the view's size in pixels (default 257x241,\n"
    "      the editor's first window; each side 1 to 4096) and --zoom one of the\n"
    "      editor's zoom steps in percent (default 100; 25, 30, 35, 42, 50, 59,\n"
    "      71, 84, 100, 119, 141, 168, 200, 238, 283, 336, 400, 476, 566, 673,\n"
    "      800, 951, 1131, 1345 or 1600). --frame counts from 1 (default 1);\n"
    "      --select takes point indices from 0 and shows them selected (an index\n"
    "      no frame of IN has is refused, one this frame lacks is passed over);\n"
    "      --offset pans the view by X pixels right and Y pixels up; --onion\n"
    "      draws the previous frame's bones and points under it in light grey,\n"
    "      as the editor's onion skin does. --view picks the editor's view: side\n"
    "      (x across, z up; the default), front (y across, z up, the origin at\n"
    "      the middle of the width) or top (x across, y down, the origin at the\n"
    "      middle of the height, no ground line). Bones come from IN's own\n"
    "      CONSTRAINTS list; where IN has none, from the CONSTRAINTS list of the\n"
    "      object file OBJ given with --skeleton, as the editor draws an animation\n"
    "      with the bones of the game's objects/trovak.qf. Without either, no\n"
    "      bones.\n"
    "\n"
    "  export ANIM OUT [--select i,j,...] [--offset X,Y] [--onion] [--zoom PERCENT]\n"
    "                  [--size WxH] [--view side|front|top] [--skeleton OBJ]\n"
    "      Draw every frame of ANIM as render draws it, with the same options.\n"
    "      OUT ending in .gif: one animated GIF, 5/100 s a frame (the editor's\n"
    "      playback speed), looping forever. OUT holding %d or %0Nd (such as\n"
    "      walk-%04d.png): one PNG picture a frame, numbered from 1; %% in OUT\n"
    "      is a percent sign, and no other % is taken. The PNG pictures are\n"
    "      written whole or not at all; older pictures of the same name beyond\n"
    "      the new last frame are left, and a note says how many.\n"
    "\n"
    "  check GAMEDIR FILESTXT\n"
    "      Check every file the editor reads from the game folder GAMEDIR:\n"
    "      objects/trovak.qf, the body-part pictures stopa, noga and udo (.bmp)\n"
    "      in trovak-gfx/, and each entry of the file list FILESTXT (entries 0\n"
    "      to 5 under objects/, from 6 on under anims/). Prints one JSON line a\n"
    "      finding, {\"file\": ..., \"line\": ..., \"severity\": ..., \"message\": ...}\n"
    "      (line only where one is known): errors (a file missing or unreadable,\n"
    "      every load error with the editor's message, a picture the editor\n"
    "      cannot load, an empty entry or one leading outside GAMEDIR, by its\n"
    "      text or through a link, or a loop of links), warnings (frames that\n"
    "      differ in point count, an animation whose first frame does not hold\n"
    "      20 points, a bone naming a point its frame lacks, an odd count of\n"
    "      constraint numbers, a CONSTRAINTS section in an animation, ENDFILE or\n"
    "      a keyword where a number or an index word is expected, words after a\n"
    "      line holding only ENDFILE, a FILESTXT entry longer than 255\n"
    "      characters) and info (not in the editor's layout). Each file is read\n"
    "      in one pass. Findings are printed as found; of one kind in one file,\n"
    "      the first 100 and then a line \"... and N more ...\". The files are\n"
    "      checked on every core, the findings printed in the same order. Ends\n"
    "      with \"N files checked, E errors, W warnings\" on stderr (all counted).\n"
    "      Exit status 0 without errors, 1 with errors, 2 for bad usage.\n"
    "\n"
    "  backup make GAMEDIR FILESTXT OUT\n"
    "      Write a backup archive of the animation files that FILESTXT lists\n"
    "      (entries from the seventh line on, under GAMEDIR/anims), then the list\n"
    "      of those entries beside it, as OUT with the extension .lst, whose\n"
    "      first line names the archive by its size and SHA-256. Entries that\n"
    "      lead outside GAMEDIR, by their text or through a link, are not read.\n"
    "      An existing OUT is replaced only when it is a backup archive.\n"
    "  backup list ARCHIVE\n"
    "      Print one JSON line per record of ARCHIVE: index, offset, frames,\n"
    "      pointsPerFrame, constraints, bytes, whole, and problem when the\n"
    "      record cannot be restored.\n"
    "  backup extract ARCHIVE K OUT\n"
    "      Write record K (counted from 0) of ARCHIVE to OUT as a text file.\n"
    "\n"
    "  tween ANIM OUT --from A --frames N [--to B] [--keep-lengths] [--ease]\n"
    "                 [--skeleton OBJ]\n"
    "      Write ANIM to OUT with N in-between frames (1 to 999) blending frame A\n"
    "      into frame B (counted from 1; B after A, by default A + 1), in place of\n"
    "      the frames between A and B; with B = A + 1 they go in between and\n"
    "      nothing is replaced. As the editor's In-between command does. Every\n"
    "      point moves on a straight line; with --keep-lengths each figure's centre\n"
    "      does, and every bone turns the shorter way round in the view plane and\n"
    "      keeps its length, y blended straight. --ease spaces the frames by the\n"
    "      smooth step 3t^2 - 2t^3. The bones are ANIM's own; where it has none,\n"
    "      those of the object file OBJ, as the editor uses objects/trovak.qf.\n"
    "      Frames that differ in point count are refused.\n"
    "\n"
    "  frames ANIM OUT OPERATION --from A --to B [OPTIONS]\n"
    "      Write ANIM to OUT with one of the editor's frame commands done on\n"
    "      frames A to B (counted from 1, both included, A first), as the\n"
    "      editor's Frames menu does it on that range:\n"
    "        delete              take the frames out (an animation keeps one)\n"
    "        duplicate           put a copy of them in after B\n"
    "        reverse             put them in reverse order\n"
    "        hold --times N      each frame stands N times in all (1 to 100)\n"
    "        retime --frames N [--keep-lengths] [--ease] [--skeleton OBJ]\n"
    "                            resample them to N frames (2 to 10000): new\n"
    "                            frame j (0 to N - 1) lies at old time\n"
    "                            j * (B - A) / (N - 1) from A, blended between\n"
    "                            the two frames around it as tween blends (a\n"
    "                            frame on an old time is that frame), so A and B\n"
    "                            stay as they are\n"
    "        loop --frames N [--skeleton OBJ]\n"
    "                            put N in-betweens from B back to A (1 to 10000)\n"
    "                            in after B, keeping bone lengths, so that the\n"
    "                            range plays round without a jump\n"
    "      The bones are ANIM's own; where it has none, those of OBJ. A range\n"
    "      given backwards or outside ANIM is refused with exit status 1 and\n"
    "      nothing is written.\n"
    "\n"
    "  import-bvh IN.bvh OUT.qfa [--skeleton OBJ] [--map FILE] [--fps N] [--from T]\n"
    "                            [--to T] [--facing +x|-x]\n"
    "      Import the motion capture IN (Biovision BVH) as an animation of the\n"
    "      game's 20-point figure, as the editor's Import motion command does.\n"
    "      Each body point follows a joint of the capture found by its name, in\n"
    "      any letter case and after any prefix such as mixamorig: (LeftFoot,\n"
    "      LeftLeg, LeftUpLeg, LeftArm, LeftForeArm, LeftHand, the same with\n"
    "      Right, Neck, and the End Site of Head; Left also as L, Left_ or L_, as\n"
    "      in lThigh); FILE's lines \"Point name = joint name\" name others. Every\n"
    "      frame is rebuilt on the bones of the object file OBJ (default\n"
    "      objects/trovak.qf in the working folder), keeping their lengths. The\n"
    "      capture's up becomes z; the way its hips face in the first frame\n"
    "      becomes the figure's own facing (from its feet to its toes), or +x or\n"
    "      -x with --facing; the figure's left side stays its left side. Its path\n"
    "      is scaled by the figure's height over the performer's, and the lower\n"
    "      foot of the first frame stands on z = 0. --fps gives the frames a\n"
    "      second (1 to 1000, default 20), blended between captured frames;\n"
    "      --from and --to the part in seconds (default the whole capture).\n"
    "\n"
    "Exit status (check aside): 0 on success, 1 on failure with one line on\n"
    "stderr; for a bad input file the line reads FILE:LINE: MESSAGE. 2 when OUT\n"
    "would replace one of the command's inputs (links followed; normalize onto\n"
    "itself aside) or backup make a file that is not an archive; the line names\n"
    "both and nothing is written. A replaced file keeps its mode and, where\n"
    "the process may, its owner and group.\n";

} // namespace

// Picks a command from the first argument and passes it the remaining words. Whatever that command
// returns becomes the process exit status. Help is handled before any command runs: a bare
// invocation, a first word of help, --help or -h, or a --help or -h anywhere later all print kHelp
// and stop there.
int main(int argc, char** argv) {
    qfa::KeepFreedMemoryForReuse();   // check and info read file after file
    // Kept as a local of main so it lives until the chosen command has returned. No event loop is
    // started: the tool runs one command and returns.
    QCoreApplication app(argc, argv); // program folder, file-name encoding
    // Set before the first write, so the help text, error lines and every command's output all go
    // through the stream mode chosen here.
    qfa::UseBinaryStandardStreams();
    // The list holds only the user's words and not the program name, since its first element is
    // compared directly with command names below.
    const std::vector<std::string> all = qfa::CommandLineArguments(argc, argv);
    // An empty list is treated as a usage mistake: help goes to stderr and the exit status is 1.
    // An explicit request prints to stdout and exits 0. So qfatool alone exits 1, and qfatool help
    // exits 0. The word help is recognised only in first place; later in the line it is passed on
    // to the command.
    if (all.empty() || all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
        std::fputs(kHelp, all.empty() ? stderr : stdout);
        return all.empty() ? 1 : 0;
    }
    // Copied out before the iterators below are taken, so command stays valid independently of how
    // Args holds its words.
    const std::string command = all[0];
    // Args gets every word after the command, in order. For qfatool tween walk.qfa out.qfa --from
    // 3 --frames 4, command is tween and args holds the six words from walk.qfa to 4. A command
    // given with nothing after it receives an empty Args.
    qfatool::Args args(all.begin() + 1, all.end());
    // A later --help or -h wins over everything else, wherever it stands and whatever the command
    // is. Even qfatool nosuch --help prints the help and exits 0, because this loop runs before
    // the command name is checked. A word equal to either flag is therefore never handed to a
    // command.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            // Explicit help always goes to stdout with status 0, matching the first-word case
            // above.
            std::fputs(kHelp, stdout);
            return 0;
        }
    // Names are compared exactly and case-sensitively, one after another, so Tween or NORMALIZE
    // fall through to the unknown-command error. Each branch returns the command's own status
    // unchanged.
    if (command == "normalize")
        return qfatool::Normalize(args);
    if (command == "info")
        return qfatool::Info(args);
    if (command == "render")
        return qfatool::Render(args);
    if (command == "export")
        return qfatool::Export(args);
    // According to its help entry, check is the one command whose status also reports its
    // findings: 1 when errors were found, 2 for bad usage.
    if (command == "check")
        return qfatool::Check(args);
    // backup takes its own subcommand (make, list or extract) as the first word of args and
    // handles that word itself.
    if (command == "backup")
        return qfatool::Backup(args);
    // The tween branch runs Tween, which loads ANIM, and OBJ when --skeleton is given, and inserts
    // the in-betweens through the editor's InsertInBetweens. It returns 1 on any argument or load
    // failure, kOutputIsInput when OUT would replace an input, and otherwise SaveOutput's result.
    if (command == "tween")
        return qfatool::Tween(args);
    // frames carries its operation word (delete, duplicate, reverse, hold, retime or loop) inside
    // args, after ANIM and OUT.
    if (command == "frames")
        return qfatool::Frames(args);
    if (command == "import-bvh")
        return qfatool::ImportBvh(args);
    // Any first word that matched none of the names above ends here, including option-like words
    // other than --help and -h, such as -H. The error quotes the word between single quotes.
    qfatool::PrintError("qfatool: unknown command '" + command + "' (see qfatool --help)");
    // Status 1 is used for an unknown command, the same code as a failing command, and not 2.
    return 1;
}
