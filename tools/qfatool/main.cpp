// qfatool: the editor's core without its windows, for batch work on game files.

#include "Commands.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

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
    "  info IN\n"
    "      Print one JSON object describing IN: kind (\"animation\" or \"object\"),\n"
    "      frames (the frame count), points (the point count of each frame),\n"
    "      constraints (the bone list) and ragged (true when frames differ in\n"
    "      point count).\n"
    "\n"
    "  render IN OUT.png [--frame N] [--select i,j,...] [--offset X,Y] [--onion]\n"
    "      Draw one frame of IN as the editor's view shows it (257 x 241 pixels)\n"
    "      and write it as a PNG picture. --frame counts from 1 (default 1);\n"
    "      --select takes point indices from 0 and shows them selected;\n"
    "      --offset pans the view by X pixels right and Y pixels up; --onion\n"
    "      draws the previous frame's bones and points under it in light grey,\n"
    "      as the editor's onion skin does. Bones come\n"
    "      from IN's own CONSTRAINTS list only (no skeleton file is read), so an\n"
    "      animation file is drawn without bones.\n"
    "\n"
    "  backup make GAMEDIR FILESTXT OUT\n"
    "      Write a backup archive of the animation files that FILESTXT lists\n"
    "      (entries from the seventh line on, under GAMEDIR/anims), and the list\n"
    "      of those entries beside it, as OUT with the extension .lst. Entries\n"
    "      that lead outside GAMEDIR are not read.\n"
    "  backup list ARCHIVE\n"
    "      Print one JSON line per record of ARCHIVE: index, offset, frames,\n"
    "      pointsPerFrame, constraints, bytes, whole, and problem when the\n"
    "      record cannot be restored.\n"
    "  backup extract ARCHIVE K OUT\n"
    "      Write record K (counted from 0) of ARCHIVE to OUT as a text file.\n"
    "\n"
    "Exit status: 0 on success, 1 on failure with one line on stderr; for a bad\n"
    "input file the line reads FILE:LINE: MESSAGE.\n";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // program folder, file-name encoding
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        std::fputs(kHelp, argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    const std::string command = argv[1];
    qfatool::Args args(argv + 2, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
    if (command == "normalize")
        return qfatool::Normalize(args);
    if (command == "info")
        return qfatool::Info(args);
    if (command == "render")
        return qfatool::Render(args);
    if (command == "backup")
        return qfatool::Backup(args);
    qfatool::PrintError("qfatool: unknown command '" + command + "' (see qfatool --help)");
    return 1;
}
