#include "forms/UserSettings.h"

#include "forms/UserPlaces.h"

#include "document/Tween.h"
#include "view/Scene.h"
#include "view/ViewState.h"

#include <QSettings>

#include <algorithm>

namespace qfa {

namespace {

QString& SettingsFile() {
    static QString file = DefaultUserSettingsFile();
    return file;
}

int InRange(const QSettings& settings, const char* key, int low, int high, int fallback) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

} // namespace

QString UserSettingsFile() {
    return SettingsFile();
}

void SetUserSettingsFile(const QString& path) {
    SettingsFile() = path;
}

UserSettings LoadUserSettings() {
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    UserSettings loaded;
    loaded.framesPerSecond = InRange(settings, "playback/framesPerSecond", kMinFramesPerSecond,
                                     kMaxFramesPerSecond, kDefaultFramesPerSecond);
    loaded.onionNext = settings.value("onion/next", false).toBool();
    loaded.onionFrames = InRange(settings, "onion/frames", 1, kMaxOnionFrames, 1);
    return loaded;
}

void SaveUserSettings(const UserSettings& saved) {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue("playback/framesPerSecond", saved.framesPerSecond);
    settings.setValue("onion/next", saved.onionNext);
    settings.setValue("onion/frames", saved.onionFrames);
}

WindowPlace LoadWindowPlace() {
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    WindowPlace loaded;
    const QRect geometry = settings.value("window/geometry").toRect();
    if (geometry.isValid())
        loaded.geometry = geometry;
    loaded.maximized = settings.value("window/maximized", false).toBool();
    loaded.zoomStep = InRange(settings, "view/zoomStep", kMinZoomStep, kMaxZoomStep, 0);
    loaded.layout = InRange(settings, "view/layout", 0, 2, 0);
    loaded.frontZoomStep = InRange(settings, "view/frontZoomStep", kMinZoomStep, kMaxZoomStep, 0);
    loaded.topZoomStep = InRange(settings, "view/topZoomStep", kMinZoomStep, kMaxZoomStep, 0);
    return loaded;
}

void SaveWindowPlace(const WindowPlace& place) {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue("window/geometry", place.geometry);
    settings.setValue("window/maximized", place.maximized);
    settings.setValue("view/zoomStep", place.zoomStep);
    settings.setValue("view/layout", place.layout);
    settings.setValue("view/frontZoomStep", place.frontZoomStep);
    settings.setValue("view/topZoomStep", place.topZoomStep);
}

InBetweenChoice LoadInBetweenChoice() {
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    InBetweenChoice loaded;
    loaded.keepLengths = settings.value("inBetween/keepLengths", false).toBool();
    loaded.ease = settings.value("inBetween/ease", false).toBool();
    loaded.count = InRange(settings, "inBetween/count", 1, kMaxInBetweens, 1);
    return loaded;
}

void SaveInBetweenChoice(const InBetweenChoice& choice) {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue("inBetween/keepLengths", choice.keepLengths);
    settings.setValue("inBetween/ease", choice.ease);
    settings.setValue("inBetween/count", choice.count);
}

int PlaybackInterval(int framesPerSecond) {
    const int fps = std::clamp(framesPerSecond, kMinFramesPerSecond, kMaxFramesPerSecond);
    return (1000 + fps / 2) / fps;
}

} // namespace qfa
