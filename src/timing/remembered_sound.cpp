#include "timing/remembered_sound.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace quadlift {

namespace {

// A path's slashes would nest settings groups: the key is the path escaped whole.
QString key_of(const QString& identity) {
    return QStringLiteral("animatic_sound/") +
           QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(identity).absoluteFilePath()));
}

}  // namespace

QString remembered_sound(const QString& identity) {
    if (identity.isEmpty()) return {};
    const QSettings kept(QStringLiteral("Quadlift"), QStringLiteral("Quadlift"));
    return kept.value(key_of(identity)).toString();
}

void remember_sound(const QString& identity, const QString& path) {
    if (identity.isEmpty()) return;
    QSettings kept(QStringLiteral("Quadlift"), QStringLiteral("Quadlift"));
    if (path.isEmpty()) kept.remove(key_of(identity));
    else kept.setValue(key_of(identity), path);
}

}  // namespace quadlift
