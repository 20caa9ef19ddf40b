#include "forms/UserPlaces.h"

#include <QStandardPaths>

namespace qfa {

QString DefaultUserSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/QFA editor/editor.ini";
}

QString DefaultRecoveryDir() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return data.isEmpty() ? QString() : data + "/recovery";
}

} // namespace qfa
