#pragma once
// Where the editor keeps what belongs to the user rather than to the game:
// the per-user settings file and the recovery journal. On Windows both lie
// under %LOCALAPPDATA%, on Linux under ~/.config and ~/.local/share.

#include <QString>

namespace qfa {

// The editor's own settings file: "QFA editor/editor.ini" in the user's
// configuration folder (%LOCALAPPDATA% on Windows).
QString DefaultUserSettingsFile();

// The folder of the recovery journals: "recovery" in the program's per-user
// data folder (%LOCALAPPDATA%\qfaeditor on Windows); empty when the platform
// names none.
QString DefaultRecoveryDir();

} // namespace qfa
