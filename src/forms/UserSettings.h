#pragma once
// The editor's own settings, kept per user (QSettings, an ini file in the
// user's configuration folder): the playback speed, the onion skin's
// options, the in-between box's last choice, and the main window's place and
// the view's zoom. They never go into the game's
// options.ini nor into any game file.

#include <QRect>
#include <QString>

namespace qfa {

inline constexpr int kMinFramesPerSecond = 1;
inline constexpr int kMaxFramesPerSecond = 60;
inline constexpr int kDefaultFramesPerSecond = 20; // the 50 ms step of old

struct UserSettings {
    int framesPerSecond = kDefaultFramesPerSecond;
    bool onionNext = false; // the next frames show too, in light blue
    int onionFrames = 1;    // frames each way, 1 to 3
    bool operator==(const UserSettings&) const = default;
};

// The main window as it was left: its normal geometry (no frame), whether it
// was maximised, and the views' layout and zoom steps. An empty geometry: none kept.
struct WindowPlace {
    QRect geometry;
    bool maximized = false;
    int zoomStep = 0;
    // The views: one, two or four panes (ViewLayout), and the front and top
    // views' zoom steps.
    int layout = 0;
    int frontZoomStep = 0;
    int topZoomStep = 0;
    bool operator==(const WindowPlace&) const = default;
};

// The settings file; the tests point it at a folder of their own.
QString UserSettingsFile();
void SetUserSettingsFile(const QString& path);

// The settings as kept; values out of range, or none, give the defaults.
UserSettings LoadUserSettings();
void SaveUserSettings(const UserSettings& settings);

// The window's place as kept; a zoom out of range, or none, gives 100 %.
WindowPlace LoadWindowPlace();
void SaveWindowPlace(const WindowPlace& place);

// The in-between box's last choice, offered again the next time: how to
// blend, whether to ease, and how many frames.
struct InBetweenChoice {
    bool keepLengths = false;
    bool ease = false;
    int count = 1; // 1 to kMaxInBetweens
    bool operator==(const InBetweenChoice&) const = default;
};

// The choice as kept; a count out of range, or none, gives the defaults.
InBetweenChoice LoadInBetweenChoice();
void SaveInBetweenChoice(const InBetweenChoice& choice);

// The timer's step in milliseconds for a playback speed: 1000 / fps,
// rounded (20 frames a second: 50 ms).
int PlaybackInterval(int framesPerSecond);

} // namespace qfa
